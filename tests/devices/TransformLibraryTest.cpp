/*
 * Checks how a transform number and a record type are turned into a record body read from the
 * transform files. Tests write file images, ask for a number and look at three outcomes: found, no
 * such record, or failed with one message. A failed lookup names the file at fault, while a
 * missing record is silent. Numbers too high for the first file lead to continuation files, chosen
 * by a list of highest numbers in the first file. The E map file goes through a similar lookup
 * with its own version number and no continuation.
 */
#include "devices/TransformLibrary.h"
#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/StringTable.h"
#include "tests/devices/XformTestFiles.h"
#include "tests/support/ScopedFileFailures.h"

namespace {

using Lib = CTransformFileWriter;

XformEntryImage OneRecord(uint16_t type, std::vector<uint8_t> body) {
    return {{type, std::move(body)}};
}

class TransformLibraryTest : public XformFilesTest {
protected:
    // Looks up the number and returns the first dword of the found body (a marker).
    XformLookup Find(unsigned number, uint16_t type, uint32_t* marker = nullptr) {
        CXformRecord record;
        XformLookup result = CTransformLibrary::FindTransform(number, type, record);
        // The marker is read only from a found record and is otherwise left as it was. Reading the
        // right value also shows that the record is positioned at the start of its body.
        if (result == XformLookup::Found && marker)
            *marker = record.ReadDword();
        return result;
    }
    static std::vector<uint8_t> Marker(uint32_t value) {
        std::vector<uint8_t> body;
        Lib::PutDword(body, value);
        return body;
    }
};

TEST_F(TransformLibraryTest, FindsTheFirstSubRecordOfTheWantedType) {
    // Two text records with different markers tell the first from the second: the lookup must stop
    // at 33.
    XformEntryImage entry = {{XF_GATHER, Marker(11)}, {XF_TEXT, Marker(33)}, {XF_TEXT, Marker(34)}};
    // The highest number is 3 but only entry 2 has content, so number 3 is valid and empty.
    WriteLibrary({{2, entry}}, 3);
    uint32_t marker = 0;
    EXPECT_EQ(Find(2, XF_TEXT, &marker), XformLookup::Found);
    EXPECT_EQ(marker, 33u);
    EXPECT_EQ(Find(2, XF_GATHER, &marker), XformLookup::Found);
    EXPECT_EQ(marker, 11u);
    // A valid entry without the wanted type is an ordinary answer and shows no message.
    EXPECT_EQ(Find(2, XF_SELECTOR), XformLookup::NoRecord);
    EXPECT_EQ(Find(3, XF_GATHER), XformLookup::NoRecord); // an empty entry
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformLibraryTest, MissingFileNamesItsPath) {
    // Nothing has been written to the data folder, so the open itself fails.
    EXPECT_EQ(Find(1, XF_GATHER), XformLookup::Failed);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0],
              "Can't open file: " + Path("QE4T1.BIN") + " (" + FileErrorText(ENOENT) + ")");
}

// A transform file whose reads fail or end before its size is not one of the wrong version:
// the message names the file and why.
TEST_F(TransformLibraryTest, AFileThatCannotBeReadSaysWhy) {
    const std::vector<uint8_t> file =
        Lib::LibraryFile({{1, OneRecord(XF_GATHER, Marker(1))}}, 2, true);
    WriteFile("QE4T1.BIN", file);
    // EIO makes the read fail with that error; 0 makes the file end early.
    for (const int error : {EIO, 0}) {
        // Offset 0 stops the first read, while 6 lies beyond the version word, so the failure is
        // also met part way into the file.
        for (const off_t at : {off_t{0}, off_t{6}}) {
            SCOPED_TRACE(::testing::Message() << "error " << error << " at " << at);
            ui.boxes.clear();
            CScopedFailingReads failing("QE4T1.BIN", at, error);
            EXPECT_EQ(Find(1, XF_GATHER), XformLookup::Failed);
            EXPECT_EQ(ui.Errors(),
                      std::vector<std::string>{
                          LoadString(IDS_CANT_READ_DATA_FILE) + Path("QE4T1.BIN") + " (" +
                          FileErrorText(error ? error : kFileEndedEarly) + ")"});
        }
    }
}

