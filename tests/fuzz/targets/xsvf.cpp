// XSVF streams played by the XSVF player through the same port and pass-through as the
// program's Play XSVF, into the emulated Vireo's JTAG chain, on the fake clock (waits cost
// nothing). The first byte chooses the chain's fault (none, TDO stuck at 0 or 1, the chain
// open after its first device) and whether the run has a report; the rest is the stream.
//
// A stream cannot jump back, but one short command may clock for long: XSDRINC shifts the
// longest register once for each of up to 255 increments, each retried up to 255 times.
// Clocks beyond a budget fail the link, which ends the run as a dead programmer would.

#include "controllers/HeadlessReport.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "jtag/JamPortLink.h"
#include "jtag/JamTypes.h"
#include "jtag/XsvfPlayer.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr uint64_t kMostClocks = 200000;

// The pass-through, failing once the clock budget is spent.
class CBudgetLink : public IJtagPinLink {
public:
    explicit CBudgetLink(IJtagPinLink& link) : m_link(link) {}
    int JamStart() override { return m_link.JamStart(); }
    int JamEnd() override { return m_link.JamEnd(); }
    int SendPinByte(uint8_t pins, int& tdo) override {
        if (++m_clocks > kMostClocks)
            return JAMC_LINK_FAILURE;
        return m_link.SendPinByte(pins, tdo);
    }
    int Flush() override { return m_link.Flush(); }

private:
    IJtagPinLink& m_link;
    uint64_t m_clocks = 0;
};

void SetFault(CJtagChain& chain, int fault) {
    switch (fault) {
    case 1: chain.stuckTdo = 0; break;
    case 2: chain.stuckTdo = 1; break;
    case 3: chain.brokenAfter = 0; break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput input(data, size);
    const uint8_t setup = input.Byte();
    const std::vector<uint8_t> stream = input.Bytes(input.Left());

    CRecordingUi ui;
    CScopedFakeClock clock;
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_ONLINE;
    CProgrammerEmulator emulator(MODEL_VIREO);
    SetFault(emulator.Jtag(), setup & 3);
    CComPort port;
    port.AttachTransport(std::make_unique<CEmulatorTransport>(emulator, PORT_USB));
    CHostProt prot;
    prot.AttachPort(&port);
    prot.SetFamily(emulator.GetFamily());
    CJamPortLink portLink(port, prot);
    CBudgetLink link(portLink);
    CHeadlessReport report;
    CXsvfPlayer player(link, (setup & 4) ? nullptr : &report);

    if (link.JamStart() == 0) {
        const int error = player.XsvfExecute([&stream](uint32_t at) { return stream.at(at); },
                                             static_cast<uint32_t>(stream.size()));
        if (error < XSVF_ERROR_NONE || error > XSVF_ERROR_LINK)
            std::abort();
        link.JamEnd();
    }
    Shell() = CShellState{};
    return 0;
}
