// The Garnet's own read and check operations end to end, through the port object to an
// emulated GarnetB: a long read, an empty socket, erase, a fuse blank check's last byte,
// checksum verify after other operations, the files it takes and the on-line mode, on an
// 8-bit and a 16-bit EPROM, a flash device and a GAL (JEDEC) of the sample database, with the
// programmer's refusals and the user's abort; and what a read, a fuse read and a compare of
// the Garnet show beyond the cases every family shares in FamilyOperationsTest.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/FamilyOperationsTest.h"

#include <algorithm>
#include <numeric>

namespace family_operations {

// The report names the Garnet; the programmer's checksum over the device, and the transfers
// of the Garnet's short form, with no status asked for.
template <>
void OperationsTest<GarnetOperations>::CheckMemoryRead(const Outcome& read, CObjFile&,
                                                       const Lines& sent) {
    EXPECT_EQ(read.report.model, MODEL_GARNET);
    EXPECT_EQ(read.report.family, FAMILY_GARNET);
    EXPECT_EQ(read.report.checksumText, Format("C/S = %04X", ChipSum()));
    EXPECT_EQ(sent.front(), Format("FR%06X000000", std::min(Size(), 0x20000u)));
    EXPECT_EQ(sent.back(), Format("FC%06X%06X", Size(), Info().BottomAddress));
    // The Garnet keeps no status: the controller asks for none.
    EXPECT_EQ(CountLines(sent, "H"), 0u);
}

// A JEDEC map of the Garnet.
template <>
void OperationsTest<GarnetOperations>::CheckFuseRead(const SampleDevice&, CObjFile& buffer) {
    EXPECT_STREQ(buffer.GetDescription(),
                 "JEDEC Fuse map of LAT GAL16V8\r\nCreated by KVX Electronics Programmer Model "
                 "KVXGarnet\r\nDate/time: Tue Mar 05 09:04:07 2024\r\n");
    EXPECT_EQ(buffer.GetHighAddress(), Size() - 1);
}

// An empty socket: the read window closes and no comparison is made.
template <> void OperationsTest<GarnetOperations>::CheckCompared(CObjDoc* source, const Lines&) {
    Chip().present = false;
    const size_t documents = Docs().documents.size();
    Docs().active = source;
    const Outcome empty = Run([&] { return Ctrl().VerifyDevice(1); });
    EXPECT_EQ(empty.report.bodyResult, 1);
    EXPECT_EQ(Docs().reports.size(), 1u);
    EXPECT_EQ(Docs().documents.size(), documents);
}

template <>
void OperationsTest<GarnetOperations>::CheckBlankCheckLines(const SampleDevice& device,
                                                            const Lines& sent) {
    if (!device.fuse) {
        EXPECT_EQ(sent, Lines{Format("FB%06X%06X", Size(), Info().BottomAddress)});
    }
}

// The byte sum of the fuse map the device holds, in 16 bits.
template <>
void OperationsTest<GarnetOperations>::CheckFuseChecksum(const Outcome& sum, CObjDoc* read) {
    uint8_t* window = nullptr;
    uint32_t windowSize = 0;
    ASSERT_TRUE(read->GetObjFile().GetWindow(&window, &windowSize));
    const uint32_t fuseBytes = (Size() + 7) / 8;
    ASSERT_LE(fuseBytes, windowSize);
    const auto expected = static_cast<uint16_t>(std::accumulate(window, window + fuseBytes, 0u));
    EXPECT_EQ(sum.report.checksumText, Format("C/S = %04X", expected));
}

template <>
void OperationsTest<GarnetOperations>::CheckVerifyPassed(const SampleDevice& device,
                                                         const Outcome& same, CObjDoc* file,
                                                         const Lines&) {
    EXPECT_EQ(same.report.subStatus,
              device.fuse ? "Unsaved File" : file->GetObjFile().GetPathName());
}

} // namespace family_operations

