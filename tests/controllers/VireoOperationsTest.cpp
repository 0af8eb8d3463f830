// The Vireo's own device operations end to end, through the port object to the emulated
// programmer: read, erase, two verify voltages, compare, demo mode and the last report, on an
// 8-bit and a 16-bit EPROM, a flash device, a GAL (JEDEC) and a CPLD (POF) of the sample
// database. What every family shares is in FamilyOperationsTest.

#include "buffer/FileDefaults.h"
#include "buffer/ObjFileRead.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/Version.h"
#include "tests/controllers/FamilyOperationsTest.h"

namespace family_operations {

// The Vireo's blank check asks for no particular lines.
template <>
void OperationsTest<VireoOperations>::CheckBlankCheckLines(const VireoDevice&, const Lines&) {}

// The fuse checksum of the device equals the checksum of its fuse map read.
template <>
void OperationsTest<VireoOperations>::CheckFuseChecksum(const Outcome& sum, CObjDoc* read) {
    EXPECT_EQ(sum.report.checksumText,
              Format("C/S = %04X", read->GetObjFile().GetFuseChecksum()));
}

// The verify ran at the nominal voltage.
template <>
void OperationsTest<VireoOperations>::CheckVerifyPassed(const VireoDevice&, const Outcome&,
                                                        CObjDoc*, const Lines& sent) {
    EXPECT_TRUE(HasLine(sent, "HD13"));
}

} // namespace family_operations

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Device = VireoDevice;

// The text of a socket result: its string-table entry and the value in its form.
std::string SocketText(uint32_t id, const std::string& value = {}) {
    return LoadString(id) + value;
}

class VireoOperationsTest : public VireoDeviceFixture {};

// ---- Read ----------------------------------------------------------------------------------

TEST_F(VireoOperationsTest, AMemoryDeviceIsReadIntoANewWindow) {
    for (const Device& device : {kEprom8, kEprom16, kFlash}) {
        SCOPED_TRACE(device.name);
        Use(device);
        const Bytes pattern = TestPattern(Size(), device.code);
        Chip().Fill(0, pattern);
        const size_t mark = Mark();
        const auto read = harness->Run([&] { return Ctrl().ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        EXPECT_EQ(read.report.titleId, 1305u);
        EXPECT_EQ(read.report.sockets[0].text, SocketText(1153));
        ASSERT_EQ(Docs().creations.size(), 1u);
        EXPECT_EQ(Docs().creations[0].set, false);
        EXPECT_EQ(Docs().creations[0].size, Size());
        CObjDoc* doc = Docs().active;
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(Ctrl().GetCurrentDocument(), doc);
        EXPECT_TRUE(doc->IsModified());
        CObjFile& buffer = doc->GetObjFile();
        EXPECT_EQ(buffer.GetHighAddress(), Size() - 1);
        bool same = true;
        for (uint32_t a = 0; a < Size() && same; ++a) {
            int defined = 0;
            same = buffer.GetByte(a, &defined) == pattern[a] && defined;
        }
        EXPECT_TRUE(same);
        // The PC's checksum of the buffer, with its CRC line.
        int method = 0;
        EXPECT_EQ(read.report.checksumText,
                  Format("C/S = %04X", Model().CalcChecksum(buffer, method)));
        EXPECT_EQ(read.report.crcText, Format("CRC = %04X", Model().CalcCrc16(buffer)));
        const Lines lines = Since(mark);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"HK", "HW0000", "HG", "HD00"}));
        EXPECT_EQ(CountLines(lines, "FXR"), 1u);
        EXPECT_EQ(lines.back(), "HL");
    }
}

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

