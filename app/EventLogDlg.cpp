/*
 * Supplies the texts of the event logging dialog and decides whether a problem report may go out.
 * Sending passes three checks in order, each with its own message, and then calls the mailer
 * passed in, whose result is shown to the user and reduced to true or false. The description must
 * already be in the model when sending starts.
 */
#include "app/EventLogDlg.h"

#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <unistd.h>

namespace {
constexpr uint32_t IDS_LOGGING_EXPLANATION = 3553;
const char* const kDefaultRecipient = "KVX Electronics Support <support@kvx-electronics.com>";
const char* const kSubject = "QEL User Problem Report";
} // namespace

std::string CEventLogDlg::Recipient() {
    return GetProfileString("Settings", "SupportMail", kDefaultRecipient);
}

std::string CEventLogDlg::Explanation() { return LoadString(IDS_LOGGING_EXPLANATION); }

std::string CEventLogDlg::LogFileText(const std::string& logPath) {
    return "The log file is " + (logPath.empty() ? CLog::FilePath() : logPath);
}

bool CEventLogDlg::OnSendReport(const std::string& logPath, const Mailer& mailer) {
    if (GetConnectionMode() != CONNECTION_ONLINE) {
        MessageBoxText("Programmer must be connected", MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    // An empty path is refused here even though LogFileText still names a file for it.
    if (logPath.empty() || ::access(logPath.c_str(), R_OK) != 0) {
        MessageBoxText("Log file doesn't exist", MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    if (m_description.empty()) {
        MessageBoxText("Please describe problem before sending", MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    const ExternalPrograms::MailResult result =
        mailer(Recipient(), kSubject, m_description, logPath);
    // A mailer still running may yet compose the mail, so it counts as handed over; an exit with
    // code 3 does not.
    const bool handedOver =
        (result.kind == ExternalPrograms::MailResult::EXITED && result.exitCode == 0) ||
        result.kind == ExternalPrograms::MailResult::STILL_RUNNING;
    MessageBoxText(
        ExternalPrograms::MailResultText(result, {"The problem report", "the event log", logPath}),
        MsgButtons::Ok, handedOver ? MsgIcon::Information : MsgIcon::Exclamation);
    return handedOver;
}