namespace {

std::string SocketText(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

class GarnetOperationsTest : public GarnetDeviceFixture {};

// ---- Read ----------------------------------------------------------------------------------

TEST_F(GarnetOperationsTest, ALongDeviceIsReadInPiecesOf128KiB) {
    GarnetFixture::Use(MODEL_GARNET_B);
    ConnectWith(0x1020); // 27C020, 256 KiB
    const size_t mark = Mark();
    ASSERT_TRUE(CVireoHarness::Passed(Run([&] { return Ctrl().ReadDevice(); })));
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "FR020000000000"));
    EXPECT_TRUE(HasLine(lines, "FR020000020000"));
}

TEST_F(GarnetOperationsTest, AReadOfAnEmptySocketLeavesNoWindow) {
    Use(kEprom8);
    Chip().present = false;
    const Outcome read = Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_TRUE(CVireoHarness::Failed(read));
    EXPECT_EQ(read.report.statusId, IDS_STATUS_NO_DEVICE_IN_SOCKET); // "No device in socket"
    EXPECT_TRUE(Docs().documents.empty());
    EXPECT_EQ(read.report.bodyResult, 1);
}

TEST_F(GarnetOperationsTest, AnAbortedReadNeverPasses) {
    Use(kFlash);
    harness->AbortAfterPolls(0);
    const Outcome read = Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_FALSE(CVireoHarness::Passed(read));
    EXPECT_EQ(read.report.overall, 2);
    EXPECT_EQ(read.report.bodyResult, 1);
}

// ---- Blank check and erase -----------------------------------------------------------------

TEST_F(GarnetOperationsTest, AFuseBlankCheckMasksThePartLastByte) {
    Use(kGal); // 2194 fuses: 274 whole bytes and two fuses of the last
    Bytes fuses = BlankFuses();
    // Fuses beyond the device's count are not looked at.
    fuses.back() = 0x03;
    Chip().Fill(0, DeviceBytesOf(fuses));
    ASSERT_TRUE(CVireoHarness::Passed(Run([&] { return Ctrl().BlankCheck(); })));
    // A fuse of the last part byte: reported at the count less its part.
    fuses.back() = 0x01;
    Chip().Fill(0, DeviceBytesOf(fuses));
    const Outcome last = Run([&] { return Ctrl().BlankCheck(); });
    EXPECT_EQ(last.report.sockets[0].text, SocketText(IDS_CELL_BLANK_FAIL_AT, "2192"));
}

TEST_F(GarnetOperationsTest, EraseSendsTheErasePacketToErasableDevicesOnly) {
    const struct {
        uint16_t code;
        const char* packet; // null: refused before any report
    } cases[] = {
        {0x1256, nullptr},     // an EPROM is not erasable
        {0x2010, "S01000001"}, // a flash device: erase byte 0
        {0x3256, "S01020003"}, // an AT28C256 of special family 2: erase byte 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%04X", c.code));
        GarnetFixture::Use(MODEL_GARNET_B);
        // The programmer knows the devices' special families, which choose its erase byte.
        emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
            {0x1256, 0x1256, "27C256", 0x8000, 0xFF, 0, 0, false},
            {0x2010, 0x2010, "28F010", 0x20000, 0xFF, 0, 0, true},
            {0x3256, 0x3256, "AT28C256", 0x8000, 0xFF, 2, 0, true}}));
        ConnectWith(c.code);
        Chip().Fill(0, Bytes(64, 0x00));
        const size_t mark = Mark();
        const Outcome erase = Run([&] { return Ctrl().EraseDevice(); });
        if (!c.packet) {
            EXPECT_EQ(erase.errors, std::vector<std::string>{LoadString(IDS_CTRL_NOT_AVAILABLE)});
            EXPECT_FALSE(erase.reported);
            continue;
        }
        ASSERT_TRUE(CVireoHarness::Passed(erase)) << ::testing::PrintToString(erase.errors);
        EXPECT_EQ(erase.report.titleId, IDS_TITLE_ERASE);
        EXPECT_EQ(Since(mark), Lines{c.packet});
        EXPECT_EQ(Chip().Get(0), 0xFF);
    }
}

