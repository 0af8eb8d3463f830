/*
 * Passes a run's progress to its IProgress, if any, and remembers a refusal, so the run stays
 * stopped.
 */
#include "platform/Progress.h"

CProgressRun::CProgressRun(IProgress* progress, const std::string& title, uint64_t total,
                           uint64_t step)
    : m_progress(progress), m_step(step) {
    if (m_progress)
        m_progress->Begin(title, total);
}

CProgressRun::~CProgressRun() { End(); }

void CProgressRun::End() {
    if (m_progress)
        m_progress->End();
    // A second End, such as the destructor's, then does nothing.
    m_progress = nullptr;
}

bool CProgressRun::Ask(uint64_t done) {
    m_asked = done;
    if (m_progress && !m_stopped && !m_progress->Advance(done))
        m_stopped = true;
    return !m_stopped;
}
