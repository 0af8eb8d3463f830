/*
 * Simulates a chain of JTAG devices that share one TAP state. Each clock samples TDO, credits idle
 * time, captures or shifts in the present state, moves the state, applies updates and samples TDO
 * again. TDI enters device 0 and the last device drives TDO.
 */
#include "emulator/JtagChain.h"

#include "platform/Clock.h"

std::vector<JtagDeviceParams> CJtagChain::DefaultDevices() {
    JtagDeviceParams isp;
    isp.name = "QL64ISP";
    isp.irLength = 8;
    isp.idcode = 0x25A1778B;
    isp.usercode = 0x51C0DE01;
    isp.boundaryLength = 24;
    isp.ispWords = 64;
    isp.ispWidth = 16;
    JtagDeviceParams scan;
    scan.name = "QL16BS";
    scan.irLength = 6;
    scan.idcode = 0x10C4278B;
    scan.usercode = 0xFFFFFFFF;
    scan.boundaryLength = 16;
    return {isp, scan};
}

CJtagChain::CJtagChain(const std::vector<JtagDeviceParams>& devices) { SetDevices(devices); }

void CJtagChain::SetDevices(const std::vector<JtagDeviceParams>& devices) {
    m_devices.clear();
    for (const JtagDeviceParams& params : devices)
        m_devices.emplace_back(params);
    m_tap.Reset();
}

bool CJtagChain::Shifting() const {
    return m_tap.State() == TAP_DRSHIFT || m_tap.State() == TAP_IRSHIFT;
}

// What device leaves on its TDO pin, or the pull-up's 1 where the chain is open after it.
int CJtagChain::Output(size_t device) const {
    // With brokenAfter at 1, device 0 still feeds device 1, but the output of device 1 reads 1.
    if (brokenAfter >= 0 && device >= static_cast<size_t>(brokenAfter))
        return 1;
    const CJtagDevice& d = m_devices[device];
    return m_tap.State() == TAP_IRSHIFT ? d.TdoIr() : d.TdoDr();
}

int CJtagChain::Tdo() const {
    // A stuck pin overrides everything, the empty chain and the non-shifting states included.
    if (stuckTdo >= 0)
        return stuckTdo;
    if (m_devices.empty() || !Shifting())
        return 1;
    return Output(m_devices.size() - 1);
}

void CJtagChain::Clock(int tms, int tdi, int& tdoBefore, int& tdoAfter) {
    tdoBefore = Tdo();
    const int before = m_tap.State();
    // Time in Run-Test/Idle since the last clock, and this clock's own cycle there.
    const uint64_t now = ::Clock().NowUs();
    if (before == TAP_IDLE) {
        // The first clock has no earlier one to measure from and counts one period only. Later, a
        // gap of 500 us with a period of 1 gives 501.
        const uint64_t idle = (m_timeKnown ? now - m_lastClockUs : 0) + tckPeriodUs;
        for (CJtagDevice& d : m_devices)
            d.RunTestTime(idle);
    }
    m_lastClockUs = now;
    m_timeKnown = true;

    // The rising edge: capture or shift in the present state, then the state moves.
    if (before == TAP_DRCAPTURE || before == TAP_IRCAPTURE) {
        for (CJtagDevice& d : m_devices)
            before == TAP_DRCAPTURE ? d.CaptureDr() : d.CaptureIr();
    } else if (Shifting()) {
        int in = tdi & 1;
        for (size_t k = 0; k < m_devices.size(); ++k) {
            // Read before the device shifts, so its old bit, not the one just entering, goes on to
            // the next device.
            const int out = Output(k);
            CJtagDevice& d = m_devices[k];
            before == TAP_IRSHIFT ? d.ShiftIr(in) : d.ShiftDr(in);
            in = out;
        }
    }
    // The state moves after the shift, so the clock that leaves a shift state with TMS 1 still
    // shifts its last bit.
    const int after = m_tap.Clock(tms & 1);
    // The falling edge: updates and reset take effect.
    if (after != before || after == TAP_RESET) {
        for (CJtagDevice& d : m_devices) {
            if (after == TAP_DRUPDATE)
                d.UpdateDr();
            else if (after == TAP_IRUPDATE)
                d.UpdateIr();
            else if (after == TAP_RESET)
                d.TestLogicReset();
        }
    }
    tdoAfter = Tdo();
    // The count goes on after the trace is full; a trace limit of 0 records nothing.
    ++m_clocks;
    if (m_traceLimit && m_trace.size() < m_traceLimit)
        m_trace.push_back({static_cast<uint8_t>(tms & 1), static_cast<uint8_t>(tdi & 1),
                           static_cast<uint8_t>(tdoBefore), static_cast<int8_t>(before),
                           static_cast<int8_t>(after)});
}

// Bit 0 is TMS, bit 1 TDI, bit 2 asks for TDO and bit 3 picks the sample after the clock: 0x06
// clocks in a 1 and returns TDO from before it.
std::optional<uint8_t> CJtagChain::PinByte(uint8_t byte) {
    int before = 0, after = 0;
    Clock(byte & 0x01, (byte >> 1) & 0x01, before, after);
    if (!(byte & 0x04))
        return std::nullopt;
    return static_cast<uint8_t>((byte & 0x08) ? after : before);
}
