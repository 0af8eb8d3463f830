#include "app/ExternalPrograms.h"

#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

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

std::string ConfiguredCommand(const char* key, const std::vector<std::string>& defaults) {
    const std::string configured = GetProfileString(kToolsSection, key);
    if (!configured.empty() || defaults.empty())
        return configured;
    for (const std::string& candidate : defaults)
        if (!QStandardPaths::findExecutable(QString::fromStdString(candidate)).isEmpty())
            return candidate;
    return defaults.front();
}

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
    // Owned by the application, so a mail program that outlives the wait is not killed.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    MailResult result;
    QEventLoop wait;
    bool done = false;
    QObject::connect(
        process, &QProcess::finished, &wait, [&](int code, QProcess::ExitStatus status) {
            result.kind = status == QProcess::NormalExit ? MailResult::EXITED : MailResult::CRASHED;
            result.exitCode = code;
            done = true;
            wait.quit();
        });
    QObject::connect(process, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        result.kind = MailResult::NOT_STARTED;
        done = true;
        wait.quit();
    });
    std::vector<std::string> arguments = {"--subject", subject};
    if (!body.empty())
        arguments.insert(arguments.end(), {"--body", body});
    arguments.insert(arguments.end(), {"--attach", attachment});
    if (!recipient.empty())
        arguments.push_back(recipient);
    process->start(kMailer, ToQt(arguments));
    if (!done) {
        QTimer::singleShot(timeoutMs, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (result.kind == MailResult::NOT_STARTED)
        process->deleteLater();
    else if (!done)
        result.kind = MailResult::STILL_RUNNING;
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
    for (const ExitMeaning& meaning : kMailExits)
        if (meaning.code == result.exitCode)
            return Fill(meaning.text, content);
    return Fill("{mail} was not sent: ", content) +
           Format("xdg-email ended with code %d.", result.exitCode);
}

} // namespace ExternalPrograms
