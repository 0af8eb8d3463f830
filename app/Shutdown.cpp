#include "app/Shutdown.h"

#include "app/MainFrame.h"
#include "controllers/ScriptController.h"
#include "platform/ForcedEnd.h"
#include "platform/Log.h"
#include "platform/StopRequest.h"
#include "platform/Termination.h"
#include "script/ProgramTree.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

CShutdown::CShutdown(std::function<CMainFrame*()> frame, QObject* parent)
    : QObject(parent), m_frame(std::move(frame)) {
    m_sweep.setInterval(kSweepMs);
    connect(&m_sweep, &QTimer::timeout, this, &CShutdown::Sweep);
}

void CShutdown::OnSignal(int signal) {
    if (!TerminationRequested()) {
        EventLog().Write(std::string("Ending on ") + SignalName(signal), LOG_LINE);
        m_ending.start();
    }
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

void CShutdown::EnableBound() {
    // A run's program has its own time to end before it is killed, and the run then puts the
    // settings back: that time is added while a run is in progress.
    EnableForcedEnd(kForcedEndMs, kForcedEndMs + static_cast<int>(kProgramEndGraceMs),
                    ScriptExitStatus({ScriptEnd::Aborted, 0}));
}

void CShutdown::BoundTheEnd() {
    m_bounded = true;
    EnableBound();
    // A signal that came before the bound was enabled bounds the end from now.
    if (StopSignal() != 0)
        ArmForcedEnd();
}

int CShutdown::ExitStatus(int status) const {
    return status == 0 && m_abortedRun ? ScriptExitStatus({ScriptEnd::Aborted, 0}) : status;
}

void CShutdown::CancelModal(QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog) {
        modal->close();
        return;
    }
    // Cancel, as the operator would press it; the code that opened the window goes on with
    // that answer. The job report ends by itself once its run is aborted. A window still open
    // at the next look was kept by a question of its own (the safe answer keeps it): it is
    // closed without one, and nothing it holds is saved.
    if (dialog == m_cancelled) {
        EventLog().Write("Closed without its question: " + dialog->windowTitle().toStdString(),
                         LOG_LINE);
        dialog->done(QDialog::Rejected);
        return;
    }
    m_cancelled = dialog;
    dialog->reject();
}

void CShutdown::Sweep() {
    IScriptLanguage* scripts = GetScriptLanguage();
    const bool ending = TerminationRequested();
    // A window that still holds the program now ends with its loop: every loop is told to end.
    // (A run ends in its own time; the main window closes at the top of the main loop.)
    if (ending && m_bounded && m_ending.isValid() && m_ending.elapsed() >= kEndWithinMs &&
        m_mainLoop && QApplication::activeModalWidget() && !(scripts && scripts->IsRunning())) {
        EventLog().Write("Ending whatever still runs", LOG_LINE);
        m_sweep.stop();
        QCoreApplication::exit(0);
        return;
    }
    if (ending && scripts && scripts->StopRun()) {
        m_abortedRun = true;
        NoteRunStoppedByEnd();
    }
    // A run stopped with the program staying: its windows are swept until it has ended, then
    // the program is the user's again. While it runs, every modal window is the run's: a run
    // handed over starts only when none is up, and the job report holds the rest.
    if (!ending && !(scripts && scripts->IsRunning())) {
        m_sweep.stop();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        CancelModal(modal);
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
