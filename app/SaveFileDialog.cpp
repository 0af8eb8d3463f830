#include "app/SaveFileDialog.h"

#include "buffer/FileDialogs.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>

namespace {
constexpr int kWidthInChars = 130;
constexpr int kHeightInLines = 32;
constexpr int kPlacesInChars = 16;
} // namespace

CSaveFileDialog::CSaveFileDialog(QWidget* parent, const QString& caption)
    : QFileDialog(parent, caption) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog opens too narrow for a file's name, size, type and date side by side, and
    // cuts them short: the columns take the width their texts need, the name the rest.
    const QFontMetrics metrics = fontMetrics();
    resize(sizeHint().expandedTo(
        QSize(kWidthInChars * metrics.averageCharWidth(), kHeightInLines * metrics.height())));
    if (auto* files = findChild<QTreeView*>("treeView")) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto* places = findChild<QWidget*>("sidebar"))
        places->setMinimumWidth(kPlacesInChars * metrics.averageCharWidth());
    connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& filter) { OnTypeChange(filter); });
}

void CSaveFileDialog::SelectType(int index) {
    const QStringList filters = nameFilters();
    if (index >= 1 && index <= filters.size()) {
        selectNameFilter(filters[index - 1]);
        m_lastIndex = index;
    }
}

int CSaveFileDialog::SelectedType() const {
    return static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
}

QString CSaveFileDialog::NameForType(const QString& typed, const QString& nameFilter) {
    // "Name (*.hex *.ihx)": the first pattern without its "*".
    const QRegularExpressionMatch match =
        QRegularExpression(R"(\(\s*\*([^\s;)]*))").match(nameFilter);
    const QString extension = match.hasMatch() ? match.captured(1) : QString();
    if (extension.isEmpty())
        return typed;
    const QString name = typed.isEmpty() ? QString("*") : typed;
    return QString::fromStdString(
        FileDialogs::ReplaceExtension(name.toStdString(), extension.toStdString()));
}

void CSaveFileDialog::OnTypeChange(const QString& nameFilter) {
    const int index = static_cast<int>(nameFilters().indexOf(nameFilter)) + 1;
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    if (index == 0 || acceptMode() != QFileDialog::AcceptSave)
        return;
    // Only Qt's own dialog has a name field to change; a desktop dialog does this itself.
    if (auto* field = findChild<QLineEdit*>("fileNameEdit"))
        field->setText(NameForType(field->text(), nameFilter));
}
