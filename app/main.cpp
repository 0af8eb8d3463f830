// Qel: the PC program of the device programmers.

#include "app/MainFrame.h"
#include "app/QelApp.h"
#include "app/QtUiServices.h"
#include "app/TermSignal.h"
#include "controllers/ui/ReportWindows.h"
#include "devices/ui/QtDeviceWindows.h"
#include "link/ui/QtConnectionWindows.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Qel");
    QApplication::setOrganizationName("KVX Electronics");
    QApplication::setDesktopFileName("qel");
    CQtUiServices services;
    SetUiServices(&services);
    InstallReportWindows();
    InstallConnectionWindows();
    InstallDeviceWindows();
    CQelApp app(QApplication::arguments().mid(1));
    if (!app.Start())
        return 0;
    CTermSignal term([&app] {
        if (CMainFrame* frame = app.MainWindow())
            frame->close();
    });
    const int result = QApplication::exec();
    SetUiServices(nullptr);
    return result;
}
