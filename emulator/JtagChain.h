#pragma once
// The JTAG chain behind the emulated programmer's pass-through: devices in series from TDI to
// TDO sharing one TAP, clocked one pin byte at a time. Without bit 3 of the pin byte TDO is
// sampled before the rising edge (the bit this clock shifts out), with it after the whole
// pulse (the bit the next clock will shift out). Time spent in Run-Test/Idle, on the
// program's clock and one microsecond for each TCK there, lets the ISP memories finish their
// erase and program steps. Faults: a TDO stuck at a level, a chain broken after a device.

#include "emulator/JtagDevice.h"
#include "emulator/JtagTap.h"

#include <cstdint>
#include <optional>
#include <vector>

struct JtagTraceEntry {
    uint8_t tms, tdi, tdo;
    int8_t stateBefore, stateAfter;
};

class CJtagChain {
public:
    // The emulator's chain: an ISP device nearest TDI, a boundary-scan-only device nearest TDO.
    static std::vector<JtagDeviceParams> DefaultDevices();

    CJtagChain() : CJtagChain(DefaultDevices()) {}
    explicit CJtagChain(const std::vector<JtagDeviceParams>& devices);

    void SetDevices(const std::vector<JtagDeviceParams>& devices);
    int DeviceCount() const { return static_cast<int>(m_devices.size()); }
    CJtagDevice& Device(int index) { return m_devices.at(static_cast<size_t>(index)); }
    int State() const { return m_tap.State(); }

    // One pin byte: bit 0 TMS, bit 1 TDI, bit 2 asks for TDO, bit 3 samples it after the
    // pulse. The TDO bit when asked for.
    std::optional<uint8_t> PinByte(uint8_t byte);
    // One clock; the TDO levels before the rising edge and after the pulse.
    void Clock(int tms, int tdi, int& tdoBefore, int& tdoAfter);
    // The level on TDO now.
    int Tdo() const;
    uint64_t ClockCount() const { return m_clocks; }

    // Faults: TDO stuck at 0 or 1 (-1 none); the chain open after a device (-1 none), so what
    // follows it sees a pulled-up 1.
    int stuckTdo = -1;
    int brokenAfter = -1;
    // TCK cycles count this long in Run-Test/Idle.
    uint32_t tckPeriodUs = 1;

    // The per-clock trace, kept while enabled, at most limit entries (the oldest kept).
    void EnableTrace(size_t limit) {
        m_traceLimit = limit;
        m_trace.clear();
    }
    const std::vector<JtagTraceEntry>& Trace() const { return m_trace; }

private:
    bool Shifting() const;
    int Output(size_t device) const;

    CJtagTap m_tap;
    std::vector<CJtagDevice> m_devices;
    uint64_t m_clocks = 0;
    uint64_t m_lastClockUs = 0;
    bool m_timeKnown = false;
    std::vector<JtagTraceEntry> m_trace;
    size_t m_traceLimit = 0;
};
