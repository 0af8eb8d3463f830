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

#include "platform/Folders.h"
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
// said once the window system is there. A display that is not there ends the program with the
// program's own line and status 2, without Qt's words on it (its advice to reinstall is wrong).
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

void MessagesWithoutDisplay(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
    if (type != QtFatalMsg) {
        HeldMessages().push_back(
            {type, context.file, context.line, context.function, context.category, message});
        return;
    }
    const char* display = std::getenv("DISPLAY");
    std::cerr << "qel: a display is needed to show the program's window, and none could be "
                 "reached ("
              << (display && *display ? std::string("DISPLAY is ") + display
                                      : std::string("DISPLAY is not set"))
              << ")\n  (a start that hands its file or script to a Qel that runs needs none)"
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

// A later start: when another Qel runs, the command line's file or script is handed to it and
// this process ends with what became of it. The hand-over goes through a socket alone, so it
// needs no window system: a line's service or an ssh session without a display has it too. The
// first start keeps the instance's claim from here to its end: no later start ever finds the
// place free while this one comes up.
std::optional<int> HandedOver(char* program, const std::vector<std::string>& operands,
                              CSingleInstance& instance) {
    int count = 1;
    char* arguments[] = {program, nullptr};
    QCoreApplication core(count, arguments);
    CTermSignal term([](int signal) { RequestTermination(signal); });
    HoldForTest("first-look");
    if (instance.Claim())
        return std::nullopt;
    const QString file =
        operands.empty()
            ? QString()
            : QFileInfo(QString::fromLocal8Bit(operands.front().c_str())).absoluteFilePath();
    return CQelApp::HandOver(instance, file);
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
    // From the first look on, a signal is caught and acted on once an event loop runs: a start
    // told to end runs nothing of its command line.
    CTermSignal::CatchForTheProcess();
    auto instance = std::make_unique<CSingleInstance>("qel");
    if (const std::optional<int> status = HandedOver(argv[0], line.operands, *instance))
        return *status;
    HoldForTest("before-window");
    // Qt is given its own options and nothing else: a file named like one of them, after
    // "--", stays the program's.
    std::vector<char*> qtArguments{argv[0]};
    std::vector<std::string> passedOn = line.passedOn;
    for (std::string& argument : passedOn)
        qtArguments.push_back(argument.data());
    qtArguments.push_back(nullptr);
    int qtCount = static_cast<int>(qtArguments.size()) - 1;
    g_qtMessages = qInstallMessageHandler(MessagesWithoutDisplay);
    QApplication application(qtCount, qtArguments.data());
    qInstallMessageHandler(g_qtMessages);
    SayHeldMessages();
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