// ---- Checksums -----------------------------------------------------------------------------

TEST_F(GarnetOperationsTest, ChecksumVerifyComparesWhateverOperationCameBefore) {
    // Each operation leaves its own status in the record; the checksum verify still compares.
    const std::function<int(CGarnetCtrl&)> before[] = {
        [](CGarnetCtrl& c) { return c.ReadDevice(); },
        [](CGarnetCtrl& c) { return c.BlankCheck(); },
        [](CGarnetCtrl& c) { return c.VerifyDevice(0); },
    };
    Use(kEprom8);
    Chip().Fill(0, Bytes(Size(), 0xFF));
    harness->OpenImage(Bytes(Size(), 0xFF));
    for (const auto& operation : before) {
        Run([&] { return operation(Ctrl()); });
        const Outcome wrong = Run([&] { return Ctrl().ChecksumVerify(0x1234); });
        EXPECT_TRUE(CVireoHarness::Failed(wrong));
        EXPECT_EQ(wrong.report.sockets[0].colour, 2);
    }
}

// ---- Verify and compare --------------------------------------------------------------------

TEST_F(GarnetOperationsTest, AFileOfTheWrongWidthOrFormatIsRefusedBeforeAnyReport) {
    Use(kEprom16);
    harness->OpenImage(Bytes(16, 0), 0);
    Outcome verify = Run([&] { return Ctrl().VerifyDevice(0); });
    EXPECT_EQ(verify.errors, std::vector<std::string>{LoadString(IDS_CTRL_WIDTH_MISMATCH)});
    EXPECT_FALSE(verify.reported);
    // A device that needs Intel hex takes no file on the Garnet; a memory device no JEDEC map.
    const struct {
        int fileKind, format;
        bool accepted;
    } formats[] = {{FORMAT_DEVICE_MEMORY, FORMAT_BINARY, true},
                   {FORMAT_DEVICE_MEMORY, FORMAT_JEDEC, false},
                   {FORMAT_INTEL_HEX, FORMAT_INTEL_HEX, false},
                   {FORMAT_JEDEC, FORMAT_JEDEC, true}};
    for (const auto& f : formats)
        EXPECT_EQ(Ctrl().AcceptsFormat(f.fileKind, f.format, 0), f.accepted)
            << f.fileKind << " " << f.format;
}

TEST_F(GarnetOperationsTest, EveryCommandNeedsTheOnLineMode) {
    Use(kEprom8);
    harness->OpenImage(Bytes(Size(), 0xFF));
    const std::function<int(CGarnetCtrl&)> commands[] = {
        [](CGarnetCtrl& c) { return c.ReadDevice(); },
        [](CGarnetCtrl& c) { return c.BlankCheck(); },
        [](CGarnetCtrl& c) { return c.Checksum(); },
        [](CGarnetCtrl& c) { return c.ChecksumVerify(0); },
        [](CGarnetCtrl& c) { return c.VerifyDevice(0); },
        [](CGarnetCtrl& c) { return c.ProgramDevice(); },
        [](CGarnetCtrl& c) { return c.AppendProgram(); },
        [](CGarnetCtrl& c) { return c.ManualProgram(); },
    };
    for (int mode : {CONNECTION_DEMO, CONNECTION_OFFLINE}) {
        Shell().connectionMode = mode;
        for (const auto& command : commands) {
            Ui().beeps.clear();
            const size_t mark = Mark();
            const Outcome outcome = Run([&] { return command(Ctrl()); });
            EXPECT_EQ(outcome.ran, 0);
            EXPECT_FALSE(outcome.reported);
            EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
            EXPECT_TRUE(Since(mark).empty());
        }
    }
}

} // namespace
