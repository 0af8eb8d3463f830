// The Vireo's own device operations end to end, through the port object to the emulated
// programmer: a long read, reads closing windows, erase, two verify voltages, demo mode and the
// last report, on an 8-bit and a 16-bit EPROM, a flash device, a GAL (JEDEC) and a CPLD (POF)
// of the sample database; and what a read, a fuse read and a compare of the Vireo show beyond
// the cases every family shares in FamilyOperationsTest.

#include "buffer/FileDefaults.h"
#include "buffer/ObjFileRead.h"
#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/Version.h"
#include "tests/controllers/FamilyOperationsTest.h"

namespace family_operations {

// The PC's checksum of the buffer with its CRC line, and the first steps of every body, one
// read request and the programmer back to idle.
template <>
void OperationsTest<VireoOperations>::CheckMemoryRead(const Outcome& read, CObjFile& buffer,
                                                      const Lines& sent) {
    int method = 0;
    EXPECT_EQ(read.report.checksumText, Format("C/S = %04X", Model().CalcChecksum(buffer, method)));
    EXPECT_EQ(read.report.crcText, Format("CRC = %04X", Model().CalcCrc16(buffer)));
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 4), (Lines{"HK", "HW0000", "HG", "HD00"}));
    EXPECT_EQ(CountLines(sent, "FXR"), 1u);
    EXPECT_EQ(sent.back(), "HL");
}

// A JEDEC map, or a POF with the Vireo's creator text and the device's name.
template <>
void OperationsTest<VireoOperations>::CheckFuseRead(const SampleDevice& device, CObjFile& buffer) {
    const std::string date = "Tue Mar 05 09:04:07 2024";
    if (device.code == kGal.code) {
        EXPECT_EQ(buffer.GetBaseFormat(), FORMAT_JEDEC);
        EXPECT_STREQ(buffer.GetDescription(),
                     ("JEDEC Fuse map of LAT GAL16V8\r\nCreated by KVX Electronics Programmer "
                      "Model Vireo\r\nDate/time: " +
                      date + "\r\n")
                         .c_str());
        EXPECT_EQ(buffer.GetHighAddress(), Size() - 1);
        return;
    }
    EXPECT_EQ(buffer.GetFormat(), FORMAT_POF_17);
    const uint16_t version = GetProgramVersion();
    const std::string creator =
        Format("Programmer Model Vireo. Version %d.%02d\r\nCreated: ", version >> 8,
               version & 0xFF) +
        date;
    EXPECT_STREQ(buffer.GetCreatorText(), creator.c_str());
    EXPECT_STREQ(buffer.GetDeviceNameText(), "EPM7032");
    EXPECT_EQ(std::string(buffer.GetDescription()),
              creator + "\r\nEPM7032\r\n" + buffer.GetCommentText());
    EXPECT_EQ(buffer.GetHighAddress(), (Size() + 7) / 8 - 1);
    EXPECT_EQ(buffer.GetMask()[0x10000 - 1], 0xFF);
}

// The compare ends with the programmer back at its idle step.
template <> void OperationsTest<VireoOperations>::CheckCompared(CObjDoc*, const Lines& sent) {
    EXPECT_EQ(sent.back(), "HI");
}

// The Vireo's blank check asks for no particular lines.
template <>
void OperationsTest<VireoOperations>::CheckBlankCheckLines(const SampleDevice&, const Lines&) {}

// The fuse checksum of the device equals the checksum of its fuse map read.
template <>
void OperationsTest<VireoOperations>::CheckFuseChecksum(const Outcome& sum, CObjDoc* read) {
    EXPECT_EQ(sum.report.checksumText, Format("C/S = %04X", read->GetObjFile().GetFuseChecksum()));
}

// The verify ran at the nominal voltage.
template <>
void OperationsTest<VireoOperations>::CheckVerifyPassed(const SampleDevice&, const Outcome&,
                                                        CObjDoc*, const Lines& sent) {
    EXPECT_TRUE(HasLine(sent, "HD13"));
}

} // namespace family_operations

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// The text of a socket result: its string-table entry and the value in its form.
std::string SocketText(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

class VireoOperationsTest : public VireoDeviceFixture {};

// ---- Read ----------------------------------------------------------------------------------

TEST_F(VireoOperationsTest, ALongRangeIsReadInSeveralRequests) {
    Use({"27C020", 0x1020, false});
    const size_t mark = Mark();
    const auto read = harness->Run([&] { return Ctrl().ReadDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(read));
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "FXR00040002000000000000"));
    EXPECT_TRUE(HasLine(lines, "FXR00040002000000020000"));
}

TEST_F(VireoOperationsTest, ReadsCloseOpenWindowsWhenTheSettingsSaySo) {
    Use(kEprom8);
    harness->OpenImage(Bytes(16, 1));
    const auto keep = harness->Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_EQ(Docs().documents.size(), 2u);
    {
        CRegistryKey key;
        ASSERT_EQ(key.Open("File Parameters"), 0);
        key.SetDword("ReadAutoClose", 1);
    }
    FileDefaults().LoadSettings();
    const auto close = harness->Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_TRUE(CVireoHarness::Passed(close));
    EXPECT_EQ(Docs().closeAllAsked, std::vector<bool>{false});
    EXPECT_EQ(Docs().documents.size(), 1u);
    FileDefaults().SetReadAutoClose(0);
}

