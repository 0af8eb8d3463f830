#include "controllers/ui/LinkedRangesView.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const char* const kEditNames[CLinkedRanges::FIELD_COUNT] = {"fromEdit", "toEdit", "fileFromEdit",
                                                            "fileToEdit"};
} // namespace

CLinkedRangesView::CLinkedRangesView(const QString& first, const CLinkedRanges& ranges, Edit edit,
                                     QWidget* parent)
    : QWidget(parent), m_ranges(ranges), m_edit(std::move(edit)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(MakeGroup(first, CLinkedRanges::FROM, CLinkedRanges::TO));
    row->addWidget(
        MakeGroup("File Address Range", CLinkedRanges::FILE_FROM, CLinkedRanges::FILE_TO));
    Refresh();
}

QWidget* CLinkedRangesView::MakeGroup(const QString& title, CLinkedRanges::Field from,
                                      CLinkedRanges::Field to) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    int row = 0;
    for (CLinkedRanges::Field field : {from, to}) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(kEditNames[field]);
        edit->setFont(fixed);
        edit->setMaxLength(8);
        const QFontMetrics metrics(fixed);
        edit->setFixedWidth(metrics.horizontalAdvance("00000000") + 4 * metrics.averageCharWidth());
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            m_edit(field, text.toStdString());
            Refresh();
        });
        m_edits[field] = edit;
        auto* label = new QLabel(row == 0 ? "From:" : "To:", group);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel("h", group), row, 2);
        ++row;
    }
    grid->setColumnStretch(3, 1);
    return group;
}

void CLinkedRangesView::Refresh() {
    for (int f = 0; f < CLinkedRanges::FIELD_COUNT; ++f) {
        const QString text =
            QString::fromStdString(m_ranges.Text(static_cast<CLinkedRanges::Field>(f)));
        QLineEdit* edit = m_edits[f];
        if (edit->text() == text)
            continue;
        const int cursor = edit->cursorPosition();
        edit->setText(text);
        if (edit->hasFocus())
            edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
    }
}
