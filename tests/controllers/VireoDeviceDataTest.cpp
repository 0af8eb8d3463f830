// The Vireo's downloads of device-data records: where each kind goes, the record bracket,
// and the cache of what the programmer holds.

#include "controllers/ControllerMessages.h"
#include "controllers/DeviceDataFile.h"
#include "link/LinkMessages.h"
#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/StringTable.h"
#include "tests/controllers/DeviceDataTestFiles.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/support/ScopedFileFailures.h"

#include <cstdio>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;

// Each test starts on line with no boxes recorded, and with R record 1 already taken as the
// programmer's, since connecting sends it. The tests compare commands by position: Mark() notes
// where the emulator's lines stand and Since() returns what came after.
class VireoDeviceDataTest : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // connection.
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        Ui().boxes.clear();
    }
    std::string RPath() const { return harness->DataPath("QE4R.BIN"); }
    static std::string Msg408(const std::string& path) {
        return LoadString(IDS_CTRL_INCORRECT_VERSION) + path;
    }
};

// The two kinds differ in three ways: the R record has its own transfer kind, HD80 against HDA0,
// another last field in its FXP header, and the HXR bracket around it, which the X record goes
// without.
TEST_F(VireoDeviceDataTest, RecordsGoDownWhereTheirKindSays) {
    const size_t mark = Mark();
    ASSERT_EQ(Ctrl().DownloadRRecord(3), 1);
    ASSERT_EQ(Ctrl().DownloadXRecord(5), 1);
    CDeviceDataFile r, x;
    Bytes r3, x5;
    // The test reads both records from the files itself, so the lengths it expects in the headers
    // follow the files' contents.
    ASSERT_EQ(r.Open(RPath()), CDeviceDataFile::DDF_OK);
    ASSERT_EQ(r.ReadRecord(3, r3), CDeviceDataFile::DDF_OK);
    ASSERT_EQ(x.Open(harness->DataPath("QE4X.BIN")), CDeviceDataFile::DDF_OK);
    ASSERT_EQ(x.ReadRecord(5, x5), CDeviceDataFile::DDF_OK);
    // Exactly large enough: FXP0004 is 7 characters, the length 8, the last field 8, which makes
    // 23 and the closing null.
    char rHeader[24], xHeader[24];
    std::snprintf(rHeader, sizeof rHeader, "FXP0004%08X00001000", unsigned(r3.size()));
    std::snprintf(xHeader, sizeof xHeader, "FXP0004%08X00000000", unsigned(x5.size()));
    // The R record inside its bracket; the programmer took both (the checksum counts every
    // byte sent one at a time).
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"HXR000100", "HD80", rHeader, "HXR000000",
                                                     "HDA0", xHeader}));
    EXPECT_TRUE(Ui().boxes.empty());
    EXPECT_EQ(Ctrl().GetLastRRecord(), 3);
    EXPECT_EQ(Ctrl().GetLastXRecord(), 5);
}

TEST_F(VireoDeviceDataTest, ARecordAlreadyThereIsNotSentAgain) {
    // Connecting sent R record 1.
    ASSERT_EQ(Ctrl().GetLastRRecord(), 1);
    // The cache holds one R record at a time. Record 1 is there from connecting, so it is skipped;
    // 3 is sent and replaces it, so the second 3 is skipped and 1 has to go down again.
    const struct {
        int n;
        bool sent;
    } requests[] = {{1, false}, {3, true}, {3, false}, {1, true}, {1, false}};
    for (const auto& r : requests) {
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().DownloadRRecord(r.n), 1);
        EXPECT_EQ(CountLines(Since(mark), "FXP"), r.sent ? 1u : 0u) << r.n;
        EXPECT_EQ(Ctrl().GetLastRRecord(), r.n);
    }
    // The file is still opened and its header checked: a damaged file shows even then.
    Bytes damaged = ThreeRecords();
    // Record 1 is the one held after the loop, so the request below would send nothing; it must
    // still fail on the changed first byte.
    damaged[0] = 1;
    harness->WriteDataFile("QE4R.BIN", damaged);
    EXPECT_EQ(Ctrl().DownloadRRecord(1), 0);
    EXPECT_EQ(Ui().Errors(), std::vector<std::string>{Msg408(RPath())});
}