// A transform file written again while it is read is not taken: the message names the file and
// says it changed.
TEST_F(TransformLibraryTest, AFileRewrittenWhileItIsReadSaysSo) {
    const std::vector<uint8_t> file =
        Lib::LibraryFile({{1, OneRecord(XF_GATHER, Marker(1))}}, 2, true);
    WriteFile("QE4T1.BIN", file);
    std::string other(file.begin(), file.end());
    // Only the last byte differs and the size stays the same, so a check of the file size alone
    // would miss the change.
    other.back() ^= 0xFF;
    // The guard must live until Find returns, because the rewrite takes place during that lookup.
    CScopedRewriteWhileRead rewrite("QE4T1.BIN", 6, other);
    EXPECT_EQ(Find(1, XF_GATHER), XformLookup::Failed);
    EXPECT_EQ(ui.Errors(),
              std::vector<std::string>{LoadString(IDS_CANT_READ_DATA_FILE) + Path("QE4T1.BIN") +
                                       " (" + FileErrorText(kFileChanged) + ")"});
}

TEST_F(TransformLibraryTest, BrokenFilesAreIncorrectVersions) {
    std::vector<uint8_t> good = Lib::LibraryFile({{1, OneRecord(XF_GATHER, Marker(1))}}, 2, true);
    auto withVersion = [&](uint16_t v) {
        auto f = good;
        // The version is stored low byte first. A good library has version 3, so 0x0300 is the
        // same number with its bytes swapped.
        f[0] = v & 0xFF;
        f[1] = v >> 8;
        return f;
    };
    auto entryOffsetBeyondEnd = good;
    // Changes the low half of entry 1's offset to 0xFFF0, far beyond this small file.
    entryOffsetBeyondEnd[4] = 0xF0;
    entryOffsetBeyondEnd[5] = 0xFF;
    auto truncatedSubRecords = good;
    // Removing 4 bytes takes off the marker body; the next 6 cut into the table before it.
    truncatedSubRecords.resize(good.size() - 4 - 6); // inside the sub-record table of entry 1
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        unsigned number;
    };
    // The good file ends at number 2 and has no continuation list, so 3 is out of range. Number 0
    // is refused as well, since its slot holds the header and not an entry.
    const Case cases[] = {
        {"version 2", withVersion(2), 1},
        {"version 3 big-endian", withVersion(0x0300), 1},
        {"number beyond highest", good, 3},
        {"number 0 (the header slot)", good, 0},
        {"entry offset beyond the end", entryOffsetBeyondEnd, 1},
        {"sub-record table cut short", truncatedSubRecords, 1},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 3), 1},
        {"empty file", {}, 1},
    };
    // The file is replaced for every case, so each lookup has to read it from disk again.
    for (const Case& c : cases) {
        WriteFile("QE4T1.BIN", c.file);
        ui.boxes.clear();
        EXPECT_EQ(Find(c.number, XF_GATHER), XformLookup::Failed) << c.what;
        ASSERT_EQ(ui.Errors().size(), 1u) << c.what;
        EXPECT_EQ(ui.Errors()[0], "The following file is an incorrect version - try "
                                  "re-installing OSTRAVIX: " +
                                      Path("QE4T1.BIN"))
            << c.what;
    }
}

