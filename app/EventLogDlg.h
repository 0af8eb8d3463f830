#pragma once
// "Manage Event Logging": the logging switch, and the problem report that hands the user's
// description with the event log attached to the mail program.

#include "app/ExternalPrograms.h"

#include <functional>
#include <string>

class CEventLogDlg {
public:
    // Composes a mail: recipient, subject, text, the file to attach.
    using Mailer = std::function<ExternalPrograms::MailResult(
        const std::string&, const std::string&, const std::string&, const std::string&)>;

    // The mail goes to the support mailbox, which "Settings"/"SupportMail" can change.
    static std::string Recipient();
    static std::string Explanation();
    // Where the log file is: the log in use, else where logging would write it.
    static std::string LogFileText(const std::string& logPath);

    // Send Report: the programmer must be on line, the log must exist and the problem must
    // be described; then the mail program gets the report. Each refusal and the mail
    // program's answer are shown. True when the report was handed over (the dialog then
    // closes as with OK).
    bool OnSendReport(const std::string& logPath, const Mailer& mailer);

    int m_logging = 0;
    std::string m_description;
};
