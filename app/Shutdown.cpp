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

bool CShutdown::StopRun() {
    IScriptLanguage* scripts = GetScriptLanguage();
    if (!scripts || !scripts->StopRun())
        return false;
    EventLog().Write("Script stopped: its starter has gone", LOG_LINE);
    if (!m_sweep.isActive())
        m_sweep.start();
    Sweep();
    return true;
}

int CShutdown::ExitStatus(int status) const {
    return status == 0 && m_abortedRun ? ScriptExitStatus({ScriptEnd::Aborted, 0}) : status;
}

void CShutdown::Sweep() {
    IScriptLanguage* scripts = GetScriptLanguage();
    const bool ending = TerminationRequested();
    if (ending && scripts && scripts->StopRun())
        m_abortedRun = true;
    // A run stopped with the program staying: its windows are swept until it has ended, then
    // the program is the user's again. While it runs, every modal window is the run's: a run
    // handed over starts only when none is up, and the job report holds the rest.
    if (!ending && !(scripts && scripts->IsRunning())) {
        m_sweep.stop();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // Cancel, as the operator would press it; the code that opened the window goes on
        // with that answer. The job report ends by itself once its run is aborted.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (!ending)
        return;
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
