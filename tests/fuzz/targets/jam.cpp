// JAM and STAPL programs played by the program's host (report, waits, Abort) through a
// pass-through into the emulated JTAG chain, on the fake clock. The first byte chooses the
// action, the init list and whether the NOTE, CRC and action services read the text too; the
// rest is the program.
//
// The language lets a program run for ever (a GOTO back, a FOR loop to 2^31, a wait of 35
// minutes): each input has a budget of steps, spent as the player looks for the operator's
// Abort (before every statement, every 256 clocks, every slice of a wait), and the report
// presses Abort when it is spent. Clocks beyond a budget fail the link.

#include "controllers/HeadlessReport.h"
#include "emulator/JtagChain.h"
#include "jtag/JamActionScanner.h"
#include "jtag/JamNotes.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamPortHost.h"
#include "tests/fuzz/ChainPinLink.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kMostSteps = 5000;
constexpr uint64_t kMostClocks = 100000;
// Array storage of one run: enough for real programs, small enough that an operation over a
// whole array stays quick.
constexpr size_t kHeapBudget = size_t{1} << 16;

void ReadServices(const std::string& program) {
    const char* text = program.data();
    const int32_t size = static_cast<int32_t>(program.size());
    uint16_t expected = 0, computed = 0;
    JamCheckCrc(text, size, &expected, &computed);
    int32_t position = 0;
    std::string key, value;
    for (int i = 0; i < 64 && JamGetNote(text, size, &position, key, value, 256) == 0; ++i) {
    }
    key = "DESIGN";
    JamGetNote(text, size, nullptr, key, value, 256);
    if (size > 0) {
        CJamActionScanner scanner(text, size - 1);
        std::string name;
        for (int i = 0; i < 64 && scanner.FindNextAction(name); ++i) {
        }
    }
}

const char* const kActions[] = {nullptr, "PROGRAM", "VERIFY", "ERASE"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput input(data, size);
    const uint8_t setup = input.Byte();
    const std::string program = input.Rest();
    if (setup & 8)
        ReadServices(program);

    CRecordingUi ui;
    CScopedFakeClock clock;
    CJtagChain chain;
    CChainPinLink link(chain, kMostClocks);
    CHeadlessReport report;
    report.abortAfterPolls = kMostSteps;
    CJamPortHost host(link, &report);
    CJamPlayer player(host);
    player.SetHeapBudget(kHeapBudget);

    const char* const init[] = {"DO_ERASE=1", "DO_VERIFY=0", nullptr};
    int32_t line = 0, exitCode = 0;
    int version = 0;
    host.JamShowFirstMessage();
    player.JamExecute(program.data(), static_cast<int32_t>(program.size()), kActions[setup & 3],
                      (setup & 4) ? init : nullptr, 1, &line, &exitCode, &version);
    return 0;
}