TEST_F(VireoDeviceDataTest, ADamagedFileNeverOpensTheBracket) {
    const uint32_t record3 = 3 * CDeviceDataFile::kEntrySize;
    // The first three cases leave the file intact and ask for a number it cannot serve. The last
    // two ask for record 3, which the intact file has, so there the damage alone makes the request
    // fail.
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
        int n;
    } cases[] = {
        {"record 0", [](Bytes&) {}, 0},
        {"above the highest", [](Bytes&) {}, 4},
        {"an absent record", [](Bytes&) {}, 2},
        {"a cut file", [](Bytes& b) { b.resize(b.size() - 10); }, 3},
        {"an offset past the end", [&](Bytes& b) { Put32(b, record3, 0x10000); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ui().boxes.clear();
        Bytes image = ThreeRecords();
        c.damage(image);
        harness->WriteDataFile("QE4R.BIN", image);
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().DownloadRRecord(c.n), 0);
        EXPECT_EQ(Ui().Errors(), std::vector<std::string>{Msg408(RPath())});
        EXPECT_TRUE(Since(mark).empty()); // nothing reached the programmer
    }
    // A file whose reads fail or end before its size is not a damaged one: the message says
    // that it could not be read, and why; nothing reaches the programmer.
    harness->WriteDataFile("QE4R.BIN", ThreeRecords());
    // Error 0 stands for a read that ends early without an error number; the expected message then
    // takes its reason from kFileEndedEarly.
    for (const int error : {EIO, 0}) {
        // One failure strikes at the very start of the file, the other 2 bytes into the entry of
        // record 3, so a failure after a good start is covered too.
        for (const off_t at : {off_t{1}, off_t{3 * CDeviceDataFile::kEntrySize + 2}}) {
            SCOPED_TRACE(::testing::Message() << "error " << error << " at " << at);
            Ui().boxes.clear();
            const size_t mark = Mark();
            CScopedFailingReads failing("QE4R.BIN", at, error);
            EXPECT_EQ(Ctrl().DownloadRRecord(3), 0);
            EXPECT_EQ(Ui().Errors(), std::vector<std::string>{
                                         LoadString(IDS_CANT_READ_DATA_FILE) + RPath() + " (" +
                                         FileErrorText(error ? error : kFileEndedEarly) + ")"});
            EXPECT_TRUE(Since(mark).empty());
        }
    }
    // A file that cannot be opened has a third message of its own, with the system's reason.
    std::remove(RPath().c_str());
    Ui().boxes.clear();
    EXPECT_EQ(Ctrl().DownloadRRecord(3), 0);
    EXPECT_EQ(Ui().Errors(),
              std::vector<std::string>{LoadString(IDS_CTRL_CANT_OPEN_FILE) + RPath() + " (" +
                                       FileErrorText(ENOENT) + ")"});
}

// In every case the bracket is already open when the failure comes, so HXR000000 must still be the
// last line sent.
TEST_F(VireoDeviceDataTest, AFailedDownloadForgetsTheRecordAndClosesTheBracket) {
    const struct {
        const char* name;
        std::function<void(EmulatorFaults&)> fault;
        std::string message;
    } cases[] = {
        {"data changed on the way", [](EmulatorFaults& f) { f.corruptDownload = true; },
         LoadString(IDS_CTRL_FILE_CHECKSUM)},
        {"transfer kind refused",
         [](EmulatorFaults& f) {
             f.refusePrefix = "HD80";
             f.refuseLetter = 'X';
         },
         LoadString(IDS_COMMS_FAILURE_IN) + "HD80"},
        {"download refused",
         [](EmulatorFaults& f) {
             f.refusePrefix = "FXP";
             f.refuseLetter = 'T';
         },
         LoadString(IDS_TYPE_NOT_SET_PROG)},
        {"an answer in the middle of the data",
         [](EmulatorFaults& f) {
             f.earlyReplyAfter = 5;
             f.earlyReplyLetter = 'D';
         },
         LoadString(IDS_DEVICE_ERROR)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the cache back to record 1, so that the 0 expected after the failure is a change.
        ASSERT_EQ(Ctrl().DownloadRRecord(1), 1);
        Ui().boxes.clear();
        // Nothing resets the fault before the retry below, so the test counts on the failed
        // download having used it up.
        c.fault(emulator->Faults());
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().DownloadRRecord(3), 0);
        EXPECT_EQ(Ui().Errors(), std::vector<std::string>{c.message});
        const std::vector<std::string> lines = Since(mark);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "HXR000100");
        EXPECT_EQ(lines.back(), "HXR000000");
        // The programmer's record 1 may be overwritten: it is no longer taken as there.
        EXPECT_EQ(Ctrl().GetLastRRecord(), 0);
        const size_t again = Mark();
        EXPECT_EQ(Ctrl().DownloadRRecord(1), 1);
        // The one FXP line shows that record 1 really went down again; a cache still holding 1
        // would have returned 1 without sending.
        EXPECT_EQ(CountLines(Since(again), "FXP"), 1u);
    }
}

TEST_F(VireoDeviceDataTest, AProgrammerThatFallsSilentIsReportedOnce) {
    emulator->Faults().abortAfterBlocks = 0;
    EXPECT_EQ(Ctrl().DownloadRRecord(3), 0);
    // The link is out of step: no closing bracket is tried into the silence.
    EXPECT_EQ(Ui().Errors(), std::vector<std::string>{LoadString(IDS_FATAL_COMMS)});
    EXPECT_EQ(Ctrl().GetLastRRecord(), 0);
}

TEST_F(VireoDeviceDataTest, ARecordOfOneByteGoesDownAlone) {
    // An image with record 2 alone, one byte long: the shortest data a header can announce, with
    // length field 00000001.
    harness->WriteDataFile("QE4X.BIN", CDeviceDataFile::BuildImage({{2, {0x5C}}}));
    const size_t mark = Mark();
    ASSERT_EQ(Ctrl().DownloadXRecord(2), 1);
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"HDA0", "FXP00040000000100000000"}));
    // Header sum 1 + 4, data 0x5C.
    EXPECT_EQ(emulator->lastChecksumText, "61");
}

TEST_F(VireoDeviceDataTest, DemoModeOpensNoFile) {
    // The mode changes only after SetUp has connected on line, so the cache still holds record 1
    // from that connection.
    Shell().connectionMode = CONNECTION_DEMO;
    // With the file gone, an attempt to open it would show as an error box.
    std::remove(RPath().c_str());
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().DownloadRRecord(5), 1);
    EXPECT_TRUE(Ui().boxes.empty());
    EXPECT_TRUE(Since(mark).empty());
    EXPECT_EQ(Ctrl().GetLastRRecord(), 1); // unchanged
}

} // namespace
