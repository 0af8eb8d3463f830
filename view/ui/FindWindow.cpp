/*
 * Shows a search pattern as two rows of edits, where the hex box and the character box of one
 * column stand for the same element. An edit in either row goes to the model, then ShowRows
 * rewrites both rows from it, so they agree. If the model reports that the element is full, the
 * focus moves one box on in the row being typed in.
 */
#include "view/ui/FindWindow.h"

#include "ui/CommandId.h"
#include "ui/DialogParts.h"
#include "view/FindDlg.h"
#include "view/ui/ViewDialogParts.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CFindWindow::CFindWindow(CFindDlg& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("find");
    setWindowTitle(QString::fromStdString(CFindDlg::Caption()).trimmed());
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics metrics(fixed);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Hexadecimal:", this), 0, 0);
    auto* asciiLabel = new QLabel("ASCII:", this);
    asciiLabel->setEnabled(m_model.CharsEnabled());
    grid->addWidget(asciiLabel, 1, 0);
    // Both arrays in the class hold 8 edits, so kMaxElements may not be larger.
    for (int i = 0; i < CFindDlg::kMaxElements; ++i) {
        auto* hex = new QLineEdit(this);
        hex->setObjectName(QString("hex%1").arg(i));
        hex->setFont(fixed);
        hex->setMaxLength(m_model.HexLimit());
        // Measures one digit more than the limit: for a limit of 2 the box is as wide as "000"
        // plus 12 pixels.
        hex->setFixedWidth(metrics.horizontalAdvance(QString(m_model.HexLimit() + 1, '0')) + 12);
        auto* chars = new QLineEdit(this);
        chars->setObjectName(QString("char%1").arg(i));
        chars->setFont(fixed);
        chars->setMaxLength(m_model.CharLimit());
        chars->setFixedWidth(hex->width());
        chars->setEnabled(m_model.CharsEnabled());
        grid->addWidget(hex, 0, 1 + i);
        grid->addWidget(chars, 1, 1 + i);
        m_hex[i] = hex;
        m_chars[i] = chars;
        connect(hex, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            Changed(m_model.EditHex(i, text.toStdString(), true).advance, i);
        });
        connect(chars, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // Latin-1 has one byte per character, and ShowRows converts back the same way, so
            // values from 80 to FF survive the round trip. The explicit size keeps zero bytes.
            const QByteArray latin = text.toLatin1();
            const std::string bytes(latin.constData(), static_cast<size_t>(latin.size()));
            const bool advance = m_model.EditChars(i, bytes, true).advance;
            ShowRows();
            // The same step as in Changed, but staying in the character row.
            if (advance) {
                m_chars[i + 1]->setFocus();
                m_chars[i + 1]->selectAll();
            }
        });
    }
    // The captions take column 0 and the edits the next kMaxElements; this empty column after them
    // takes up the spare width.
    grid->setColumnStretch(CFindDlg::kMaxElements + 1, 1);
    auto* clear = new QPushButton("C&lear", this);
    clear->setObjectName("clearButton");
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_model.Clear();
        ShowRows();
    });
    grid->addWidget(clear, 2, 1, 1, 2);

    auto* column = new QVBoxLayout(this);
    column->addLayout(ViewDialogParts::Head(ID_EDIT_FIND, CFindDlg::Explanation(), this));
    column->addLayout(grid);
    column->addWidget(DialogParts::OkButtons(this));
    ShowRows();
    m_hex[0]->setFocus();
    m_hex[0]->selectAll();
}

// The rows are refreshed before the focus moves, so the next box is selected with its final text.
// The model must not report an advance for the last element, since index + 1 would then lie past
// the row.
void CFindWindow::Changed(bool advance, int index) {
    ShowRows();
    if (advance) {
        m_hex[index + 1]->setFocus();
        m_hex[index + 1]->selectAll();
    }
}

void CFindWindow::ShowRows() {
    for (int i = 0; i < CFindDlg::kMaxElements; ++i) {
        // The model gets the box's text in upper case, but its answer is compared with the text as
        // typed, so an "a" answered with "A" is rewritten.
        const QString hex =
            QString::fromStdString(m_model.HexText(i, m_hex[i]->text().toUpper().toStdString()));
        // Unchanged boxes are skipped because setText would move the caret to the end.
        if (hex != m_hex[i]->text())
            m_hex[i]->setText(hex);
        const std::string chars = m_model.CharText(i);
        const QString shown = QString::fromLatin1(chars.data(), static_cast<int>(chars.size()));
        if (shown != m_chars[i]->text())
            m_chars[i]->setText(shown);
    }
}
