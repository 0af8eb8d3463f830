#include "app/Shutdown.h"

#include "app/MainFrame.h"
#include "controllers/ScriptController.h"
#include "platform/Log.h"
#include "platform/Termination.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

CShutdown::CShutdown(std::function<CMainFrame*()> frame, QObject* parent)
    : QObject(parent), m_frame(std::move(frame)) {
    m_sweep.setInterval(kSweepMs);
    connect(&m_sweep, &QTimer::timeout, this, &CShutdown::Sweep);
}

void CShutdown::OnSignal(int signal) {
    if (!TerminationRequested())
        EventLog().Write(std::string("Ending on ") + SignalName(signal), LOG_LINE);
    RequestTermination(signal);
    // Windows that come up later, or that a first Cancel does not close (a report that waits
    // for OK once its operation has stopped), are met by the next look.
    if (!m_sweep.isActive())
        m_sweep.start();
    Sweep();
}

int CShutdown::ExitStatus(int status) const {
    return status == 0 && m_abortedRun ? ScriptExitStatus({ScriptEnd::Aborted, 0}) : status;
}

void CShutdown::Sweep() {
    IScriptLanguage* scripts = GetScriptLanguage();
    if (scripts && scripts->StopRun())
        m_abortedRun = true;
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Cancel, as the operator would press it; the code that opened the window goes on
        // with that answer. The job report ends by itself once its run is aborted.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // Only from the top of the main loop: a close from a loop inside it would leave that
    // loop's work (a script run, a device operation, the start) going on without its window.
    if (!m_mainLoop || QThread::currentThread()->loopLevel() > 1 ||
        (scripts && scripts->IsRunning()))
        return;
    CMainFrame* frame = m_frame ? m_frame() : nullptr;
    if (frame && frame->isVisible())
        frame->close();
    if (!frame || !frame->isVisible()) {
        m_sweep.stop();
        QApplication::quit();
    }
}
