/*
 * Runs outside programs in two ways. Start splits a configured command and launches it through the
 * replaceable launcher, without following what becomes of it. ComposeMail spawns xdg-email
 * directly, because it needs the exit code, and polls it until it ends, the time runs out or the
 * user cancels. MailResultText then turns that result into a sentence, using the exit code table
 * and the caller's names for the mail and its attachment.
 */
#include "app/ExternalPrograms.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/Progress.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

constexpr uint32_t IDS_CANT_START_PROGRAM = 60720;
const char* const kToolsSection = "Tools";
const char* const kMailer = "xdg-email";

struct ExitMeaning {
    int code;
    const char* text;
};
// xdg-email's exit codes. In the texts "{mail}" stands for what was mailed, "{attachment}"
// for the file attached and "{path}" for its path.
const ExitMeaning kMailExits[] = {
    {0, "{mail} is ready in your mail program, with {attachment} attached: send it from there."},
    {1, "The mail program was not given {attachment}: xdg-email found an error in its command "
        "line."},
    {2, "The mail program was not given {attachment}: {path} was not found."},
    {3, "The mail program was not given {attachment}: xdg-email found no mail program to use."},
    {4, "The mail program was not given {attachment}: the mail program failed."},
    {5, "The mail program was not given {attachment}: {path} could not be read."},
};

// Replaces each placeholder wherever it occurs. The search resumes behind the inserted value, so a
// value containing its own placeholder cannot loop forever. The path goes in last, so a file name
// that happens to contain "{mail}" is left alone.
std::string Fill(std::string text, const ExternalPrograms::MailContent& content) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"{mail}", &content.mail},
        {"{attachment}", &content.attachment},
        {"{path}", &content.path}};
    for (const auto& [name, value] : fields)
        for (size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value->size()))
            text.replace(at, std::strlen(name), *value);
    return text;
}

QStringList ToQt(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

// How often the wait for the mail program looks whether it has ended.
constexpr uint32_t kMailLookMs = 20;

// A mail program left running is reaped once it ends, so that it leaves no zombie.
void ReapLater(pid_t pid) {
    // The timer belongs to the application and needs its event loop to fire. waitpid gives 0 while
    // the child runs; the pid or an error both mean there is nothing left to wait for, and the
    // timer goes.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid] {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            timer->deleteLater();
    });
    timer->start(1000);
}

// A local static is built on first use, so SetLauncher works however early it is called. An empty
// launcher selects QProcess in StartDetached.
ExternalPrograms::Launcher& CurrentLauncher() {
    static ExternalPrograms::Launcher launcher;
    return launcher;
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (const ExternalPrograms::Launcher& launcher = CurrentLauncher())
        return launcher(program, arguments);
    return QProcess::startDetached(QString::fromStdString(program), ToQt(arguments));
}

} // namespace

