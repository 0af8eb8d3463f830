#include "emulator/EmulatorSpeed.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The realistic times: a fixed part (setting the device up) and a part per byte.
struct WorkTime {
    EmulatorWork work;
    uint64_t fixedUs;
    double usPerByte;
};

constexpr WorkTime kTimes[] = {
    {EmulatorWork::Program, 50000, 40.0}, // 64 KiB of EPROM in about 2.7 s
    {EmulatorWork::Read, 20000, 4.0},     // 64 KiB read in about a quarter of a second
    {EmulatorWork::Blank, 20000, 2.0},    //
    {EmulatorWork::Erase, 800000, 4.0},   // a flash erase takes a second or so
    {EmulatorWork::RamFill, 10000, 0.25}, // 2 MiB of RAM in half a second
    {EmulatorWork::Transfer, 0, 1.0},     // the RAM takes bytes as fast as the link brings them
};

} // namespace

bool CEmulatorSpeed::Parse(const std::string& text, CEmulatorSpeed& speed) {
    if (text == "instant") {
        speed = Instant();
        return true;
    }
    if (text == "realistic") {
        speed = Realistic();
        return true;
    }
    char* end = nullptr;
    const double factor = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(factor) || factor < 0 || factor > 1000)
        return false;
    speed = CEmulatorSpeed(factor);
    return true;
}

std::string CEmulatorSpeed::Text() const {
    if (IsInstant())
        return "instant";
    if (m_factor == 1)
        return "realistic";
    char text[32];
    std::snprintf(text, sizeof text, "%g", m_factor);
    return text;
}

uint64_t CEmulatorSpeed::Us(EmulatorWork work, uint64_t count, uint32_t programUsPerByte) const {
    if (IsInstant())
        return 0;
    for (const WorkTime& time : kTimes) {
        if (time.work != work)
            continue;
        const double perByte = work == EmulatorWork::Program && programUsPerByte
                                   ? static_cast<double>(programUsPerByte)
                                   : time.usPerByte;
        return static_cast<uint64_t>(
            (static_cast<double>(time.fixedUs) + perByte * static_cast<double>(count)) * m_factor);
    }
    return 0;
}
