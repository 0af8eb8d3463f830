// JAM and STAPL programs played against the emulated JTAG chain, through the same host, port
// and pass-through as the program's Play JAM: the emulated Vireo answers every pin byte. The
// first byte chooses the action, the init list and whether the NOTE, CRC and action services
// read the text too; the rest is the program.
//
// The language lets a program run for ever (a GOTO back, a FOR loop to 2^31), and the player
// bounds neither, as the language's reference does not: programs that can jump back (GOTO,
// NEXT) are passed over, and clocks beyond a budget fail the link, which ends the run as a
// dead programmer would.

#include "controllers/HeadlessReport.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "jtag/JamActionScanner.h"
#include "jtag/JamNotes.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamPortHost.h"
#include "jtag/JamPortLink.h"
#include "jtag/JamTypes.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr uint64_t kMostClocks = 200000;
// Array storage of one run: enough for real programs, small enough that an operation over a
// whole array stays quick.
constexpr size_t kHeapBudget = size_t{1} << 20;

// The program's host, failing the link once the clock budget is spent.
class CBudgetHost : public IJamHost {
public:
    explicit CBudgetHost(IJamHost& host) : m_host(host) {}
    int JamJtagIo(int tms, int tdi, int readTdo, int& tdo) override {
        if (++m_clocks > kMostClocks)
            return JAMC_LINK_FAILURE;
        return m_host.JamJtagIo(tms, tdi, readTdo, tdo);
    }
    void JamMessage(const std::string& text) override { m_host.JamMessage(text); }
    void JamExportInteger(const std::string& key, int32_t value) override {
        m_host.JamExportInteger(key, value);
    }
    int JamDelay(int32_t microseconds) override { return m_host.JamDelay(microseconds); }
    int JamCheckAbort() override { return m_host.JamCheckAbort(); }
    int JamSetFrequency(int32_t hz) override { return m_host.JamSetFrequency(hz); }
    int JamVectorMap(const std::vector<std::string>& names) override {
        return m_host.JamVectorMap(names);
    }
    int JamVectorIo(int count, const uint32_t* direction, const uint32_t* data,
                    uint32_t* capture) override {
        return m_host.JamVectorIo(count, direction, data, capture);
    }

private:
    IJamHost& m_host;
    uint64_t m_clocks = 0;
};

bool MayJumpBack(const std::string& program) {
    std::string upper(program);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper.find("GOTO") != std::string::npos || upper.find("NEXT") != std::string::npos;
}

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
    if (MayJumpBack(program))
        return 0;

    CRecordingUi ui;
    CScopedFakeClock clock;
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_ONLINE;
    CProgrammerEmulator emulator(MODEL_VIREO);
    CComPort port;
    port.AttachTransport(std::make_unique<CEmulatorTransport>(emulator, PORT_USB));
    CHostProt prot;
    prot.AttachPort(&port);
    prot.SetFamily(emulator.GetFamily());
    CJamPortLink link(port, prot);
    CHeadlessReport report;
    CJamPortHost portHost(link, &report);
    CBudgetHost host(portHost);
    CJamPlayer player(host);
    player.SetHeapBudget(kHeapBudget);

    const char* const init[] = {"DO_ERASE=1", "DO_VERIFY=0", nullptr};
    int32_t line = 0, exitCode = 0;
    int version = 0;
    if (link.JamStart() == 0) {
        player.JamExecute(program.data(), static_cast<int32_t>(program.size()), kActions[setup & 3],
                          (setup & 4) ? init : nullptr, 1, &line, &exitCode, &version);
        link.JamEnd();
    }
    Shell() = CShellState{};
    return 0;
}
