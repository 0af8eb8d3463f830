// The port object reaching the programmer emulator through the real usb library: bound by
// name, opened with the handshake, commands, escaped and checksummed blocks, the reader
// thread, and adapters unplugged in the middle of a transfer.

#include "link/ComPort.h"
#include "link/LinkMessages.h"
#include "link/UsbLibraryLink.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/PortOverUsbFixture.h"
#include "usb/UsbExports.h"

#include <cstdio>
#include <filesystem>

namespace {

using PortOverUsb = PortOverUsbFixture;

// Connect already checks each step of loading and opening; what remains is that version and serial
// number come through the bound functions unchanged and that no message box appeared.
TEST_F(PortOverUsb, BindsTheLibraryAndOpensTheAdapter) {
    Connect();
    EXPECT_EQ(m_port->GetUsbLink()->DllGetVersion(), 0x0101);
    EXPECT_EQ(m_port->GetUsbAdapterSerial(), static_cast<int>(kAdapterSerial));
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(PortOverUsb, CommandsAndRepliesTravelThroughTheLibrary) {
    Connect();
    std::string reply;
    // The command is passed without a carriage return, while the reply keeps its line end.
    ASSERT_EQ(m_port->SendCommand("D", &reply), 1);
    EXPECT_EQ(reply, "YGarnet\r\n");
    ASSERT_EQ(m_port->SendCommand("T1234", &reply), 1);
    EXPECT_EQ(reply, "Y\r\n");
}

TEST_F(PortOverUsb, ABlockGoesDownEscapedWithItsChecksum) {
    Connect();
    std::string reply;
    ASSERT_EQ(m_port->SendCommand("T1234", &reply), 1);
    std::vector<uint8_t> block = Block();
    // The header is FP000100000100, whose size and address bytes add 1 each. The block sums to
    // 0x7EB1, so the checksum line sent is B3.
    EXPECT_EQ(Download(block, 0x100), "Y\r\n");
    // The port's checksum is the unsigned sum of the block sent.
    uint32_t sum = 0;
    for (uint8_t b : block)
        sum += b;
    EXPECT_EQ(m_port->GetChecksum(), sum);
    m_adapter->With([&](CProgrammerEmulator& emulator) {
        // Looking at the chip itself shows that the address was used and the escapes were removed:
        // block[0] is 0x9B and must be stored once, with the next byte right behind it.
        for (size_t i = 0; i < block.size(); ++i)
            ASSERT_EQ(emulator.Chip(0).Get(0x100 + static_cast<uint32_t>(i)), block[i]) << i;
    });
}

TEST_F(PortOverUsb, ABlockComesUpThroughTheReaderThreadWithItsChecksum) {
    Connect();
    std::vector<uint8_t> block = Block();
    std::string reply;
    ASSERT_EQ(m_port->SendCommand("T1234", &reply), 1);
    ASSERT_EQ(Download(block, 0), "Y\r\n");

    // The reader runs before the read command goes out, so the echo, the block and the checksum
    // line can all come in through it.
    ASSERT_EQ(m_port->SetBackgroundReading(1), 1);
    ASSERT_EQ(m_port->PutS("FR000100000000\r"), kPutOk);
    std::string echo;
    // The echo is '=' and the twelve digits. Reading stops at exactly 13 characters, because the
    // next byte already belongs to the block.
    ASSERT_TRUE(WaitFor([&] {
        int c = m_port->GetC();
        if (c >= 0)
            echo.push_back(static_cast<char>(c));
        return echo.size() == 13;
    }));
    EXPECT_EQ(echo, "=000100000000");
    m_port->ClearChecksum();
    std::vector<uint8_t> received;
    ASSERT_TRUE(WaitFor([&] {
        uint8_t chunk[256];
        // Only the missing bytes are asked for, so the checksum line behind the block is not drawn
        // into it. GetBuf changes the count to what it delivered, which may be 0.
        uint32_t count = static_cast<uint32_t>(block.size() - received.size());
        EXPECT_EQ(m_port->GetBuf(chunk, count), kBufOk);
        received.insert(received.end(), chunk, chunk + count);
        return received.size() == block.size();
    }));
    EXPECT_EQ(m_port->SetBackgroundReading(0), 0);
    EXPECT_EQ(received, block);
    std::string sumLine;
    // The reader is already off; what it left in the buffer can still be read.
    ASSERT_EQ(m_port->ReadLine(sumLine, 16), 1);
    // The programmer sums the echoed header and the data; the port's low byte of the data
    // agrees with it once the header's share is added.
    uint32_t headerSum = 0x01 + 0x00 + 0x00 + 0x00 + 0x00 + 0x00;
    // Worked out for this block: the signed data sum is -79, its low byte 0xB1, and the header
    // adds 1, so the line reads B2.
    EXPECT_EQ(sumLine, Hex2(headerSum + (m_port->GetChecksum() & 0xFF)) + "\r\n");
}

TEST_F(PortOverUsb, UnpluggingInTheMiddleOfADownloadFailsWithTheLinkMessage) {
    Connect();
    std::string reply;
    ASSERT_EQ(m_port->SendCommand("T1234", &reply), 1);
    ASSERT_EQ(m_port->PutS("FP000100000000"), kPutOk);
    std::vector<uint8_t> block = Block();
    uint32_t half = 100;
    // The 100 bytes hold one 0x9B and make 101 on the wire, short of the 128 that cause a write.
    // The loss of the adapter therefore shows only with the rest of the block.
    ASSERT_EQ(m_port->PutBuf(block.data(), half), kBufOk);
    ASSERT_TRUE(m_server->Unplug(kAdapterPath));
    uint32_t rest = 156;
    EXPECT_EQ(m_port->PutBuf(block.data() + 100, rest), kBufFailed);
    // This second failure must not add a second message.
    EXPECT_EQ(m_port->SendCommand("00", &reply), 0);
    // The one message says why.
    EXPECT_EQ(m_ui.Errors(), (std::vector<std::string>{LoadString(IDS_PROGRAMMER_UNPLUGGED)}));
    EXPECT_EQ(m_port->GetUsbAdapterSerial(), 0);
}

TEST_F(PortOverUsb, UnpluggingWhileTheReaderRunsEndsTheUploadWithAnError) {
    Connect();
    std::string reply;
    ASSERT_EQ(m_port->SendCommand("T1234", &reply), 1);
    ASSERT_EQ(m_port->SetBackgroundReading(1), 1);
    ASSERT_TRUE(m_server->Unplug(kAdapterPath));
    // The reader notices the loss in its own time; until then GetBuf may still succeed with no
    // bytes, so the test asks until it fails.
    ASSERT_TRUE(WaitFor([&] {
        uint8_t chunk[256];
        uint32_t count = sizeof chunk;
        return m_port->GetBuf(chunk, count) == kBufFailed;
    }));
    EXPECT_EQ(m_port->SetBackgroundReading(0), 0);
    // A reply that can no longer come ends with the link message instead of a wait.
    EXPECT_EQ(m_port->SendCommand("D", &reply), 0);
    EXPECT_EQ(m_ui.Errors(), (std::vector<std::string>{LoadString(IDS_PROGRAMMER_UNPLUGGED)}));
}

TEST_F(PortOverUsb, GoingOffLineClosesTheAdapter) {
    Connect();
    m_port->GoOffLine();
    EXPECT_EQ(USB_GetIndexOpenAdapter(), -1);
    // The library stays bound after going off line, so the adapter opens again without another
    // load.
    EXPECT_EQ(m_port->GetUsbLink()->Open(), 1);
}

TEST_F(PortOverUsb, AnUnusableLibraryLeavesUsbUnavailableWithoutAMessage) {
    struct Case {
        const char* name;
        std::string folder;
    };
    const Case cases[] = {
        {"missing library", MakeTestFolder("no-library")},
        {"missing export", std::string(QEL_USB_STUB_DIR) + "/stub-noexport"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseLibraryIn(c.folder);
        CComPort port;
        // LoadUsbDll answers 1 even when no library could be bound; only IsUsbAvailable tells the
        // difference. Without a link, output on the USB port class has to fail cleanly.
        EXPECT_EQ(port.LoadUsbDll(), 1);
        EXPECT_EQ(port.IsUsbAvailable(), 0);
        EXPECT_EQ(port.GetUsbLink(), nullptr);
        port.SetPortClass(PORT_USB);
        EXPECT_EQ(port.PutS("D\r"), kPutFailed);
        EXPECT_TRUE(m_ui.boxes.empty());
    }
}

TEST_F(PortOverUsb, AnotherLibraryVersionIsRefusedWithMessage466) {
    UseLibraryIn(std::string(QEL_USB_STUB_DIR) + "/stub-oldversion");
    CComPort port;
    ASSERT_EQ(port.LoadUsbDll(), 1);
    ASSERT_EQ(port.IsUsbAvailable(), 1);
    // This library binds like the right one, so only the version check stops it. The check belongs
    // between loading and opening, as in Connect.
    EXPECT_EQ(CheckUsbDllVersion(*port.GetUsbLink()), 0);
    EXPECT_EQ(m_ui.Errors(), (std::vector<std::string>{LoadString(IDS_USB_WRONG_VERSION)}));
}

TEST_F(PortOverUsb, TheDefaultFoldersAreBesideTheExecutable) {
    std::vector<std::string> folders = CUsbLibraryLink::DefaultFolders();
    ASSERT_EQ(folders.size(), 2u);
    // On Linux /proc/self/exe links to the running program. A program /x/bin/test gives /x/lib
    // first and /x/bin second.
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(folders[0], std::filesystem::path(exe).parent_path().string() + "/lib");
    EXPECT_EQ(folders[1], exe);
}

} // namespace
