// XSVF streams played by the XSVF player through a pass-through into the emulated JTAG chain,
// on the fake clock. The first byte chooses the chain's fault (none, TDO stuck at 0 or 1, the
// chain open after its first device); the rest is the stream.
//
// A stream cannot jump back, but one short command may clock or wait for long: XSDRINC shifts
// the longest register once for each of up to 255 increments, each retried up to 255 times,
// and a retry's wait grows without end. Each input has a budget of steps, spent as the player
// looks for the operator's Abort (every command, retry, 256 bits and slice of a wait), and
// the report presses Abort when it is spent. Clocks beyond a budget fail the link.

#include "controllers/HeadlessReport.h"
#include "emulator/JtagChain.h"
#include "jtag/XsvfPlayer.h"
#include "tests/fuzz/ChainPinLink.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kMostSteps = 5000;
constexpr uint64_t kMostClocks = 200000;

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
    CJtagChain chain;
    SetFault(chain, setup & 3);
    CChainPinLink link(chain, kMostClocks);
    CHeadlessReport report;
    report.abortAfterPolls = kMostSteps;
    CXsvfPlayer player(link, &report);
    const int error = player.XsvfExecute([&stream](uint32_t at) { return stream.at(at); },
                                         static_cast<uint32_t>(stream.size()));
    if (error < XSVF_ERROR_NONE || error > XSVF_ERROR_ABORTED)
        std::abort();
    return 0;
}
