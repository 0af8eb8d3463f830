// The console of qel-emulator, in process: the adapters of the command line with their files
// and faults, and the commands that list, plug, unplug, load, dump and provoke faults.

#include "tools/qel-emulator/EmulatorConsole.h"
#include "platform/ShellState.h"
#include "tests/formats/FormatTestSupport.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatedPelican.h"
#include "tools/qel-emulator/ParportServer.h"

#include <memory>
#include <sstream>

namespace {

class EmulatorConsole : public FormatTest {
protected:
    void SetUp() override {
        FormatTest::SetUp();
        server = std::make_unique<CAdapterServer>(Path("bus.sock"));
        ASSERT_TRUE(server->Start());
        parport = std::make_unique<CParportServer>(Path("lpt.sock"), 1 | 4);
        ASSERT_TRUE(parport->Start());
    }
    void TearDown() override {
        console.reset();
        parport->Stop();
        server->Stop();
        FormatTest::TearDown();
    }

    // Starts a console on the command line given; its output so far.
    std::string StartWith(const std::vector<std::string>& args, bool started = true) {
        std::vector<std::string> all = {"--socket", Path("bus.sock"), "--parport",
                                        Path("lpt.sock")};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream err;
        EXPECT_TRUE(ParseEmulatorOptions(all, options, err)) << err.str();
        console = std::make_unique<CEmulatorConsole>(*server, options, out, parport.get());
        EXPECT_EQ(console->Start(), started);
        return Take();
    }
    std::string Run(const std::string& line) {
        EXPECT_TRUE(console->Command(line));
        return Take();
    }
    std::string Take() {
        std::string text = out.str();
        out.str("");
        return text;
    }

    // The device of the Pelican on an LPT; empty when none is plugged.
    std::vector<uint8_t> PelicanDevice(int lpt) {
        std::vector<uint8_t> memory;
        if (auto pelican = parport->PelicanOn(lpt))
            pelican->With(
                [&](CPelicanParport&, CSerialEeprom& device) { memory = device.Memory(); });
        return memory;
    }

