/*
 * Shows a bit mapping as a grid of number labels, source-bit edits and complement boxes, with
 * buttons that change the whole map. The model holds the map, and the controls only mirror it.
 * Each user action changes the model first and then calls ShowMap, which copies the model's state
 * back into the controls. The write-back does not loop, because the signals connected here are
 * sent for user actions and not for setText or setChecked.
 */
#include "view/ui/ArrangeBitsWindow.h"

#include "ui/CommandId.h"
#include "ui/DialogParts.h"
#include "view/ArrangeBitsDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBitsPerRow = 8;
// Number, source bit and complement box; the grid adds one more row to each group as the gap.
constexpr int kRowsPerGroup = 3;

} // namespace

CArrangeBitsWindow::CArrangeBitsWindow(CArrangeBitsDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("arrangeBits");
    setWindowTitle(QString::fromStdString(CArrangeBitsDlg::Caption()));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Room for three digits although a box takes two, plus 12 pixels around them.
    const int editWidth = QFontMetrics(fixed).horizontalAdvance("000") + 12;

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    for (int group = 0; group < CArrangeBitsDlg::kBits / kBitsPerRow; ++group) {
        // Each group's rows, then a gap before the next.
        const int top = group * (kRowsPerGroup + 1);
        // The group's lowest bit decides for its captions: those of the second group are enabled
        // when bit 8 is.
        const bool on = m_model.IsBitEnabled(group * kBitsPerRow);
        const char* captions[kRowsPerGroup] = {"Bit no.", "From bit no.", "Complement bit"};
        for (int r = 0; r < kRowsPerGroup; ++r) {
            auto* caption = new QLabel(captions[r], this);
            caption->setEnabled(on);
            grid->addWidget(caption, top + r, 0);
        }
        for (int i = 0; i < kBitsPerRow; ++i) {
            // Columns count from the left but bits from the right: in group 1, i = 0 gives bit 8 +
            // 7 = 15 and i = 7 gives bit 8.
            const int t = group * kBitsPerRow + (kBitsPerRow - 1 - i);
            auto* number = new QLabel(QString::number(t), this);
            number->setAlignment(Qt::AlignCenter);
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString("fromBit%1").arg(t));
            edit->setFont(fixed);
            edit->setFixedWidth(editWidth);
            edit->setMaxLength(2);
            edit->setAlignment(Qt::AlignCenter);
            auto* check = new QCheckBox(this);
            check->setObjectName(QString("complementBit%1").arg(t));
            for (QWidget* w : {static_cast<QWidget*>(number), static_cast<QWidget*>(edit),
                               static_cast<QWidget*>(check)})
                w->setEnabled(m_model.IsBitEnabled(t));
            grid->addWidget(number, top, 1 + i, Qt::AlignCenter);
            grid->addWidget(edit, top + 1, 1 + i, Qt::AlignCenter);
            grid->addWidget(check, top + 2, 1 + i, Qt::AlignCenter);
            // Indexed by target bit, not by grid position, so ShowMap and the handlers below find
            // a control by t alone.
            m_edits[t] = edit;
            m_checks[t] = check;
            // An emptied box is nothing typed yet: it stays empty until it is left.
            connect(edit, &QLineEdit::textEdited, this, [this, t](const QString& text) {
                if (!text.isEmpty())
                    m_model.EditBit(t, text.toStdString(), m_checks[t]->isChecked());
                // The whole map is shown again, with t named so that a box just emptied is not
                // refilled under the caret.
                ShowMap(t);
            });
            // Leaving the box or pressing Enter names no box as being typed into, so one left
            // empty gets the model's text again.
            connect(edit, &QLineEdit::editingFinished, this, [this] { ShowMap(); });
            connect(check, &QCheckBox::clicked, this, [this, t](bool checked) {
                m_model.CheckBit(t, checked);
                ShowMap();
            });
        }
        // The last group needs no gap. Group 0 fills grid rows 0 to 2, its gap is row 3, and group
        // 1 starts at row 4.
        if (group + 1 < CArrangeBitsDlg::kBits / kBitsPerRow)
            grid->setRowMinimumHeight(top + kRowsPerGroup, 8);
    }
    auto* buttons = new QVBoxLayout;
    AddButton(
        "clearTransform", "&Clear Transform", [this] { m_model.ClearTransform(); }, buttons);
    AddButton(
        "reverseBits", "&Reverse Bits", [this] { m_model.ReverseBits(); }, buttons);
    AddButton(
        "invertPolarity", "&Invert Polarity", [this] { m_model.InvertPolarity(); }, buttons);
    AddButton(
        "swapNibbles", "Swap &Nibbles", [this] { m_model.SwapNibbles(); }, buttons);
    AddButton(
        "swapWords", "Swap &Words", [this] { m_model.SwapWords(); }, buttons);
    buttons->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addLayout(grid);
    body->addSpacing(12);
    body->addLayout(buttons);
    auto* column = new QVBoxLayout(this);
    column->addLayout(
        ViewDialogParts::Head(ID_EDIT_ARRANGE_BITS, CArrangeBitsDlg::Explanation(), this));
    column->addLayout(body);
    column->addWidget(DialogParts::OkButtons(this));
    // The boxes were created empty; this first fill needs both arrays complete, since it uses the
    // controls of every enabled bit.
    ShowMap();
    m_edits[0]->setFocus();
}

// The handler keeps its own copy of change, because the parameter is gone by the time the button
// is clicked.
void CArrangeBitsWindow::AddButton(const char* name, const char* text, std::function<void()> change,
                                   QVBoxLayout* column) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // A button in a QDialog is auto-default unless told otherwise, and could then take the Enter
    // key meant for OK.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, change] {
        change();
        ShowMap();
    });
    column->addWidget(button);
}

// Goes through the bits and brings each enabled one's controls in line with the model. The default
// typing value of -1 matches no bit, so no box is spared.
void CArrangeBitsWindow::ShowMap(int typing) {
    for (int t = 0; t < CArrangeBitsDlg::kBits; ++t) {
        if (!m_model.IsBitEnabled(t))
            continue;
        m_checks[t]->setChecked(m_model.IsComplemented(t));
        // The check box above is already up to date; only the text is left alone.
        if (t == typing && m_edits[t]->text().isEmpty())
            continue;
        // The model is given what stands in the box now along with the bit, and answers with the
        // text to show.
        const QString text =
            QString::fromStdString(m_model.EditText(t, m_edits[t]->text().toStdString()));
        // setText moves the caret to the end, so a box whose text is already right is not touched
        // while the user edits in it.
        if (text != m_edits[t]->text())
            m_edits[t]->setText(text);
    }
}
