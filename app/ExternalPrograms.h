#pragma once
// Other programs the user runs from Qel: the calculator and the object-file editor, started
// and left to run, each a command the user can configure in the "Tools" section of the
// settings; and the mail program that takes the problem report, whose answer is waited for.

#include <functional>
#include <string>
#include <vector>

namespace ExternalPrograms {

// The command configured under "Tools"/<key>; without one, the first of the defaults that is
// found on the PATH (or the first default when none is).
std::string ConfiguredCommand(const char* key, const std::vector<std::string>& defaults);

// What starts a program without waiting for it: QProcess::startDetached, or a recorder in
// tests. Null puts the real one back.
using Launcher =
    std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
void SetLauncher(Launcher launcher);

// Starts the command (a program and its arguments, quoted as a shell would) with the extra
// arguments, without waiting for it. False, after a message naming the setting to change,
// when it cannot be started.
bool Start(const std::string& command, const std::vector<std::string>& arguments, const char* key);

// The result of handing a mail to the mail program.
struct MailResult {
    enum Kind { EXITED, NOT_STARTED, CRASHED, STILL_RUNNING };
    Kind kind = EXITED;
    int exitCode = 0;
};
// Runs "xdg-email" to compose the mail and waits up to the time for its answer; a mail
// program that takes longer is left running.
MailResult ComposeMail(const std::string& recipient, const std::string& subject,
                       const std::string& body, const std::string& attachment,
                       int timeoutMs = 20000);
// What a mail is about, as the user is told: "The problem report" with "the event log"
// attached, or "The mail" with "the report" attached; and the path of the attached file,
// so that the user can mail it by hand.
struct MailContent {
    std::string mail;
    std::string attachment;
    std::string path;
};
// What the result means for the user.
std::string MailResultText(const MailResult& result, const MailContent& content);

} // namespace ExternalPrograms
