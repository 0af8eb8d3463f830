/*
 * Runs the phases of a long operation by the clock. Each call of Advance works out how much of the
 * current phase is due, does and announces only what is new since the last call, and moves on when
 * the phase's time is up. One late call can therefore finish several phases.
 */
#include "emulator/EmulatorJob.h"

#include "emulator/EmulatorText.h"

#include <algorithm>

CEmulatorJob::CEmulatorJob(std::vector<JobPhase> phases, uint64_t startUs, int starsPerPhase,
                           uint32_t count)
    : m_phases(std::move(phases)), m_stars(std::max(0, starsPerPhase)), m_count(count),
      m_phaseStartUs(startUs) {}

uint64_t CEmulatorJob::EndUs() const {
    uint64_t end = m_phaseStartUs;
    for (size_t i = m_phase; i < m_phases.size(); ++i)
        end += m_phases[i].durationUs;
    return end;
}

bool CEmulatorJob::Advance(uint64_t nowUs, const Say& say) {
    while (m_phase < m_phases.size()) {
        JobPhase& phase = m_phases[m_phase];
        // A phase without a letter works in silence.
        const bool silent = phase.letter == 0;
        if (!m_headerSaid && !silent) {
            say(Hex(std::string("B") + phase.letter, m_count, 8));
            m_headerSaid = true;
        }
        const uint64_t elapsed = nowUs > m_phaseStartUs ? nowUs - m_phaseStartUs : 0;
        // A phase of zero duration is over at once, so the divisions below never divide by 0.
        const bool over = elapsed >= phase.durationUs;
        // The part of the phase that is due, in units and in stars.
        const uint32_t units =
            over ? phase.units
                 : static_cast<uint32_t>(uint64_t(phase.units) * elapsed / phase.durationUs);
        // With 1000 units over 4000 us, a call at 1000 us does [0, 250) and one at 3000 us does
        // [250, 750).
        if (units > m_done && phase.work)
            phase.work(m_done, units);
        m_done = std::max(m_done, units);
        const int stars =
            over ? m_stars : static_cast<int>(uint64_t(m_stars) * elapsed / phase.durationUs);
        if (stars > m_starsSaid && !silent) {
            say(std::string(static_cast<size_t>(stars - m_starsSaid), '*'));
            m_starsSaid = stars;
        }
        if (!over)
            return false;
        // Counting from the planned end, not from nowUs, keeps late calls from delaying the phases
        // that follow.
        m_phaseStartUs += phase.durationUs;
        ++m_phase;
        m_done = 0;
        m_starsSaid = 0;
        m_headerSaid = false;
    }
    return true;
}
