/*
 * Shows a list of files to pick from and hands the picked rows to the model on OK. The constructor
 * adds the model's entries in order, so row n stands for entry n, and accept() relies on that when
 * it writes the selection back. Until then the clicks live only in the list. The layout is a
 * static function because the merge window uses it for its own list.
 */
#include "view/ui/CompareObjWindow.h"

#include "view/CompareObjDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 32;
constexpr int kListWidth = 300;
constexpr int kListHeight = 160;
} // namespace

// Takes over a dialog that has no layout yet. The buttons are connected to accept and reject,
// which are virtual, so a dialog's own accept() runs when OK is pressed.
void CCompareObjWindow::LayOutPicker(QDialog& dialog, const std::string& explanation,
                                     QWidget& list) {
    auto* picture = new QLabel(&dialog);
    // The desktop theme's question icon is used where there is one, otherwise the built-in
    // picture.
    picture->setPixmap(QIcon::fromTheme("dialog-question", QIcon(":/pictures/result-info.svg"))
                           .pixmap(kIconSize, kIconSize));
    auto* text = new QLabel(QString::fromStdString(explanation), &dialog);
    text->setObjectName("explanation");
    text->setWordWrap(true);
    list.setMinimumSize(kListWidth, kListHeight);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                         Qt::Vertical, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addWidget(text, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(&list, 1);
    auto* page = new QHBoxLayout(&dialog);
    page->addLayout(left, 1);
    page->addWidget(buttons);
    // The wrapped text gets 300 - 32 = 268 pixels, so that text and picture together are about as
    // wide as the list's minimum.
    text->setFixedWidth(kListWidth - kIconSize);
}

CCompareObjWindow::CCompareObjWindow(CCompareObjDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("compareDialog");
    setWindowTitle("Compare Object Windows");
    m_list = new QListWidget(this);
    m_list->setObjectName("fileList");
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const CCompareObjDlg::Entry& entry : m_model.Entries()) {
        // Creating the item with the list as parent adds it there; it must be in the list before
        // it can be selected.
        auto* item = new QListWidgetItem(QString::fromStdString(entry.text), m_list);
        item->setSelected(entry.selected);
    }
    LayOutPicker(*this, CCompareObjDlg::Explanation(), *m_list);
}

void CCompareObjWindow::accept() {
    // Every row is written, the unselected ones too, so entries that started selected can be
    // cleared.
    for (int row = 0; row < m_list->count(); ++row)
        m_model.SetSelected(static_cast<size_t>(row), m_list->item(row)->isSelected());
    // When the model refuses, the dialog stays open with the selection as it was.
    if (m_model.OnOK())
        QDialog::accept();
}