TEST_F(TransformLibraryTest, ContinuationFilesCountTheDigitUp) {
    // The list means that the first file covers numbers up to 5 and the second those up to 9; 0
    // ends it. Number 7 is above 5 but not above 9, so it is sought in the second file, where it
    // keeps its full number.
    WriteFile("QE4T1.BIN",
              Lib::LibraryFile({{5, OneRecord(XF_GATHER, Marker(105))}}, 5, true, {5, 9, 0}));
    WriteFile("QE4T2.BIN", Lib::LibraryFile({{7, OneRecord(XF_GATHER, Marker(207))}}, 9, false));
    uint32_t marker = 0;
    EXPECT_EQ(Find(7, XF_GATHER, &marker), XformLookup::Found);
    EXPECT_EQ(marker, 207u);
    // A lookup in the second file must not affect a later one in the first.
    EXPECT_EQ(Find(5, XF_GATHER, &marker), XformLookup::Found);
    EXPECT_EQ(marker, 105u);
    EXPECT_TRUE(ui.boxes.empty());

    EXPECT_EQ(Find(12, XF_GATHER), XformLookup::Failed); // the list ends before 12
    // No file covers 12, so the message names the file that holds the list.
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find(Path("QE4T1.BIN")), std::string::npos);
}

TEST_F(TransformLibraryTest, MissingOrBadContinuationFile) {
    // With limits 2, 4 and 6, number 5 belongs to the third file and number 3 to the second.
    WriteFile("QE4T1.BIN", Lib::LibraryFile({}, 2, true, {2, 4, 6, 0}));
    WriteFile("QE4T2.BIN", Lib::LibraryFile({}, 4, false));
    auto bad = Lib::LibraryFile({}, 6, false);
    // Continuation files must carry the library version too; 4 is refused.
    bad[0] = 4;
    WriteFile("QE4T3.BIN", bad);
    EXPECT_EQ(Find(5, XF_GATHER), XformLookup::Failed);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("incorrect version"), std::string::npos);
    EXPECT_NE(ui.Errors()[0].find(Path("QE4T3.BIN")), std::string::npos);

    // Now the second file is the one needed. The message must name it, not the third, which is
    // still bad but is not reached for number 3.
    std::remove(Path("QE4T2.BIN").c_str());
    ui.boxes.clear();
    EXPECT_EQ(Find(3, XF_GATHER), XformLookup::Failed);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0],
              "Can't open file: " + Path("QE4T2.BIN") + " (" + FileErrorText(ENOENT) + ")");
}

TEST_F(TransformLibraryTest, ContinuationListPastTheLastNameableFileIsRefused) {
    // Ten files would need a digit past 9.
    WriteFile("QE4T1.BIN", Lib::LibraryFile({}, 1, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // Number 10 is above the ninth limit and so falls to a tenth file, for which there is no name.
    EXPECT_EQ(Find(10, XF_GATHER), XformLookup::Failed);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("incorrect version"), std::string::npos);
    EXPECT_EQ(CTransformLibrary::ContinuationName(2), "QE4T2.BIN");
    EXPECT_EQ(CTransformLibrary::ContinuationName(9), "QE4T9.BIN");
    EXPECT_EQ(CTransformLibrary::ContinuationName(10), "");
}

TEST_F(TransformLibraryTest, EMapFileHasVersionZeroAndNoContinuation) {
    WriteEMaps({{3, OneRecord(XF_E_GATHER, Marker(77))}}, 3);
    CXformRecord record;
    ASSERT_EQ(CTransformLibrary::FindEMap(3, XF_E_GATHER, record), XformLookup::Found);
    EXPECT_EQ(record.ReadDword(), 77u);
    CXformRecord beyond;
    // A number above the highest fails at once, as there is no further file to try.
    EXPECT_EQ(CTransformLibrary::FindEMap(4, XF_E_GATHER, beyond), XformLookup::Failed);
    auto wrong = CTransformFileWriter::EMapFile({}, 3);
    // Version 3 is right for the library but wrong here, where 0 is expected.
    wrong[0] = 3;
    WriteFile("QE4E.BIN", wrong);
    CXformRecord again;
    EXPECT_EQ(CTransformLibrary::FindEMap(3, XF_E_GATHER, again), XformLookup::Failed);
    // One message for the number out of range and one for the version; the successful lookup added
    // none.
    EXPECT_EQ(ui.Errors().size(), 2u);
}

} // namespace
