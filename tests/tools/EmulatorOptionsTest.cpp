// The command line of qel-emulator: adapters, their models, files and faults, the speed.

#include "tools/qel-emulator/EmulatorOptions.h"
#include "platform/ShellState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

// Parses command lines without starting any server. Each Parse leaves its result in options and
// its complaint in err, where the test reads them.
class EmulatorOptionsTest : public ::testing::Test {
protected:
    // A socket path in the caller's environment would satisfy command lines that are meant to fail
    // for want of one. This also clears what an earlier test in the same process left set.
    void SetUp() override {
        unsetenv("QEL_USB_EMULATOR");
        unsetenv("QEL_PARPORT_EMULATOR");
    }

    bool Parse(const std::vector<std::string>& args) {
        // Starts from fresh options and an empty message, so a test can parse several command
        // lines without adapters or errors piling up.
        options = EmulatorOptions();
        err.str("");
        return ParseEmulatorOptions(args, options, err);
    }

    EmulatorOptions options;
    std::ostringstream err;
};

TEST_F(EmulatorOptionsTest, OneAdapterAsBeforeInAnyOrder) {
    // The model comes before the adapter's path here, yet both describe one adapter, because
    // neither option is repeated.
    ASSERT_TRUE(
        Parse({"--socket", "/s", "--model", "Vireo", "--adapter", "prog/0", "--serial", "77"}));
    EXPECT_EQ(options.socketPath, "/s");
    ASSERT_EQ(options.adapters.size(), 1u);
    EXPECT_EQ(options.adapters[0].path, "prog/0");
    EXPECT_EQ(options.adapters[0].model, MODEL_VIREO);
    EXPECT_EQ(options.adapters[0].serial, 77u);
    EXPECT_FALSE(options.adapters[0].unplugged);
    EXPECT_TRUE(options.speed.IsInstant());
}

TEST_F(EmulatorOptionsTest, AnOptionTheAdapterHasStartsTheNext) {
    // The second --model finds Vireo already set and so starts the next adapter. The first
    // --adapter only names that Halcyon40, which has no path yet; the second --adapter starts a
    // third, and GarnetC goes to it. --speed belongs to no adapter and applies to the whole
    // command line.
    ASSERT_TRUE(Parse({"--socket",    "/s",        "--speed",  "realistic", "--model",
                       "Vireo",       "--load",    "0:a.hex",  "--model",   "Halcyon40",
                       "--fault",     "3:verify",  "--fault",  "late",      "--dump",
                       "15:out.bin",  "--ram",     "0x100000", "--adapter", "g/1",
                       "--unplugged", "--adapter", "g/2",      "--model",   "GarnetC"}));
    EXPECT_EQ(options.speed.Factor(), 1.0);
    ASSERT_EQ(options.adapters.size(), 3u);
    const AdapterOptions& vireo = options.adapters[0];
    // Defaults follow the position on the command line: paths count from 0, serials from 1. The
    // second adapter therefore gets serial 2 although its path was given.
    EXPECT_EQ(vireo.path, "qel-emulator/adapter-0");
    EXPECT_EQ(vireo.serial, 1u);
    EXPECT_EQ(vireo.loads, (std::vector<std::pair<int, std::string>>{{0, "a.hex"}}));
    const AdapterOptions& gang = options.adapters[1];
    EXPECT_EQ(gang.model, MODEL_HALCYON40);
    EXPECT_EQ(gang.path, "g/1");
    EXPECT_EQ(gang.serial, 2u);
    EXPECT_TRUE(gang.unplugged);
    EXPECT_EQ(gang.ram, 0x100000u);
    // Faults are kept as text in the order given, with or without a socket number.
    EXPECT_EQ(gang.faults, (std::vector<std::string>{"3:verify", "late"}));
    EXPECT_EQ(gang.dumps, (std::vector<std::pair<int, std::string>>{{15, "out.bin"}}));
    EXPECT_EQ(options.adapters[2].model, MODEL_GARNET_C);
    EXPECT_EQ(options.adapters[2].path, "g/2");
}

// A gang programmer's copy socket takes a file like any socket; a device type starts the
// programmer, and a second one starts the next adapter.
TEST_F(EmulatorOptionsTest, CopySocketFilesAndTheDeviceType) {
    // The word copy in place of a number is stored as kCopySocket, in the same lists as the
    // numbered sockets. The second --type is enough on its own to start another adapter, without a
    // model or path.
    ASSERT_TRUE(Parse({"--socket", "/s", "--model", "Halcyon20", "--ram", "0", "--type", "0x1512",
                       "--load", "copy:master.hex", "--dump", "copy:out.bin", "--type", "0x6054"}));
    ASSERT_EQ(options.adapters.size(), 2u);
    const AdapterOptions& gang = options.adapters[0];
    EXPECT_EQ(gang.type, 0x1512);
    EXPECT_EQ(gang.loads, (std::vector<std::pair<int, std::string>>{{kCopySocket, "master.hex"}}));
    EXPECT_EQ(gang.dumps, (std::vector<std::pair<int, std::string>>{{kCopySocket, "out.bin"}}));
    EXPECT_EQ(options.adapters[1].type, 0x6054);
}

