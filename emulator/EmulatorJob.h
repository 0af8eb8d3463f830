#pragma once
// A long operation of the emulated programmer while it runs. Its phases follow one another on
// the program's clock; each does its work a piece at a time, in step with the time that has
// passed, and says its phase header ("B", the phase letter, an 8-digit count) and its stars
// (16 make a phase) as it goes. Stopped half-way, the work done so far stays done.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct JobPhase {
    // The phase letter; 0 for work that says nothing.
    char letter = 'R';
    // Units of work (device bytes) and the time they take.
    uint32_t units = 0;
    uint64_t durationUs = 0;
    // Does the units [from, to).
    std::function<void(uint32_t from, uint32_t to)> work;
};

class CEmulatorJob {
public:
    using Say = std::function<void(const std::string&)>;

    CEmulatorJob(std::vector<JobPhase> phases, uint64_t startUs, int starsPerPhase, uint32_t count);

    // Does what is due by nowUs; true once every phase is done.
    bool Advance(uint64_t nowUs, const Say& say);
    // When the last phase will be done.
    uint64_t EndUs() const;

private:
    std::vector<JobPhase> m_phases;
    int m_stars;
    uint32_t m_count;
    size_t m_phase = 0;
    uint64_t m_phaseStartUs;
    uint32_t m_done = 0;
    int m_starsSaid = 0;
    bool m_headerSaid = false;
};
