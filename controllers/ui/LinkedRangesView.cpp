/*
 * Shows two address ranges as four hexadecimal edits that read and write one shared CLinkedRanges.
 * Each edit fetches its text from the ranges and sends typing back to them. Every change and every
 * finished edit then refreshes all the edits, so a bound the ranges have adjusted shows up in its
 * own box.
 */
#include "controllers/ui/LinkedRangesView.h"

#include "ui/ModelLineEdit.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Indexed by CLinkedRanges::Field, so the order must follow that enumeration.
const char* const kEditNames[CLinkedRanges::FIELD_COUNT] = {"fromEdit", "toEdit", "fileFromEdit",
                                                            "fileToEdit"};
} // namespace

CLinkedRangesView::CLinkedRangesView(const QString& first, CLinkedRanges& ranges, QWidget* parent)
    : QWidget(parent), m_ranges(ranges) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(MakeGroup(first, CLinkedRanges::FROM, CLinkedRanges::TO));
    row->addWidget(
        MakeGroup("File Address Range", CLinkedRanges::FILE_FROM, CLinkedRanges::FILE_TO));
    // Refresh follows every entry of m_edits, which start null, so both groups have to be built
    // first.
    Refresh();
}

QWidget* CLinkedRangesView::MakeGroup(const QString& title, CLinkedRanges::Field from,
                                      CLinkedRanges::Field to) {
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    int row = 0;
    for (CLinkedRanges::Field field : {from, to}) {
        // The callbacks outlive the loop, so they capture field by value; a reference would
        // dangle.
        auto* edit = new CModelLineEdit([this, field] { return m_ranges.Text(field); },
                                        [this, field](const std::string& text) {
                                            m_ranges.Edit(field, text);
                                            Refresh();
                                        },
                                        group);
        edit->setObjectName(kEditNames[field]);
        edit->setFont(fixed);
        edit->setMaxLength(8);
        const QFontMetrics metrics(fixed);
        // Eight digits, the most the edit accepts, plus four average characters for frame and
        // margins.
        edit->setFixedWidth(metrics.horizontalAdvance("00000000") + 4 * metrics.averageCharWidth());
        connect(edit, &QLineEdit::editingFinished, this, [this, field] {
            m_ranges.FinishEdit(field);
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
    for (CModelLineEdit* edit : m_edits)
        edit->Refresh();
}