    std::unique_ptr<CAdapterServer> server;
    std::unique_ptr<CParportServer> parport;
    EmulatorOptions options;
    std::ostringstream out;
    std::unique_ptr<CEmulatorConsole> console;
};

TEST_F(EmulatorConsole, AdaptersOfTheCommandLineWithTheirFilesAndFaults) {
    WriteFileText(Path("a.hex"), IntelRecord(0, 0x10, {0x12, 0x34}) + kIntelEnd);
    EXPECT_EQ(StartWith({"--model",
                         "Vireo",
                         "--adapter",
                         "v",
                         "--load",
                         "0:" + Path("a.hex"),
                         "--model",
                         "Halcyon20",
                         "--adapter",
                         "h",
                         "--serial",
                         "9",
                         "--fault",
                         "2:erase",
                         "--fault",
                         "5:empty",
                         "--model",
                         "Vireo",
                         "--adapter",
                         "w",
                         "--serial",
                         "3",
                         "--unplugged",
                         "--load",
                         "0:" + Path("a.hex")}),
              "");
    EXPECT_EQ(Run("list"), "v serial 1\nh serial 9\n");
    // An adapter left unplugged holds its file once the console plugs it.
    EXPECT_EQ(Run("plug w"), "plugged w\n");
    EXPECT_NE(Run("sockets w").find("socket 0: programmed, 524288 bytes, checksum 07F7FE48"),
              std::string::npos);
    EXPECT_EQ(Run("unplug w"), "unplugged w\n");
    const std::string vireo = Run("sockets");
    EXPECT_EQ(vireo.substr(0, vireo.find('\n')), "v: Vireo, serial 1, speed instant, type none");
    EXPECT_NE(vireo.find("socket 0: programmed, 524288 bytes, checksum 07F7FE48"),
              std::string::npos)
        << vireo;
    const std::string gang = Run("sockets h");
    EXPECT_NE(gang.find("socket 2: blank, 524288 bytes, checksum 07F80000, fails to erase"),
              std::string::npos)
        << gang;
    EXPECT_NE(gang.find("socket 5: empty\n"), std::string::npos);
    EXPECT_NE(gang.find("copy socket: empty\n"), std::string::npos);
}

TEST_F(EmulatorConsole, CommandsChangeTheProgrammersWhileTheyRun) {
    StartWith({"--model", "Halcyon30", "--adapter", "h"});
    EXPECT_EQ(Run("fault h 4:verify"), "fault 4:verify\n");
    EXPECT_NE(Run("sockets").find("socket 4: blank, 524288 bytes, checksum 07F80000, fails its "
                                  "verify"),
              std::string::npos);
    EXPECT_EQ(Run("fault 3:melt"), "unknown socket fault: melt\n");
    EXPECT_EQ(Run("speed 2"), "speed 2\n");
    EXPECT_NE(Run("sockets").find("speed 2,"), std::string::npos);

    WriteFileText(Path("b.hex"), IntelRecord(0, 0, {0xAB}) + kIntelEnd);
    EXPECT_EQ(Run("load h 6 " + Path("b.hex")), "loaded " + Path("b.hex") + "\n");
    EXPECT_EQ(Run("dump 6 " + Path("b.bin")), "dumped " + Path("b.bin") + "\n");
    EXPECT_EQ(ReadFileText(Path("b.bin")).substr(0, 2), "\xAB\xFF");
    EXPECT_EQ(Run("load 9 " + Path("b.hex")), "cannot load " + Path("b.hex") + ": no socket 9\n");
    EXPECT_EQ(Run("load 0 " + Path("none.hex")).substr(0, 12), "cannot load ");

    // Unplugged and plugged again, a programmer just powered up: its sockets hold the devices
    // they held, faults and all, as a real one's do.
    const std::string before = Run("sockets");
    EXPECT_EQ(Run("unplug h"), "unplugged h\n");
    EXPECT_EQ(Run("sockets"), "not plugged: h\n");
    EXPECT_EQ(Run("unplug h"), "not plugged: h\n");
    EXPECT_EQ(Run("plug h"), "plugged h\n");
    EXPECT_EQ(Run("sockets"), before);
    // Another programmer at the path has sockets of its own; the first, plugged back, its own.
    EXPECT_EQ(Run("unplug h"), "unplugged h\n");
    EXPECT_EQ(Run("plug h 5 Vireo"), "plugged h\n");
    EXPECT_EQ(Run("list"), "h serial 5\n");
    const std::string vireo = Run("sockets");
    EXPECT_NE(vireo.find("h: Vireo, serial 5"), std::string::npos);
    EXPECT_NE(vireo.find("socket 0: blank"), std::string::npos) << vireo;
    EXPECT_EQ(Run("plug h"), "already plugged: h\n");
    EXPECT_EQ(Run("unplug h"), "unplugged h\n");
    EXPECT_EQ(Run("plug h"), "plugged h\n");
    EXPECT_EQ(Run("sockets"), before);
    EXPECT_EQ(Run("frobnicate").substr(0, 9), "commands:");
    EXPECT_FALSE(console->Command("quit"));
}

// A ROM master goes into a gang programmer's copy socket from the command line and at the
// console; a programmer without a copy socket says so.
TEST_F(EmulatorConsole, TheCopySocketTakesAMaster) {
    WriteFileText(Path("master.hex"), IntelRecord(0, 0, {0x11, 0x22}) + kIntelEnd);
    EXPECT_EQ(StartWith({"--model", "Halcyon20", "--adapter", "h", "--ram", "0", "--load",
                         "copy:" + Path("master.hex"), "--dump", "copy:" + Path("end.bin"),
                         "--model", "Vireo", "--adapter", "v"}),
              "");
    const std::string gang = Run("sockets h");
    EXPECT_NE(gang.find("copy socket: programmed, 524288 bytes, checksum 07F7FE35\n"),
              std::string::npos)
        << gang;
    EXPECT_EQ(Run("dump h copy " + Path("copy.bin")), "dumped " + Path("copy.bin") + "\n");
    EXPECT_EQ(ReadFileText(Path("copy.bin")).substr(0, 3), "\x11\x22\xFF");
    EXPECT_EQ(Run("load v copy " + Path("master.hex")),
              "cannot load " + Path("master.hex") + ": no copy socket\n");
    console->Finish();
    EXPECT_EQ(Take(), "dumped " + Path("end.bin") + "\n");
    EXPECT_EQ(ReadFileText(Path("end.bin")).substr(0, 2), "\x11\x22");
}

// With its device type given, a programmer of 16-bit words holds the file as Qel reads it for
// that device: word-wide Intel hex has its byte pairs exchanged, and its dump is the file.
TEST_F(EmulatorConsole, AWordDeviceHoldsItsFileAsQelReadsIt) {
    CScopedDataDir data(BuiltDataFolder());
    WriteFileText(Path("words.hex"), IntelRecord(0, 0, {0x34, 0x12, 0x78, 0x56}) + kIntelEnd);
    EXPECT_EQ(StartWith({"--model", "Vireo", "--adapter", "v", "--type", "0x6054", "--load",
                         "0:" + Path("words.hex")}),
              "");
    const std::string sockets = Run("sockets");
    EXPECT_EQ(sockets.substr(0, sockets.find('\n')),
              "v: Vireo, serial 1, speed instant, type 6054 PIC16C54");
    EXPECT_EQ(Run("dump 0 " + Path("device.bin")), "dumped " + Path("device.bin") + "\n");
    EXPECT_EQ(ReadFileText(Path("device.bin")).substr(0, 4), "\x12\x34\x56\x78");
    EXPECT_EQ(Run("dump 0 " + Path("device.hex")), "dumped " + Path("device.hex") + "\n");
    // The first record of the whole device's dump holds the file's words as the file had them.
    EXPECT_EQ(ReadFileText(Path("device.hex")).substr(0, 17), ":1000000034127856");

    console.reset();
    server->Unplug("v");
    EXPECT_EQ(StartWith({"--adapter", "w", "--type", "0x7777"}, false),
              "w: the programmer does not know type 7777\n");
}

// A Pelican of the command line sits on its LPT with its device's file; the console plugs and
// unplugs it, shows, loads and dumps its device and empties or refits its socket.
TEST_F(EmulatorConsole, PelicansOnTheParallelPort) {
    CScopedDataDir data(BuiltDataFolder());
    WriteFileText(Path("rom.hex"), IntelRecord(0, 0x7FE, {0xC3, 0x3C}) + kIntelEnd);
    EXPECT_EQ(StartWith({"--model", "Pelican", "--type", "0x4016", "--load", "0:" + Path("rom.hex"),
                         "--dump", "0:" + Path("end.bin"), "--model", "Vireo", "--adapter", "v"}),
              "");
    EXPECT_EQ(Run("list"), "v serial 2\nlpt1 Pelican\n");
    EXPECT_EQ(Run("sockets"), "lpt1: Pelican\n  socket 0: programmed, 2048 bytes, checksum "
                              "0007F701\n");
    EXPECT_EQ(PelicanDevice(1)[0x7FE], 0xC3);

    WriteFileText(Path("small.bin"), "\x01\x02");
    EXPECT_EQ(Run("load lpt1 0 " + Path("small.bin")), "loaded " + Path("small.bin") + "\n");
    EXPECT_EQ(Run("dump 0 " + Path("out.bin")), "dumped " + Path("out.bin") + "\n");
    EXPECT_EQ(ReadFileText(Path("out.bin")).substr(0, 3), "\x01\x02\xFF");
    WriteFileText(Path("big.hex"), IntelRecord(0, 0x800, {0x00}) + kIntelEnd);
    EXPECT_EQ(Run("load lpt1 0 " + Path("big.hex")),
              "cannot load " + Path("big.hex") +
                  ": the file reaches 0x800, beyond the device's 2048 bytes\n");
    EXPECT_EQ(Run("load lpt1 1 " + Path("small.bin")),
              "cannot load " + Path("small.bin") + ": no socket 1\n");

    EXPECT_EQ(Run("fault lpt1 0:empty"), "fault 0:empty\n");
    EXPECT_EQ(Run("sockets lpt1"), "lpt1: Pelican\n  socket 0: empty\n");
    EXPECT_EQ(Run("fault lpt1 0:fitted"), "fault 0:fitted\n");
    EXPECT_EQ(Run("sockets lpt1"), "lpt1: Pelican\n  socket 0: blank, 2048 bytes, checksum "
                                   "0007F800\n");
    EXPECT_EQ(Run("fault lpt1 0:locked"), "unknown fault for a Pelican: 0:locked\n");

    // Unplugged, the Pelican is off its port; plugged again, its socket holds what it held: the
    // device with its bytes, or nothing.
    EXPECT_EQ(Run("load lpt1 0 " + Path("small.bin")), "loaded " + Path("small.bin") + "\n");
    const std::vector<uint8_t> loaded = PelicanDevice(1);
    EXPECT_EQ(Run("unplug lpt1"), "unplugged lpt1\n");
    EXPECT_EQ(parport->PelicanOn(1), nullptr);
    EXPECT_EQ(Run("sockets lpt1"), "not plugged: lpt1\n");
    EXPECT_EQ(Run("plug lpt1"), "plugged lpt1\n");
    EXPECT_EQ(PelicanDevice(1), loaded);
    EXPECT_EQ(Run("fault lpt1 0:empty"), "fault 0:empty\n");
    EXPECT_EQ(Run("unplug lpt1"), "unplugged lpt1\n");
    EXPECT_EQ(Run("plug lpt1"), "plugged lpt1\n");
    EXPECT_EQ(Run("sockets lpt1"), "lpt1: Pelican\n  socket 0: empty\n");
    EXPECT_EQ(Run("fault lpt1 0:fitted"), "fault 0:fitted\n");
    EXPECT_EQ(PelicanDevice(1), std::vector<uint8_t>(2048, 0xFF));
    EXPECT_EQ(Run("plug lpt1"), "already plugged: lpt1\n");
    EXPECT_EQ(Run("plug lpt3"), "plugged lpt3\n");
    EXPECT_EQ(PelicanDevice(3).size(), 256u);
    EXPECT_EQ(Run("plug lpt2"), "no parallel port: lpt2\n");
    EXPECT_EQ(Run("plug v 3 Pelican"), "a Pelican sits on lpt1, lpt2 or lpt3\n");
    console->Finish();
    EXPECT_EQ(Take(), "dumped " + Path("end.bin") + "\n");
}

TEST_F(EmulatorConsole, DevicesAreDumpedAtTheEndAndBadFilesStopTheStart) {
    StartWith({"--model", "GarnetB", "--adapter", "g", "--dump", "0:" + Path("end.hex")});
    console->Finish();
    EXPECT_EQ(Take(), "dumped " + Path("end.hex") + "\n");
    EXPECT_EQ(ReadFileText(Path("end.hex")).substr(0, 1), ":");

    console.reset();
    server->Unplug("g");
    EXPECT_EQ(
        StartWith({"--adapter", "x", "--load", "0:" + Path("missing.hex")}, false).substr(0, 22),
        "x: cannot load " + Path("missing.hex").substr(0, 7));
    EXPECT_EQ(StartWith({"--adapter", "y", "--fault", "wobble"}, false),
              "y: unknown fault: wobble\n");
}

} // namespace
