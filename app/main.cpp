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

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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
    CQelApp app(QApplication::arguments().mid(1));
    // A signal ends the program even while a modal window of the start is up; the main
    // window closes once the main loop runs.
    CShutdown shutdown([&app] { return app.MainWindow(); });
    CTermSignal term([&shutdown](int signal) { shutdown.OnSignal(signal); });
    if (!app.Start())
        return app.ExitStatus();
    shutdown.SetMainLoopRunning(true);
    const int result = QApplication::exec();
    shutdown.SetMainLoopRunning(false);
    SetUiServices(nullptr);
    return result != 0 ? result : shutdown.ExitStatus(app.ExitStatus());
}
