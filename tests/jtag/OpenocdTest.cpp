// The chain model against an independent JTAG host: openocd, through its remote_bitbang
// adapter on the loopback interface, probes the emulated chain through the port object and the
// programmer's pass-through.

#include "tests/jtag/RemoteBitbangBridge.h"

#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string Capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

} // namespace

TEST(Openocd, FindsTheChainAndReadsItsIdcodes) {
    ASSERT_EQ(std::system("command -v openocd > /dev/null"), 0)
        << "openocd is installed by tools/install-deps";
    CRecordingUi ui;
    Shell().connectionMode = CONNECTION_ONLINE;
    CProgrammerEmulator emulator(MODEL_VIREO);
    CComPort port;
    port.AttachTransport(std::make_unique<CEmulatorTransport>(emulator, PORT_USB));
    CHostProt prot;
    prot.AttachPort(&port);
    ASSERT_EQ(prot.JamStart(), 1);

    CRemoteBitbangBridge bridge(port);
    ASSERT_TRUE(bridge.Listen());
    bridge.Start();
    const std::string output =
        Capture("timeout 600 openocd -c 'adapter driver remote_bitbang' -c 'remote_bitbang host "
                "127.0.0.1' -c 'remote_bitbang port " +
                std::to_string(bridge.GetPort()) +
                "' -c 'transport select jtag' -c init -c scan_chain -c shutdown 2>&1");
    bridge.Join();
    Shell().connectionMode = CONNECTION_NONE;

    // openocd names the taps it found by the IDCODE each one gave, nearest TDO first.
    const size_t nearTdo = output.find("0x10c4278b");
    const size_t nearTdi = output.find("0x25a1778b");
    EXPECT_NE(nearTdo, std::string::npos) << output;
    EXPECT_NE(nearTdi, std::string::npos) << output;
    EXPECT_LT(nearTdo, nearTdi) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
    EXPECT_GT(bridge.GetClocks(), 64u);
    EXPECT_EQ(prot.JamEnd(), 1);
}
