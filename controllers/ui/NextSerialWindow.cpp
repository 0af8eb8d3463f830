/*
 * Asks for the next serial number and leaves the checking to CSerialNumDlg. The constructor reads
 * the current number, length limit and hint from the model once. On OK the entry goes to
 * AcceptNextSerial, and only a true result closes the window; after a refusal it stays open with
 * the text intact. Cancel closes it without calling the model.
 */
#include "controllers/ui/NextSerialWindow.h"

#include "controllers/SerialNumDlg.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr uint32_t IDS_NEXT_HELP = 3533;
}

CNextSerialWindow::CNextSerialWindow(CSerialNumDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("nextSerialNumber");
    setWindowTitle("Next Serial Number");
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString current = QString::fromStdString(m_model.GetText());
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("nextSerialEdit");
    m_edit->setFont(fixed);
    // The limit is the model's text length; the width below allows for at least eight characters
    // plus three, so a length of 4 gives room for 11 zeros and a length of 10 for 13.
    m_edit->setMaxLength(m_model.GetTextLength());
    // Room for the longest number with some to spare, whatever the label beside it takes.
    m_edit->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(
        QString(std::max(m_model.GetTextLength(), 8) + 3, '0')));
    // Shown greyed while the edit is empty, which keeps it.
    m_edit->setPlaceholderText(current);
    auto* label = new QLabel("Next Serial Number:", this);
    label->setBuddy(m_edit);
    auto* currentLabel = new QLabel("Current:", this);
    auto* currentNumber = new QLabel(current, this);
    currentNumber->setObjectName("currentSerial");
    currentNumber->setFont(fixed);
    // Lets the operator copy the current number with the mouse and paste it into the entry.
    currentNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* hint = new QLabel(QString::fromStdString(m_model.HintText()), this);
    hint->setObjectName("formatHint");
    auto* keep = new QLabel("Left empty, the current number is kept.", this);
    keep->setObjectName("keepHint");
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    auto* help = new QLabel(QString::fromStdString(LoadString(IDS_NEXT_HELP)), this);
    help->setObjectName("helpText");
    help->setWordWrap(true);
    // A wrapping label needs a width to break its lines at; forty characters here.
    help->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, 'x')));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    // Goes to this window's accept, so the button runs the model's check instead of closing at
    // once.
    connect(buttons, &QDialogButtonBox::accepted, this, &CNextSerialWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNextSerialWindow::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(help, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(m_edit, 1);
    entry->addSpacing(fontMetrics().horizontalAdvance(QString(2, 'x')));
    entry->addWidget(currentLabel);
    entry->addWidget(currentNumber);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addSpacing(fontMetrics().height() / 2);
    page->addWidget(label);
    page->addLayout(entry);
    page->addWidget(hint);
    page->addWidget(keep);
    page->addSpacing(fontMetrics().height() / 2);
    page->addWidget(buttons);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

void CNextSerialWindow::accept() {
    // Letters are raised to capitals before the check, so "00ab" is tried as "00AB"; an empty
    // entry is passed on too, and the model decides.
    if (m_model.AcceptNextSerial(m_edit->text().toUpper().toStdString()))
        QDialog::accept();
    else
        MessageBeep(BeepKind::Asterisk);
}
