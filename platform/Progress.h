#pragma once
// Progress of long work (a load, a comparison, a fill, a search over a large buffer): the work
// says how far it has come, and learns whether the user asked it to stop. The program shows a
// progress window with a Cancel button (CProgressWindow, view/ui/); tests install one that
// stops where they say; without either nothing is shown and nothing stops.

#include <cstdint>
#include <string>

class IProgress {
public:
    virtual ~IProgress() = default;
    // Work of total units begins.
    virtual void Begin(const std::string& title, uint64_t total) = 0;
    // done of the total units are finished; false when the user asked to stop.
    virtual bool Advance(uint64_t done) = 0;
    virtual void End() = 0;
};

// One run of an operation: begins and ends the progress, and asks it only every so many
// units, so that a loop may report every unit at no cost.
class CProgressRun {
public:
    static constexpr uint64_t kStep = 0x10000;

    // progress may be null: nothing is shown and the run never stops. step: how many units
    // pass between two asks (work whose every unit takes long, a printed page, asks at each).
    CProgressRun(IProgress* progress, const std::string& title, uint64_t total,
                 uint64_t step = kStep);
    ~CProgressRun();
    CProgressRun(const CProgressRun&) = delete;
    CProgressRun& operator=(const CProgressRun&) = delete;

    // done units are finished; false once the user asked to stop.
    bool At(uint64_t done) {
        if (done - m_asked < m_step)
            return !m_stopped;
        return Ask(done);
    }
    bool Stopped() const { return m_stopped; }
    // Closes the progress before the run's end: what the work says next is not hidden behind it.
    void End();

private:
    bool Ask(uint64_t done);

    IProgress* m_progress;
    uint64_t m_step;
    uint64_t m_asked = 0;
    bool m_stopped = false;
};
