// Qel: the PC program of the device programmers.

#include "app/HelpKeys.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/QelApp.h"
#include "app/QtUiServices.h"
#include "app/RepeatedKeys.h"
#include "app/RequestInput.h"
#include "app/Shutdown.h"
#include "app/TermSignal.h"
#include "controllers/ui/QtHalcyonWindows.h"
#include "controllers/ui/QtSerialWindows.h"
#include "controllers/ui/ReportWindows.h"
#include "devices/ui/QtDeviceWindows.h"
#include "jtag/ui/QtPlayJamWindows.h"
#include "link/ui/QtConnectionWindows.h"
#include "script/ui/QtScriptShell.h"
#include "specials/ui/QtSpecialWindows.h"

#include "controllers/ScriptController.h"
#include "platform/Folders.h"
#include "platform/ForcedEnd.h"
#include "platform/InfoOptions.h"
#include "platform/Log.h"
#include "platform/StopRequest.h"
#include "platform/Termination.h"
#include "platform/TestHold.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: qel [--] [FILE | SCRIPT.SCR]\n"
    "       qel --help | --version\n"
    "  Opens the object file FILE, or runs the production script SCRIPT.SCR in the job report\n"
    "  once the programmer is connected and then closes. A script's exit status: 0 it ended\n"
    "  without error, 1 its last operation failed, 2 it could not start or an error ended it,\n"
    "  3 it was aborted (by the operator, SIGTERM, SIGINT or SIGHUP).\n"
    "  While Qel runs, a second start hands FILE or SCRIPT.SCR over to it, writes each error\n"
    "  of the script's run as it comes, and ends with the run's status; told to end, it ends\n"
    "  the run too. Qt's own options (-platform NAME, -style NAME ...) are passed on to Qt.\n";

// Qt's own options, which the program hands to Qt and to nothing else.
constexpr PassedOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"geometry", true},
    {"qwindowicon", true},     {"icon", true},
    {"qwindowtitle", true},    {"title", true},
    {"session", true},         {"display", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", false},  {"reverse", false},
    {"widgetcount", false},    {"nograb", false},
    {"dograb", false},         {"sync", false},
};

// The message handler while the window system is reached: what Qt says meanwhile is held, and
// said once the window system is there. A window system that cannot be reached ends the
// program with the program's own line, the cause Qt gave and status 2, without Qt's advice to
// reinstall (it is wrong).
QtMessageHandler g_qtMessages = nullptr;