// Pelicans sit on the emulated parallel port, served on a socket of its own; USB is then not
// needed. The port serves the LPTs of the Pelicans.
TEST_F(EmulatorOptionsTest, PelicansOnTheParallelPort) {
    // No --socket is given, and parsing still succeeds because both adapters are Pelicans. The
    // first has no --adapter and lands on lpt1; the second keeps its name in the capitals it was
    // typed in.
    ASSERT_TRUE(Parse({"--parport", "/p", "--model", "Pelican", "--type", "0x4016", "--load",
                       "0:rom.bin", "--model", "Pelican", "--adapter", "LPT3", "--unplugged"}));
    EXPECT_EQ(options.parportPath, "/p");
    EXPECT_EQ(options.socketPath, "");
    ASSERT_EQ(options.adapters.size(), 2u);
    EXPECT_EQ(options.adapters[0].model, MODEL_PELICAN);
    EXPECT_EQ(options.adapters[0].path, "lpt1");
    EXPECT_EQ(options.adapters[0].type, 0x4016);
    EXPECT_EQ(options.adapters[1].path, "LPT3");
    EXPECT_TRUE(options.adapters[1].unplugged);
    // One bit for each LPT, the lowest for lpt1: lpt1 gives 1 and lpt3 gives 4, together 5. The
    // unplugged Pelican counts too, so its port is there when it is plugged later.
    EXPECT_EQ(ParportPorts(options), 5u);

    setenv("QEL_PARPORT_EMULATOR", "/from/env", 1);
    ASSERT_TRUE(Parse({"--socket", "/s"}));
    EXPECT_EQ(options.parportPath, "/from/env");
    // With a parallel port but no Pelican on the command line, the mask still has lpt1.
    EXPECT_EQ(ParportPorts(options), 1u);
}

TEST_F(EmulatorOptionsTest, WhatIsRefused) {
    // Each error is a fragment the message must contain, mostly the option at fault. Some cases
    // sit just past a limit: socket 16, where 15 is accepted in an earlier test, and type 0x10000,
    // one more than 16 bits hold. The Pelican followed by a Vireo shows that one USB adapter is
    // enough to make the USB socket necessary again.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--model", "Vireo"}, "no socket"},
        {{"--socket", "/s", "--model", "Pelican"}, "--parport"},
        {{"--parport", "/p", "--model", "Pelican", "--adapter", "pelican/0"}, "lpt1, lpt2 or lpt3"},
        {{"--socket", "/s", "--adapter", "lpt2"}, "for Pelicans"},
        {{"--parport", "/p", "--model", "Pelican", "--model", "Vireo"}, "no socket"},
        {{"--socket", "/s", "--speed", "fast"}, "--speed"},
        {{"--socket", "/s", "--load", "a.hex"}, "--load"},
        {{"--socket", "/s", "--load", "16:a.hex"}, "--load"},
        {{"--socket", "/s", "--dump", "copies:a.hex"}, "--dump"},
        {{"--socket", "/s", "--type", "0"}, "--type"},
        {{"--socket", "/s", "--type", "0x10000"}, "--type"},
        {{"--socket", "/s", "--serial", "-1"}, "--serial"},
        {{"--socket", "/s", "--bogus", "1"}, "--bogus"},
        {{"--socket", "/s", "--model"}, "--model"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Parse(c.args)) << c.error;
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
    // Set only after the table, whose "no socket" cases need it absent. With it, even an empty
    // command line parses.
    setenv("QEL_USB_EMULATOR", "/from/env", 1);
    EXPECT_TRUE(Parse({}));
    EXPECT_EQ(options.socketPath, "/from/env");
    unsetenv("QEL_USB_EMULATOR");
}

TEST(EmulatorSpeed, ParsedFromItsNamesOrAFactor) {
    // Begins as realistic, so the instant result below can only come from Parse having changed it.
    CEmulatorSpeed speed = CEmulatorSpeed::Realistic();
    ASSERT_TRUE(CEmulatorSpeed::Parse("instant", speed));
    EXPECT_TRUE(speed.IsInstant());
    EXPECT_EQ(speed.Us(EmulatorWork::Program, 0x10000), 0u);
    ASSERT_TRUE(CEmulatorSpeed::Parse("0.5", speed));
    EXPECT_EQ(speed.Text(), "0.5");
    // The factor multiplies the time, so 0.5 takes half of what realistic, factor 1, takes. The
    // comparison is exact: a microsecond lost to rounding in the half would fail it.
    const uint64_t half = speed.Us(EmulatorWork::Program, 0x10000);
    ASSERT_TRUE(CEmulatorSpeed::Parse("realistic", speed));
    EXPECT_EQ(speed.Us(EmulatorWork::Program, 0x10000), 2 * half);
    // A plain strtod would take -1, 1e9 and nan as numbers, so these check that the value itself
    // is judged and not just its spelling.
    for (const char* bad : {"", "-1", "fast", "1e9", "nan"})
        EXPECT_FALSE(CEmulatorSpeed::Parse(bad, speed)) << bad;
}

} // namespace
