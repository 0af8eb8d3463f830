// The qel-emulator program as a user runs it: a separate process whose adapters appear and
// disappear on its console commands, reached through the port and the real usb library.

#include "link/ComPort.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "link/UsbLibraryLink.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/UsbFixture.h"
#include "usb/UsbExports.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the emulator executable as a child process and works it from two sides. Text commands and
// answers pass through pipes on its standard input and output, while a CComPort in the test
// reaches its adapters over the socket named in QEL_USB_EMULATOR. The fixture sets that variable,
// the fake clock and the library loader before each test and takes them back afterwards. Tests
// that use the port first read the "listening on" line, so the program is ready before the library
// looks for it. A console answer is likewise read before the library's view of a plug or unplug is
// checked.
extern char** environ;

namespace {

// The program with its console on two pipes.
class CEmulatorProcess {
public:
    bool Start(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        // The child drops the parent's ends of both pipes, so it does not hold its own console
        // input open after the parent closes it.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        // The pointers lead into args, which outlives the spawn call; the list must end with a
        // null pointer.
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // posix_spawn does not search PATH, so the first argument has to be a path to the program.
        // It returns an error number, with 0 for success.
        int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        // While the parent kept this write end, reading the console of an ended program would wait
        // out the patience instead of meeting end of file.
        close(out[1]);
        m_in = in[1];
        m_out = out[0];
        return spawned == 0;
    }

    ~CEmulatorProcess() {
        // A failed ASSERT leaves a test with the program still running, so it is killed here and
        // then reaped. After a successful Wait the pid is -1 and both steps are skipped.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_in);
        close(m_out);
    }