struct HeldMessage {
    QtMsgType type;
    // Qt's own static texts: they outlive the message.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage>& HeldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

// What a start that finds the window system unreachable needs to hand over after all, and to
// say what it was given.
struct StartLine {
    char** argv = nullptr;
    const CSingleInstance* instance = nullptr;
    bool scriptStart = false;
    std::string display;  // the -display option's value, when given
    std::string platform; // the -platform option's value, when given
};
StartLine g_start;

// A setting as the user gave it: the command line's option, else the environment's variable.
std::string Named(const std::string& option, const std::string& given, const char* variable) {
    if (!given.empty())
        return "-" + option + " " + given + " was given";
    const char* value = std::getenv(variable);
    return value && *value ? std::string(variable) + " is " + value
                           : std::string(variable) + " is not set";
}

// Qt's own words on why: its lines meanwhile and the fatal one when given, without the advice
// to reinstall, which is wrong here.
std::string QtCause(const QString& fatal = {}) {
    QStringList lines;
    for (const HeldMessage& held : HeldMessages())
        lines << held.text.trimmed();
    if (!fatal.isEmpty())
        lines << fatal.trimmed();
    QString cause = lines.join("; ");
    cause.replace("Reinstalling the application may fix this problem.", "");
    return cause.simplified().toStdString();
}

// What a start ends with when it was told to end before it began: a script start as an
// aborted run, a window start as a window closed.
int EndedBeforeStart(bool scriptStart) {
    return scriptStart ? ScriptExitStatus({ScriptEnd::Aborted, 0}) : 0;
}

void MessagesWithoutDisplay(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type != QtFatalMsg) {
        HeldMessages().push_back(
            {type, context.file, context.line, context.function, context.category, message});
        return;
    }
    // Another start became the first meanwhile: this start hands its request over to it, as
    // it would have at its first look, by starting again. A signal is not lost on the way: one
    // noted already ends this start here, and one that comes from now on waits, held, for the
    // new image, which hears it as it begins.
    if (g_start.instance && g_start.instance->HeldByAnother() && g_start.argv) {
        const sigset_t held = CTermSignal::EndingSignals();
        sigset_t before;
        ::sigprocmask(SIG_BLOCK, &held, &before);
        HoldForTest("re-start");
        if (StopSignal() != 0)
            std::_Exit(EndedBeforeStart(g_start.scriptStart));
        std::cout.flush();
        ::execv("/proc/self/exe", g_start.argv);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    // A start told to end while it looked for its window system ends as told: a script start
    // as aborted, whatever it would have said of the display.
    if (StopSignal() != 0)
        std::_Exit(EndedBeforeStart(g_start.scriptStart));
    const std::string cause = QtCause(message);
    // A display not there is said in Qt's line about it; the plugin's lines after it add
    // nothing.
    if (cause.find("could not connect to display") != std::string::npos)
        std::cerr << "qel: a display is needed to show the program's window, and none could be "
                     "reached ("
                  << Named("display", g_start.display, "DISPLAY") << "): " << QtCause();
    else
        std::cerr << "qel: the program's window cannot be shown: the window system could not be "
                     "started ("
                  << Named("platform", g_start.platform, "QT_QPA_PLATFORM") << "): " << cause;
    std::cerr << "\n  (a start that hands its file or script to a Qel that runs needs none)"
              << std::endl;
    std::_Exit(2);
}

// The window system is there: what Qt said while it was reached is said now.
void SayHeldMessages() {
    for (const HeldMessage& held : HeldMessages()) {
        const QMessageLogContext context(held.file, held.line, held.function, held.category);
        if (g_qtMessages)
            g_qtMessages(held.type, context, held.text);
    }
    HeldMessages().clear();
}

// A later start: when another Qel holds the place, the command line's file or script is
// handed to it and this process ends with what became of it. The hand-over goes through a
// socket alone, so it needs no window system: a line's service or an ssh session without a
// display has it too. Nothing when the place is free, also when it became free while this
// start waited for the first: this start may then be the first.
std::optional<int> HandedOver(char* program, const std::vector<std::string>& operands,
                              CSingleInstance& instance) {
    if (!instance.HeldByAnother())
        return std::nullopt;
    int count = 1;
    char* arguments[] = {program, nullptr};
    std::optional<QCoreApplication> core;
    if (!QCoreApplication::instance())
        core.emplace(count, arguments);
    CTermSignal term([](int signal) { RequestTermination(signal); });
    const QString file =
        operands.empty()
            ? QString()
            : QFileInfo(QString::fromLocal8Bit(operands.front().c_str())).absoluteFilePath();
    return CQelApp::HandOver(instance, file);
}

// The value of one of Qt's options on the command line, when given.
std::string QtOption(const std::vector<std::string>& passedOn, const std::string& name) {
    for (size_t i = 0; i + 1 < passedOn.size(); ++i)
        if (passedOn[i] == "-" + name || passedOn[i] == "--" + name)
            return passedOn[i + 1];
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // The whole command line is read before the window system is: a terminal without a
    // display gets its answer too, and nothing starts for a command line that is refused.
    const CommandLine line = ReadCommandLine({argv + 1, argv + argc},
                                             {"qel", kUsage, 1, kQtOptions}, std::cout, std::cerr);
    if (line.verdict == CommandLine::Verdict::Answered)
        return 0;
    if (line.verdict == CommandLine::Verdict::Refused)
        return 2;
    // From the first look on, a signal is caught and acted on: a start told to end runs
    // nothing of its command line, and one that cannot get there is ended by force within the
    // bound, leaving nothing behind.
    CTermSignal::CatchForTheProcess();
    const bool scriptStart =
        !line.operands.empty() &&
        CQelApp::IsScriptFile(QString::fromLocal8Bit(line.operands.front().c_str()));
    CShutdown::EnableBound();
    PublishForcedEndStatus(EndedBeforeStart(scriptStart));
    auto instance = std::make_unique<CSingleInstance>("qel");
    // Qt is given its own options and nothing else: a file named like one of them, after
    // "--", stays the program's.
    std::vector<char*> qtArguments{argv[0]};
    std::vector<std::string> passedOn = line.passedOn;
    for (std::string& argument : passedOn)
        qtArguments.push_back(argument.data());
    qtArguments.push_back(nullptr);
    int qtCount = static_cast<int>(qtArguments.size()) - 1;
    g_start = {argv, instance.get(), scriptStart, QtOption(line.passedOn, "display"),
               QtOption(line.passedOn, "platform")};
    HoldForTest("first-look");
    // A start takes the place only once it knows it can be the first (its window system is
    // there): a start without a display never keeps the others waiting. One that finds the
    // place held hands over; one that finds it free again, the first having gone, looks again.
    std::unique_ptr<QApplication> application;
    for (;;) {
        if (StopSignal() != 0)
            return EndedBeforeStart(scriptStart);
        if (const std::optional<int> status = HandedOver(argv[0], line.operands, *instance))
            return *status;
        if (!application) {
            HoldForTest("window-system");
            g_qtMessages = qInstallMessageHandler(MessagesWithoutDisplay);
            application = std::make_unique<QApplication>(qtCount, qtArguments.data());
            qInstallMessageHandler(g_qtMessages);
            SayHeldMessages();
        }
        if (StopSignal() != 0)
            return EndedBeforeStart(scriptStart);
        if (instance->Claim())
            break;
    }
    g_start = {};
    HoldForTest("before-window");
    if (StopSignal() != 0)
        return EndedBeforeStart(scriptStart);
    // What Qt keeps of its own (the file dialogs' history) goes with the program's settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(GetConfigFolder()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(GetConfigFolder()));
    QApplication::setApplicationName("Qel");
    QApplication::setOrganizationName("KVX Electronics");
    QApplication::setDesktopFileName("qel");
    CQtUiServices services;
    SetUiServices(&services);
    CHelpKeys helpKeys;
    CRepeatedKeys repeatedKeys;
    CRequestInput requestInput;
    InstallReportWindows();
    InstallHalcyonWindows();
    InstallSerialWindows();
    InstallConnectionWindows();
    InstallDeviceWindows();
    InstallPlayJamWindows();
    InstallScriptWindows(MainFrameRecentFiles);
    InstallSpecialWindows([] {
        if (CMainFrame* frame = MainFrame())
            frame->ProgrammerBar().RefreshSpecialIndicator();
    });
    QStringList files;
    for (const std::string& operand : line.operands)
        files << QString::fromLocal8Bit(operand.c_str());
    CQelApp app(files, std::move(instance));
    // A signal ends the program even while a modal window of the start is up; the main
    // window closes once the main loop runs. One that came before is acted on now.
    CShutdown shutdown([&app] { return app.MainWindow(); });
    shutdown.BoundTheEnd();
    CTermSignal term([&shutdown](int signal) { shutdown.OnSignal(signal); });
    if (const int signal = StopSignal())
        shutdown.OnSignal(signal);
    app.onRunAbandoned = [&shutdown] { shutdown.StopRun(); };
    if (!app.Start())
        return app.ExitStatus();
    shutdown.SetMainLoopRunning(true);
    // A test's hook: the main thread held once the start is over (platform/TestHold.h).
    QTimer::singleShot(0, [] { HoldMainThreadForTest("start"); });
    const int result = QApplication::exec();
    shutdown.SetMainLoopRunning(false);
    SetUiServices(nullptr);
    return result != 0 ? result : shutdown.ExitStatus(app.ExitStatus());
}
