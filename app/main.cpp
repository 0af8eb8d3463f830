// Qel: the PC program of the device programmers.

#include "app/HelpKeys.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/QelApp.h"
#include "app/QtUiServices.h"
#include "app/RepeatedKeys.h"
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

#include "platform/InfoOptions.h"

#include <QApplication>

#include <iostream>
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
    // Qt is given its own options and nothing else: a file named like one of them, after
    // "--", stays the program's.
    std::vector<char*> qtArguments{argv[0]};
    std::vector<std::string> passedOn = line.passedOn;
    for (std::string& argument : passedOn)
        qtArguments.push_back(argument.data());
    qtArguments.push_back(nullptr);
    int qtCount = static_cast<int>(qtArguments.size()) - 1;
    QApplication application(qtCount, qtArguments.data());
    QApplication::setApplicationName("Qel");
    QApplication::setOrganizationName("KVX Electronics");
    QApplication::setDesktopFileName("qel");
    CQtUiServices services;
    SetUiServices(&services);
    CHelpKeys helpKeys;
    CRepeatedKeys repeatedKeys;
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
    CQelApp app(files);
    // A signal ends the program even while a modal window of the start is up; the main
    // window closes once the main loop runs.
    CShutdown shutdown([&app] { return app.MainWindow(); });
    shutdown.BoundTheEnd([&app] { return app.StatusIfEndedNow(); });
    CTermSignal term([&shutdown](int signal) { shutdown.OnSignal(signal); });
    app.onRunAbandoned = [&shutdown] { shutdown.StopRun(); };
    if (!app.Start())
        return app.ExitStatus();
    shutdown.SetMainLoopRunning(true);
    const int result = QApplication::exec();
    shutdown.SetMainLoopRunning(false);
    SetUiServices(nullptr);
    return result != 0 ? result : shutdown.ExitStatus(app.ExitStatus());
}
