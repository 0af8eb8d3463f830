// Qel: the PC program of the device programmers.

#include "app/HelpKeys.h"
#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "app/QelApp.h"
#include "app/QtUiServices.h"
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
    "usage: qel [FILE | SCRIPT.SCR]\n"
    "       qel --help | --version\n"
    "  Opens the object file FILE, or runs the production script SCRIPT.SCR in the job report\n"
    "  once the programmer is connected and then closes. A script's exit status: 0 it ended\n"
    "  without error, 1 its last operation failed, 2 it could not start or an error ended it,\n"
    "  3 it was aborted (by the operator, SIGTERM, SIGINT or SIGHUP).\n"
    "  While Qel runs, a second start hands FILE or SCRIPT.SCR over to it.\n";

} // namespace

int main(int argc, char** argv) {
    // Asked before the window system is: a terminal without a display gets its answer too.
    if (AnswerInfoOption({argv + 1, argv + argc}, "qel", kUsage, std::cout))
        return 0;
    QApplication application(argc, argv);
    // Qt has taken out the options it knows (-platform, -style ...); of the rest, one file or
    // script is taken, and anything else is refused before a window opens or a running Qel is
    // asked to do anything.
    std::vector<std::string> operands;
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());
    if (!TakeOperands(arguments, 1, "qel", kUsage, std::cerr, operands))
        return 2;
    QApplication::setApplicationName("Qel");
    QApplication::setOrganizationName("KVX Electronics");
    QApplication::setDesktopFileName("qel");
    CQtUiServices services;
    SetUiServices(&services);
    CHelpKeys helpKeys;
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
    for (const std::string& operand : operands)
        files << QString::fromStdString(operand);
    CQelApp app(files);
    // A signal ends the program even while a modal window of the start is up; the main
    // window closes once the main loop runs.
    CShutdown shutdown([&app] { return app.MainWindow(); });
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