TEST_F(VireoOperationsTest, TheDateOfAReadIsInTheCLocaleWithTwoDigitDays) {
    EXPECT_EQ(CVireoCtrl::ReadDateText(CVireoHarness::kReadTime), "Tue Mar 05 09:04:07 2024");
    EXPECT_EQ(CVireoCtrl::ReadDateText(0), "Thu Jan 01 00:00:00 1970");
    EXPECT_EQ(CVireoCtrl::ReadDateText(1735689599), "Tue Dec 31 23:59:59 2024");
}

// ---- Erase ---------------------------------------------------------------------------------

TEST_F(VireoOperationsTest, EraseClearsErasableDevicesAndChecksTheResult) {
    const struct {
        SampleDevice device;
        std::vector<std::string> errors;
        uint32_t text; // socket 0 after the erase; 0: no report
    } cases[] = {
        {kEprom8, {LoadString(IDS_CTRL_NOT_AVAILABLE)}, 0}, // not erasable
        {kEprom16, {LoadString(IDS_CTRL_NOT_AVAILABLE)}, 0},
        {kFlash, {}, IDS_CELL_BLANK},
        {kPof, {}, IDS_CELL_OK},
        // The emulated chip erases to 0xFF: every fuse of the GAL's map set, a blank device.
        {kGal, {}, IDS_CELL_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.name);
        Use(c.device);
        Chip().Fill(0, Bytes(64, 0x00));
        const auto erase = harness->Run([&] { return Ctrl().EraseDevice(); });
        EXPECT_EQ(erase.errors, c.errors);
        if (!c.text) {
            EXPECT_FALSE(erase.reported);
            continue;
        }
        EXPECT_EQ(erase.report.titleId, IDS_TITLE_ERASE);
        EXPECT_EQ(erase.report.sockets[0].text, SocketText(c.text));
        EXPECT_EQ(erase.report.overall, 1);
        EXPECT_EQ(Chip().Get(0), 0xFF);
    }
}

// ---- Verify and compare --------------------------------------------------------------------

TEST_F(VireoOperationsTest, TwoVerifyVoltagesMakeTwoPassesAndAMismatchEndsThem) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        key.SetDword("VfyHigh", 525);
        key.SetDword("VfyLow", 475);
    }
    Use(kEprom8);
    const Bytes pattern = TestPattern(Size(), 6);
    Chip().Fill(0, pattern);
    harness->OpenImage(pattern);
    size_t mark = Mark();
    const auto both = harness->Run([&] { return Ctrl().VerifyDevice(0); });
    EXPECT_TRUE(CVireoHarness::Passed(both));
    Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HD10"));
    EXPECT_TRUE(HasLine(lines, "HD11"));
    EXPECT_EQ(both.report.logIds[0], IDS_STEP_VERIFY_HIGH);

    Chip().Fill(0x10, {static_cast<uint8_t>(~pattern[0x10])});
    mark = Mark();
    const auto high = harness->Run([&] { return Ctrl().VerifyDevice(0); });
    EXPECT_EQ(high.report.sockets[0].text, SocketText(IDS_CELL_VERIFY_HIGH_FAIL_AT, "00000010"));
    lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HU0001008800000010"));
    EXPECT_FALSE(HasLine(lines, "HD11")); // the second pass did not run
}

TEST_F(VireoOperationsTest, DemoModeRunsWithoutAProgrammerAndOffLineOnlyBeeps) {
    Shell().connectionMode = CONNECTION_DEMO;
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_DEMO);
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kEprom8.code, 0), 1);
    const size_t mark = Mark();
    const auto read = harness->Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
    ASSERT_NE(Docs().active, nullptr);
    // The simulated programmer's blocks count up from 0.
    EXPECT_EQ(Docs().active->GetObjFile().GetByte(0x103), 3);
    const auto blank = harness->Run([&] { return Ctrl().BlankCheck(); });
    EXPECT_TRUE(CVireoHarness::Passed(blank));
    EXPECT_EQ(blank.report.sockets[0].text, SocketText(IDS_CELL_BLANK));
    EXPECT_TRUE(Since(mark).empty());

    Shell().connectionMode = CONNECTION_OFFLINE;
    Ui().beeps.clear();
    const auto offLine = harness->Run([&] { return Ctrl().ReadDevice(); });
    EXPECT_EQ(offLine.ran, 0);
    EXPECT_FALSE(offLine.reported);
    EXPECT_TRUE(offLine.errors.empty());
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
}

TEST_F(VireoOperationsTest, TheLastReportShowsWhatTheProgrammerLastReported) {
    Use(kEprom8);
    Chip().Fill(0, TestPattern(Size(), 9));
    const auto sum = harness->Run([&] { return Ctrl().Checksum(); });
    ASSERT_TRUE(CVireoHarness::Passed(sum));
    const size_t mark = Mark();
    const auto last = harness->Run([&] { return Ctrl().ShowLastReport(); });
    EXPECT_EQ(last.report.titleId, IDS_TITLE_CHECKSUM);
    EXPECT_EQ(last.report.sockets[0].text, sum.report.sockets[0].text);
    EXPECT_TRUE(Since(mark).empty());
}

} // namespace