namespace ExternalPrograms {

void SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

// A configured command is returned unchecked; a wrong one shows up when Start fails. Each default
// is looked up as one executable name, so a default with arguments would not be found.
std::string ConfiguredCommand(const char* key, const std::vector<std::string>& defaults) {
    const std::string configured = GetProfileString(kToolsSection, key);
    if (!configured.empty() || defaults.empty())
        return configured;
    for (const std::string& candidate : defaults)
        if (!QStandardPaths::findExecutable(QString::fromStdString(candidate)).isEmpty())
            return candidate;
    return defaults.front();
}

// The command's own arguments come before the caller's: "edit -r" with the argument "a.hex" runs
// edit with "-r", "a.hex". An empty command has no words and goes straight to the message, where
// key is used.
bool Start(const std::string& command, const std::vector<std::string>& arguments, const char* key) {
    const QStringList words = QProcess::splitCommand(QString::fromStdString(command));
    if (!words.isEmpty()) {
        std::vector<std::string> all;
        for (qsizetype i = 1; i < words.size(); ++i)
            all.push_back(words[i].toStdString());
        all.insert(all.end(), arguments.begin(), arguments.end());
        if (StartDetached(words.front().toStdString(), all))
            return true;
    }
    ErrorBoxText(IDS_CANT_START_PROGRAM,
                 Format("%s\n\nName the program to use as \"%s\" in the \"%s\" section of %s.",
                        command.c_str(), key, kToolsSection,
                        (GetConfigFolder() + "ostravix.conf").c_str()));
    return false;
}

MailResult ComposeMail(const std::string& recipient, const std::string& subject,
                       const std::string& body, const std::string& attachment, int timeoutMs) {
    // Each word reaches xdg-email as one argument with no shell between, so spaces and quotes in
    // the subject or body need no escaping.
    std::vector<std::string> words = {kMailer, "--subject", subject};
    if (!body.empty())
        words.insert(words.end(), {"--body", body});
    words.insert(words.end(), {"--attach", attachment});
    if (!recipient.empty())
        words.push_back(recipient);
    // argv points into the strings of words, so words must not change from here until the spawn.
    // The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A child of its own, never ended with this program: a mail program that takes its time
    // (or a program told to end meanwhile) leaves it to compose the mail.
    pid_t pid = 0;
    if (::posix_spawnp(&pid, kMailer, nullptr, nullptr, argv.data(), environ) != 0)
        return {MailResult::NOT_STARTED, 0};
    // The wait holds the program's input off (its progress window is modal): nothing closes
    // or sends the report again under it. Cancel stops the wait, not the mail program.
    IProgress* progress = ProgressService();
    if (progress)
        progress->Begin("Handing the mail to the mail program", static_cast<uint64_t>(timeoutMs));
    IClock& clock = Clock();
    const uint64_t start = clock.NowMs();
    // Only a reaped child changes this value; timeout, cancel and a failed waitpid all leave it at
    // STILL_RUNNING.
    MailResult result{MailResult::STILL_RUNNING, 0};
    for (;;) {
        int status = 0;
        // WNOHANG returns at once, which lets the loop keep the progress window moving and notice
        // Cancel. The child is looked at before the time is checked, so even a timeout of 0 gets
        // one look.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            // A child that did not exit by itself was ended by a signal and has no exit code to
            // report.
            result = WIFEXITED(status) ? MailResult{MailResult::EXITED, WEXITSTATUS(status)}
                                       : MailResult{MailResult::CRASHED, 0};
            break;
        }
        // An interrupted call says nothing about the child, so the loop carries on.
        if (ended < 0 && errno != EINTR)
            break;
        const uint64_t waited = clock.NowMs() - start;
        if (waited >= static_cast<uint64_t>(timeoutMs) || (progress && !progress->Advance(waited)))
            break;
        clock.SleepMs(kMailLookMs);
    }
    if (progress)
        progress->End();
    // On this path the loop has not collected the child, so the timer takes over.
    if (result.kind == MailResult::STILL_RUNNING)
        ReapLater(pid);
    return result;
}

std::string MailResultText(const MailResult& result, const MailContent& content) {
    switch (result.kind) {
    case MailResult::NOT_STARTED:
        return Fill("{mail} was not sent: xdg-email could not be started. Install xdg-utils, or "
                    "mail {attachment} yourself: it is {path}",
                    content);
    case MailResult::CRASHED:
        return Fill("{mail} was not sent: xdg-email stopped abnormally.", content);
    case MailResult::STILL_RUNNING:
        return Fill("Your mail program has been asked to compose the mail with {attachment}; "
                    "send it from there.",
                    content);
    case MailResult::EXITED: break;
    }
    // Codes in the table have their own text; another, such as 9, gives "ended with code 9".
    for (const ExitMeaning& meaning : kMailExits)
        if (meaning.code == result.exitCode)
            return Fill(meaning.text, content);
    return Fill("{mail} was not sent: ", content) +
           Format("xdg-email ended with code %d.", result.exitCode);
}

} // namespace ExternalPrograms
