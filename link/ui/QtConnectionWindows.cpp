/*
 * Runs each connection dialog as a modal window over the caller's model and turns its outcome into
 * IDOK or IDCANCEL. The window lives on the stack for the length of exec(), with the active window
 * as its parent. Installing registers one object for all of this and keeps it alive in g_windows.
 */
#include "link/ui/QtConnectionWindows.h"

#include "link/ui/DemoModeWindow.h"
#include "link/ui/DirectCommsWindow.h"
#include "link/ui/FindProgWindow.h"
#include "link/ui/ModeSelectWindow.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

namespace {

std::unique_ptr<CQtConnectionWindows> g_windows;

int Result(int code) { return code == QDialog::Accepted ? IDOK : IDCANCEL; }

// The program's main window, shown or not yet; null before there is one.
QMainWindow* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(widget))
            return main;
    return nullptr;
}

} // namespace

int CQtConnectionWindows::RunModeSelect(CModeSelectDlg& dialog) {
    CModeSelectWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtConnectionWindows::RunFindProg(CFindProgDlg& dialog) {
    CFindProgWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtConnectionWindows::RunDemoMode(CDemoModeDlg& dialog) {
    CDemoModeWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

int CQtConnectionWindows::RunDirectComms(CDirectCommsDlg& dialog) {
    CDirectCommsWindow window(dialog, QApplication::activeWindow());
    return Result(window.exec());
}

void CQtConnectionWindows::PostCloseRequest() {
    // A supplied request runs at once, inside the caller's call; only the defaults below are
    // queued, so a request that must wait has to do its own queuing.
    if (m_closeRequest) {
        m_closeRequest();
        return;
    }
    // Queued, so that the close comes once the work that asked for it has returned.
    if (QMainWindow* main = MainWindow())
        QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void InstallConnectionWindows(std::function<void()> closeRequest) {
    auto windows = std::make_unique<CQtConnectionWindows>(std::move(closeRequest));
    // The new object is registered before the assignment below destroys an earlier one, so a
    // repeated install does not leave the destroyed one registered.
    SetConnectionWindows(windows.get());
    g_windows = std::move(windows);
}
