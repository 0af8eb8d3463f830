#pragma once
// How long the emulated programmer takes over its work, on the program's clock. Instant (the
// default, for unit tests) does everything at once; realistic takes the time of a real
// programmer: a 27C512 programs in a few seconds. A factor scales the realistic times.

#include <cstdint>
#include <string>

enum class EmulatorWork {
    Program,  // programming device bytes
    Read,     // reading device bytes (read, checksum, verify, uploads)
    Blank,    // blank-checking device bytes
    Erase,    // erasing device bytes
    RamFill,  // filling the programmer's RAM
    Transfer, // taking bytes into the programmer's RAM
};

class CEmulatorSpeed {
public:
    static CEmulatorSpeed Instant() { return CEmulatorSpeed(0); }
    static CEmulatorSpeed Realistic() { return CEmulatorSpeed(1); }
    // "instant", "realistic" or a factor of the realistic times ("0.5", "10"); false when the
    // text is none of these.
    static bool Parse(const std::string& text, CEmulatorSpeed& speed);

    bool IsInstant() const { return m_factor <= 0; }
    double Factor() const { return m_factor; }
    std::string Text() const;

    // Microseconds for work on count bytes. programUsPerByte, when not 0, is the device's own
    // programming time per byte in place of the general one.
    uint64_t Us(EmulatorWork work, uint64_t count, uint32_t programUsPerByte = 0) const;

private:
    explicit CEmulatorSpeed(double factor) : m_factor(factor) {}
    double m_factor = 0;
};
