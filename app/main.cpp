// Qel: the PC program of the device programmers.

#include "app/MainFrame.h"
#include "app/QelApp.h"
#include "app/QtUiServices.h"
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
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Qel");
    QApplication::setOrganizationName("KVX Electronics");
    QApplication::setDesktopFileName("qel");
    CQtUiServices services;
    SetUiServices(&services);
    InstallReportWindows();
    InstallHalcyonWindows();
    InstallSerialWindows();
    InstallConnectionWindows();
    InstallDeviceWindows();
    InstallPlayJamWindows();
    InstallScriptWindows();
    InstallSpecialWindows();
    CQelApp app(QApplication::arguments().mid(1));
    // A signal that comes while the program starts is kept until the main loop runs: closing
    // the window half-way through the start would leave a loop without a window.
    bool running = false;
    bool closeWhenRunning = false;
    auto close = [&app] {
        if (CMainFrame* frame = app.MainWindow())
            frame->close();
    };
    CTermSignal term([&] {
        if (running)
            close();
        else
            closeWhenRunning = true;
    });
    if (!app.Start())
        return app.ExitStatus();
    running = true;
    if (closeWhenRunning)
        QTimer::singleShot(0, close);
    const int result = QApplication::exec();
    SetUiServices(nullptr);
    return result != 0 ? result : app.ExitStatus();
}