TEST_F(VireoOperationsTest, AFuseDeviceIsReadAsAFuseMapWithItsTexts) {
    for (const Device& device : {kGal, kPof}) {
        SCOPED_TRACE(device.name);
        Use(device);
        Bytes fuses((Size() + 7) / 8);
        const Bytes random = TestPattern(fuses.size(), 7);
        std::copy(random.begin(), random.end(), fuses.begin());
        if (Size() % 8)
            fuses.back() &= static_cast<uint8_t>((1u << (Size() % 8)) - 1);
        Chip().Fill(0, DeviceBytesOf(fuses));
        const auto read = harness->Run([&] { return Ctrl().ReadDevice(); });
        ASSERT_TRUE(CVireoHarness::Passed(read)) << ::testing::PrintToString(read.errors);
        CObjDoc* doc = Docs().active;
        ASSERT_NE(doc, nullptr);
        CObjFile& buffer = doc->GetObjFile();
        EXPECT_EQ(buffer.GetFuseCount(), Size());
        EXPECT_EQ(buffer.GetEBits(), 0u);
        uint8_t* window = nullptr;
        uint32_t windowSize = 0;
        ASSERT_TRUE(buffer.GetWindow(&window, &windowSize));
        EXPECT_TRUE(std::equal(fuses.begin(), fuses.end(), window));
        // The fuse checksum: every fuse byte added up.
        const uint16_t sum = static_cast<uint16_t>(std::accumulate(fuses.begin(), fuses.end(), 0u));
        EXPECT_EQ(buffer.GetFuseChecksum(), sum);
        EXPECT_EQ(read.report.checksumText, Format("C/S = %04X", sum));
        const std::string date = "Tue Mar 05 09:04:07 2024";
        if (device.code == kGal.code) {
            EXPECT_EQ(buffer.GetBaseFormat(), FORMAT_JEDEC);
            EXPECT_STREQ(buffer.GetDescription(),
                         ("JEDEC Fuse map of LAT GAL16V8\r\nCreated by KVX Electronics Programmer "
                          "Model Vireo\r\nDate/time: " +
                          date + "\r\n")
                             .c_str());
            EXPECT_EQ(buffer.GetHighAddress(), Size() - 1);
        } else {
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
    }
}

TEST_F(VireoOperationsTest, TheDateOfAReadIsInTheCLocaleWithTwoDigitDays) {
    EXPECT_EQ(CVireoCtrl::ReadDateText(CVireoHarness::kReadTime), "Tue Mar 05 09:04:07 2024");
    EXPECT_EQ(CVireoCtrl::ReadDateText(0), "Thu Jan 01 00:00:00 1970");
    EXPECT_EQ(CVireoCtrl::ReadDateText(1735689599), "Tue Dec 31 23:59:59 2024");
}

// ---- Erase ---------------------------------------------------------------------------------

TEST_F(VireoOperationsTest, EraseClearsErasableDevicesAndChecksTheResult) {
    const struct {
        Device device;
        std::vector<std::string> errors;
        uint32_t text; // socket 0 after the erase; 0: no report
    } cases[] = {
        {kEprom8, {LoadString(140)}, 0}, // not erasable
        {kEprom16, {LoadString(140)}, 0},
        {kFlash, {}, 1151},
        {kPof, {}, 1153},
        // The emulated chip erases to 0xFF: every fuse of the GAL's map set, a blank device.
        {kGal, {}, 1153},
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
        EXPECT_EQ(erase.report.titleId, 1304u);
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
    EXPECT_EQ(both.report.logIds[0], 1111u);

    Chip().Fill(0x10, {static_cast<uint8_t>(~pattern[0x10])});
    mark = Mark();
    const auto high = harness->Run([&] { return Ctrl().VerifyDevice(0); });
    EXPECT_EQ(high.report.sockets[0].text, SocketText(1159, "00000010"));
    lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HU0001008800000010"));
    EXPECT_FALSE(HasLine(lines, "HD11")); // the second pass did not run
}

TEST_F(VireoOperationsTest, CompareReadsTheDeviceAndReportsTheDifferences) {
    Use(kEprom8);
    const Bytes pattern = TestPattern(Size(), 8);
    Chip().Fill(0, pattern);
    Bytes file = pattern;
    file[0x100] ^= 0xFF;
    CObjDoc* source = harness->OpenImage(file);
    const size_t mark = Mark();
    const auto compare = harness->Run([&] { return Ctrl().VerifyDevice(1); });
    EXPECT_TRUE(compare.errors.empty());
    // The report closed by itself: the comparison window shows the result.
    EXPECT_EQ(compare.report.bodyResult, 0);
    EXPECT_EQ(Since(mark).back(), "HI");
    EXPECT_TRUE(compare.report.crcText.empty());
    // The device read into a window of its own, compared with the file: one difference.
    ASSERT_EQ(Docs().reports.size(), 1u);
    const std::string& text = Docs().reports[0]->text;
    ASSERT_EQ(Docs().documents.size(), 2u);
    CObjDoc* read = Docs().documents[1].get();
    EXPECT_EQ(read->GetObjFile().GetByte(0x100), pattern[0x100]);
    EXPECT_NE(text.find(source->GetTitle() + " (File) and " + read->GetTitle() + " (Device)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(Format("00000100: %02X %02X\r\n", file[0x100], pattern[0x100])),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("00000101:"), std::string::npos);
    EXPECT_EQ(Docs().reportWindows, 1);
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
    EXPECT_EQ(blank.report.sockets[0].text, SocketText(1151));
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
    EXPECT_EQ(last.report.titleId, 1302u);
    EXPECT_EQ(last.report.sockets[0].text, sum.report.sockets[0].text);
    EXPECT_TRUE(Since(mark).empty());
}

} // namespace