    // ASSERT_EQ needs a function returning void, and a failure in it leaves only Send, not the
    // calling test.
    void Send(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(write(m_in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // The next line of its console; empty after kPatienceMs of silence.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        pollfd p{m_out, POLLIN, 0};
        // The patience starts again for each byte, so it limits silence and not the length of the
        // whole line. Silence or end of file in mid-line returns the part read so far.
        while (poll(&p, 1, kPatienceMs) > 0 && read(m_out, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line.push_back(c);
        }
        return line;
    }

    // The exit status once it ended; -1 when it is still running after kPatienceMs.
    int Wait() {
        int status = 0;
        bool ended = UsbFixture::WaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
        if (!ended)
            return -1;
        // The process is reaped and its pid may be reused, so the destructor must not signal it.
        m_pid = -1;
        // An end by signal has no exit status and also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

uint64_t FakeNow(void*) { return Clock().NowMs(); }

void FakePass(void*, uint32_t ms) { Clock().SleepMs(ms); }

class EmulatorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_socket = MakeTestFolder("program") + "bus.sock";
        setenv("QEL_USB_EMULATOR", m_socket.c_str(), 1);
        // Library waits run on the fake clock from here on, while the program is a separate
        // process that this clock does not reach.
        QelUsbSetClock(FakeNow, FakePass, nullptr);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> {
            return CUsbLibraryLink::Load(QEL_USB_LIBRARY_DIR);
        });
        Shell().connectionMode = CONNECTION_ONLINE;
    }
    // Runs before the fixture's members are destroyed, so the library lets go of the clock
    // callbacks while m_clock still exists.
    void TearDown() override {
        Shell().connectionMode = CONNECTION_NONE;
        SetUsbLinkLoader(nullptr);
        QelUsbSetClock(nullptr, nullptr, nullptr);
        unsetenv("QEL_USB_EMULATOR");
    }

    std::string m_socket;
    CScopedFakeClock m_clock;
    CRecordingUi m_ui;
};

TEST_F(EmulatorProgram, AdaptersComeAndGoOnItsCommands) {
    CEmulatorProcess program;
    ASSERT_TRUE(program.Start({QEL_EMULATOR_PROGRAM, "--socket", m_socket, "--model", "Vireo",
                               "--adapter", "prog/0", "--serial", "77"}));
    ASSERT_EQ(program.ReadLine(), "listening on " + m_socket);
    program.Send("list");
    ASSERT_EQ(program.ReadLine(), "prog/0 serial 77");

    CComPort port;
    ASSERT_EQ(port.LoadUsbDll(), 1);
    ASSERT_EQ(port.IsUsbAvailable(), 1);
    port.SetPortClass(PORT_USB);
    IUsbLink& usb = *port.GetUsbLink();
    ASSERT_EQ(usb.GetQtyOfProgrammers(), 1);
    EXPECT_STREQ(USB_GetPortName(0), "prog/0");
    ASSERT_EQ(usb.Open(), 1);
    EXPECT_EQ(port.GetUsbAdapterSerial(), 77);
    std::string reply;
    ASSERT_EQ(port.SendCommand("D", &reply), 1);
    EXPECT_EQ(reply, "YVireo\r\n");

    program.Send("unplug");
    ASSERT_EQ(program.ReadLine(), "unplugged prog/0");
    // The count falls to 0 and the open index to -1 without a close from the host; CloseAdapter
    // below still comes before the next Open.
    EXPECT_EQ(usb.GetQtyOfProgrammers(), 0);
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
    EXPECT_EQ(port.PutS("D\r"), kPutFailed);
    usb.CloseAdapter();

    program.Send("plug prog/1 78");
    ASSERT_EQ(program.ReadLine(), "plugged prog/1");
    EXPECT_EQ(usb.GetQtyOfProgrammers(), 1);
    EXPECT_STREQ(USB_GetPortName(0), "prog/1");
    ASSERT_EQ(usb.Open(), 1);
    EXPECT_EQ(port.GetUsbAdapterSerial(), 78);

    program.Send("quit");
    EXPECT_EQ(program.Wait(), 0);
    // The program took its adapters with it.
    EXPECT_TRUE(UsbFixture::WaitFor([&] { return usb.GetQtyOfProgrammers() == 0; }));
    EXPECT_EQ(port.PutS("D\r"), kPutFailed);
}

TEST_F(EmulatorProgram, SeveralAdaptersEachWithItsModelDevicesAndFaults) {
    const std::string folder = MakeTestFolder("devices");
    // The first record holds 4 bytes for address 0x0010: 12 34 56 78. Its bytes before the
    // checksum add up to 0x128, and D8 brings the low byte to zero. The upload below reads those
    // same 4 bytes from 0x10.
    WriteFileText(folder + "a.hex", ":0400100012345678D8\r\n:00000001FF\r\n");
    CEmulatorProcess program;
    ASSERT_TRUE(program.Start({QEL_EMULATOR_PROGRAM, "--socket", m_socket, "--speed", "realistic",
                               "--model", "Vireo", "--adapter", "v", "--load",
                               "0:" + folder + "a.hex", "--model", "Halcyon20", "--adapter", "h",
                               "--fault", "2:erase", "--dump", "0:" + folder + "h0.hex"}));
    ASSERT_EQ(program.ReadLine(), "listening on " + m_socket);
    program.Send("sockets h");
    EXPECT_EQ(program.ReadLine(), "h: Halcyon20, serial 2, speed realistic, type none");
    // A blank device reads 0xFF throughout, so the checksum is 524288 * 255 = 0x07F80000.
    EXPECT_EQ(program.ReadLine(), "  socket 0: blank, 524288 bytes, checksum 07F80000");
    program.ReadLine();
    EXPECT_EQ(program.ReadLine(),
              "  socket 2: blank, 524288 bytes, checksum 07F80000, fails to erase");
    // Skips the remaining sockets up to the copy socket line, so that the next ReadLine meets the
    // answer to the next command. An empty line, as after silence, fails the test instead of
    // looping forever.
    for (std::string line; line.rfind("  copy socket:", 0) != 0;)
        ASSERT_FALSE((line = program.ReadLine()).empty());

    CComPort port;
    ASSERT_EQ(port.LoadUsbDll(), 1);
    port.SetPortClass(PORT_USB);
    IUsbLink& usb = *port.GetUsbLink();
    ASSERT_EQ(usb.GetQtyOfProgrammers(), 2);
    ASSERT_EQ(usb.Open(), 1);
    CHostProt prot;
    prot.AttachPort(&port);
    std::string identity;
    ASSERT_EQ(prot.GetIdent(identity), 1);
    EXPECT_EQ(identity, "Vireo");
    // The device the file was loaded into; the type is one of the device database's.
    ASSERT_EQ(prot.SetDeviceType(0x1512), 1);
    uint8_t back[4] = {};
    int result = -1;
    prot.InitTransfer(4);
    ASSERT_EQ(prot.Upload(0x10, 4, back, nullptr, result, false, false), 1);
    EXPECT_EQ(result, XFER_OK);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
    // The refused type puts up the one error message that the last line of this test expects.
    EXPECT_EQ(prot.SetDeviceType(0x4242), 0);

    // The next adapter once the first is gone.
    usb.CloseAdapter();
    program.Send("unplug v");
    ASSERT_EQ(program.ReadLine(), "unplugged v");
    ASSERT_EQ(usb.Open(), 1);
    ASSERT_EQ(prot.GetIdent(identity), 1);
    EXPECT_EQ(identity, "Halcyon20");
    program.Send("quit");
    // The dump is written on quit and announced before the program ends.
    EXPECT_EQ(program.ReadLine(), "dumped " + folder + "h0.hex");
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(ReadFileText(folder + "h0.hex").substr(0, 1), ":");
    EXPECT_TRUE(m_ui.Errors() == std::vector<std::string>{LoadString(IDS_TYPE_NOT_ACCEPTED)});
}

TEST_F(EmulatorProgram, TheUnplugFaultFromTheCommandLine) {
    CEmulatorProcess program;
    ASSERT_TRUE(program.Start(
        {QEL_EMULATOR_PROGRAM, "--socket", m_socket, "--adapter", "u", "--fault", "unplug=1"}));
    ASSERT_EQ(program.ReadLine(), "listening on " + m_socket);
    CComPort port;
    ASSERT_EQ(port.LoadUsbDll(), 1);
    port.SetPortClass(PORT_USB);
    IUsbLink& usb = *port.GetUsbLink();
    ASSERT_EQ(usb.Open(), 1);
    CHostProt prot;
    prot.AttachPort(&port);
    const std::vector<uint8_t> data(1024, 0x5A);
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0, 1024, result, false), 1);
    // With unplug=1 the adapter vanishes during this 1024-byte download, so the call reports
    // failure.
    EXPECT_EQ(prot.SendData(data.data(), 1024, nullptr, result, false), 0);
    EXPECT_TRUE(UsbFixture::WaitFor([&] { return usb.GetQtyOfProgrammers() == 0; }));
    program.Send("list");
    // No adapter is left, so list prints nothing and the next line read answers plug. Without
    // arguments plug brings back the adapter named u.
    program.Send("plug");
    EXPECT_EQ(program.ReadLine(), "plugged u");
    program.Send("quit");
    EXPECT_EQ(program.Wait(), 0);
}

TEST_F(EmulatorProgram, RefusesToStartWithoutASocket) {
    // SetUp has set the variable and the child inherits this environment, so it must go for the
    // program to have no socket at all.
    unsetenv("QEL_USB_EMULATOR");
    CEmulatorProcess program;
    ASSERT_TRUE(program.Start({QEL_EMULATOR_PROGRAM, "--model", "Vireo"}));
    EXPECT_EQ(program.Wait(), 2);
}

TEST_F(EmulatorProgram, RefusesToStartWithAFileItCannotLoad) {
    CEmulatorProcess program;
    ASSERT_TRUE(program.Start(
        {QEL_EMULATOR_PROGRAM, "--socket", m_socket, "--load", "0:/no/such/file.hex"}));
    EXPECT_EQ(program.Wait(), 2);
}

} // namespace
