/*
 * Builds the event logging dialog and carries its values to the model, which does the checking and
 * mailing. The check box is filled from the model on construction and written back only on
 * acceptance, so Cancel leaves the logging switch as it was. The description goes the other way
 * only when Send Report is pressed, just before the model reads it.
 */
#include "app/EventLogWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 32;
constexpr int kTextWidth = 420;
} // namespace

// The model is held by reference and must outlive the window. The path and mailer are moved into
// members, so the body reads m_logPath, never the emptied parameter.
CEventLogWindow::CEventLogWindow(CEventLogDlg& model, std::string logPath,
                                 CEventLogDlg::Mailer mailer, QWidget* parent)
    : QDialog(parent), m_model(model), m_logPath(std::move(logPath)), m_mailer(std::move(mailer)) {
    setObjectName("eventLogDialog");
    setWindowTitle("Manage Event Logging");

    auto* control = new QGroupBox("Logging Control", this);
    m_logging = new QCheckBox("&Enable Logging", control);
    m_logging->setObjectName("enableLogging");
    m_logging->setChecked(m_model.m_logging != 0);
    auto* picture = new QLabel(control);
    picture->setPixmap(QIcon::fromTheme("dialog-information", QIcon(":/pictures/result-info.svg"))
                           .pixmap(kIconSize, kIconSize));
    auto* controlRow = new QHBoxLayout(control);
    controlRow->addWidget(picture);
    controlRow->addWidget(m_logging, 1);

    auto* explanation = new QLabel(QString::fromStdString(CEventLogDlg::Explanation()), this);
    explanation->setObjectName("explanation");
    explanation->setWordWrap(true);
    explanation->setFixedWidth(kTextWidth);
    // The user who mails the log by hand must find it.
    auto* logFile = new QLabel(QString::fromStdString(CEventLogDlg::LogFileText(m_logPath)), this);
    logFile->setObjectName("logFile");
    // Plain text shows a path holding "<" or "&" as it is, instead of as markup.
    logFile->setTextFormat(Qt::PlainText);
    logFile->setWordWrap(true);
    logFile->setFixedWidth(kTextWidth);
    logFile->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* reporting = new QGroupBox("Problem Reporting", this);
    auto* describe = new QLabel("&Describe problem here...", reporting);
    m_description = new QPlainTextEdit(reporting);
    m_description->setObjectName("problemDescription");
    // Tab moves on to the next control, so the description cannot trap keyboard users.
    m_description->setTabChangesFocus(true);
    describe->setBuddy(m_description);
    auto* send = new QPushButton(QIcon::fromTheme("mail-send"), "Send &Report", reporting);
    send->setObjectName("sendReport");
    connect(send, &QPushButton::clicked, this, [this] { SendReport(); });
    auto* reportColumn = new QVBoxLayout;
    reportColumn->addWidget(describe);
    reportColumn->addWidget(m_description, 1);
    auto* reportRow = new QHBoxLayout(reporting);
    reportRow->addLayout(reportColumn, 1);
    reportRow->addWidget(send, 0, Qt::AlignBottom);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    // accept() is virtual, so this connection reaches the override below and OK stores the switch.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* page = new QVBoxLayout(this);
    page->addWidget(control);
    page->addWidget(reporting, 1);
    page->addWidget(explanation);
    page->addWidget(logFile);
    page->addWidget(buttons);
}

// OK and a successful Send Report both end here; the switch is stored before the base class closes
// the dialog.
void CEventLogWindow::accept() {
    m_model.m_logging = m_logging->isChecked() ? 1 : 0;
    QDialog::accept();
}

// The text is copied first because the model refuses an empty description. After a refusal or a
// failed mail the window stays open with the text still in it, so the user can try again.
void CEventLogWindow::SendReport() {
    m_model.m_description = m_description->toPlainText().toStdString();
    if (m_model.OnSendReport(m_logPath, m_mailer))
        accept();
}
