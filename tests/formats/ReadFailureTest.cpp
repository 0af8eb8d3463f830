// A source whose reads fail part way (a failing disk, a network file system that drops), or
// end before the file's size: the load fails with a message naming the file and the error, and
// nothing is saved over the old output; the bytes before the failure are never taken for the
// whole file. A file of no byte at all says so, in every format.

#include "buffer/BufferStrings.h"
#include "buffer/FileIoStrings.h"
#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "formats/FormatTable.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

struct FailureCase {
    const char* name;
    int format;
    // Where in the source the reads fail, from the page starts of the image (binary: the
    // pages themselves), and whether the source ends there instead.
    size_t page;
    size_t inside; // bytes past the page's start
    bool ends;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const std::vector<uint8_t> kImage = TestPattern(0x48000, 51);

class ReadFailureTest : public FormatTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ReadFailureTest, TheLoadFailsWithTheFileAndTheErrorAndNothingIsSaved) {
    const FailureCase& c = GetParam();
    std::vector<size_t> pageStarts;
    std::string text;
    if (c.format == FORMAT_BINARY) {
        text.assign(kImage.begin(), kImage.end());
        for (size_t page = 0; page * 0x10000 < kImage.size(); ++page)
            pageStarts.push_back(page * 0x10000);
    } else {
        text = IntelImage(kImage, &pageStarts);
    }
    ASSERT_LT(c.page, pageStarts.size());
    const std::string out = Path("out.s");
    WriteFileText(out, "the good old output\r\n");

    {
        CFailingSource failing(pageStarts[c.page] + c.inside, c.ends);
        CObjFile& buffer = OpenText(text, c.format, "in.dat");
        EXPECT_FALSE(m_doc->OnSaveDocument(out.c_str()))
            << "range " << buffer.GetLowAddress() << ".." << buffer.GetHighAddress();
    }
    const std::string reason = c.ends ? Text(IDS_FILE_ENDED_EARLY) : std::strerror(EIO);
    const std::vector<std::string> errors = m_ui.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], Text(IDS_CANT_READ_FILE) + Path("in.dat") + " (" + reason + ")");
    EXPECT_EQ(ReadState(), READ_ERROR);
    EXPECT_EQ(ReadFileText(out), "the good old output\r\n");
    EXPECT_FALSE(std::filesystem::exists(Path("out.BAK")));
    EXPECT_FALSE(std::filesystem::exists(Path("out.$QP")));
}

// A binary image is read a page pair at a time, when the pair is needed: a failure past the
// first pair shows when the save reaches it. A record file is parsed whole when it is opened.
INSTANTIATE_TEST_SUITE_P(
    Sources, ReadFailureTest,
    ::testing::Values(FailureCase{"BinaryInTheFirstPage", FORMAT_BINARY, 0, 0x8000, false},
                      FailureCase{"BinaryAtAPagePair", FORMAT_BINARY, 2, 0, false},
                      FailureCase{"BinaryInsideAPage", FORMAT_BINARY, 3, 0x2345, false},
                      FailureCase{"BinaryLastPageCut", FORMAT_BINARY, 4, 0x100, true},
                      FailureCase{"IntelHexAtAPage", FORMAT_INTEL_HEX, 1, 0, false},
                      FailureCase{"IntelHexInsideAPage", FORMAT_INTEL_HEX, 3, 0x7001, false},
                      FailureCase{"IntelHexAtTheFirstRead", FORMAT_INTEL_HEX, 0, 0, false},
                      // A read that meets the end before the file's size (a network file
                      // system whose cached size runs ahead of its data): between records,
                      // inside one, and at the first read.
                      FailureCase{"IntelHexEndsBetweenRecords", FORMAT_INTEL_HEX, 2, 0, true},
                      FailureCase{"IntelHexEndsInsideARecord", FORMAT_INTEL_HEX, 1, 0x1235, true},
                      FailureCase{"IntelHexEndsAtTheFirstRead", FORMAT_INTEL_HEX, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The reads of this file fail for real: the kernel gives EIO for the unmapped start of a
// process's memory, which is a regular file.
TEST_F(FormatTest, AFileWhoseReadsFailIsNotLoaded) {
    OpenPath("/proc/self/mem", FORMAT_INTEL_HEX);
    EXPECT_EQ(ReadState(), READ_ERROR);
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0],
              Text(IDS_CANT_READ_FILE) + "/proc/self/mem (" + std::strerror(EIO) + ")");
}

// A read that fails once is not tried again later in the same parse: bytes after it would come
// from beyond the ones lost.
TEST_F(FormatTest, NoReadFollowsAFailedOne) {
    int reads = 0, readsAfterTheFailure = 0;
    CObjFileRead::SetSourceReadHook([&](int fd, void* data, size_t size) -> ssize_t {
        if (++reads == 2) {
            errno = EIO;
            return -1;
        }
        if (reads > 2)
            ++readsAfterTheFailure;
        return ::read(fd, data, size);
    });
    const std::string text = IntelImage(kImage, nullptr);
    OpenText(text, FORMAT_INTEL_HEX);
    CObjFileRead::SetSourceReadHook({});
    EXPECT_EQ(ReadState(), READ_ERROR);
    EXPECT_EQ(readsAfterTheFailure, 0);
}

// Autoselect's look at the start of the file fails once: the open fails with the file and the
// error, and the file is not taken for a binary image because its extension names no format.
// Read again once its reads work (as after it changed on disk), it is read in the format its
// contents name.
TEST_F(FormatTest, AFailedLookAtTheStartFailsTheOpenUntilTheFileIsReadAgain) {
    const std::vector<uint8_t> data = {0x10, 0x11, 0x12, 0x13};
    {
        COneFailingRead failing(1);
        OpenText(SRecord(1, 0x20, data) + "S9030000FC\r\n", FORMAT_AUTOSELECT, "fw.s19");
    }
    EXPECT_EQ(ReadState(), READ_ERROR);
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{Text(IDS_CANT_READ_FILE) + Path("fw.s19") +
                                                      " (" + std::strerror(EIO) + ")"});
    EXPECT_TRUE(NoneDefined(0, 0x24));

    EXPECT_TRUE(m_doc->ReloadFile());
    EXPECT_EQ(ReadState(), READ_OPEN);
    EXPECT_EQ(m_doc->GetObjFile().GetReader()->GetFormat(), FORMAT_MOTOROLA_HEX);
    EXPECT_EQ(Bytes(0x20, 4), data);
    EXPECT_TRUE(AllDefined(0x20, 4));
    EXPECT_TRUE(NoneDefined(0, 0x20));
    EXPECT_EQ(m_ui.Errors().size(), 1u);
}

// Another program rewrites the file, the same size, while it is read: nothing is saved, also
// when the rewrite set the file's time back and gave it a second name. A record file is read
// whole when it is opened, and that load fails with the file and why. Of a binary image the
// first page pair is read then and the rest as the save needs it: the pages read later would
// come from the new file and those read first from the old, so the save says from where the
// window could not give its bytes, and why; the window keeps the pages it read.
TEST_F(FormatTest, AFileRewrittenWhileItIsReadIsNotLoaded) {
    const std::vector<uint8_t> other = TestPattern(kImage.size(), 52);
    std::vector<size_t> pageStarts;
    const std::string hex = IntelImage(kImage, &pageStarts);
    const std::string otherHex = IntelImage(other, nullptr);
    ASSERT_EQ(hex.size(), otherHex.size());
    const struct {
        int format;
        std::string text;
        std::string rewritten;
        uint64_t at;
        bool hidden;
    } cases[] = {
        {FORMAT_INTEL_HEX, hex, otherHex, pageStarts[2], false},
        {FORMAT_BINARY, std::string(kImage.begin(), kImage.end()),
         std::string(other.begin(), other.end()), 0x20000, false},
        {FORMAT_INTEL_HEX, hex, otherHex, pageStarts[2], true},
        {FORMAT_BINARY, std::string(kImage.begin(), kImage.end()),
         std::string(other.begin(), other.end()), 0x20000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + (c.hidden ? ", its time set back" : ""));
        std::filesystem::remove(Path("in.dat.second"));
        const std::string out = Path("out.s");
        WriteFileText(out, "the good old output\r\n");
        m_ui.boxes.clear();
        {
            CRewrittenSource rewrite(Path("in.dat"), c.at, c.rewritten, c.hidden);
            OpenText(c.text, c.format, "in.dat");
            EXPECT_FALSE(m_doc->OnSaveDocument(out.c_str()));
        }
        ASSERT_FALSE(m_ui.Errors().empty());
        if (c.format == FORMAT_BINARY) {
            EXPECT_EQ(m_ui.Errors().size(), 1u) << ::testing::PrintToString(m_ui.Errors());
            EXPECT_EQ(m_ui.Errors()[0],
                      CObjFile::NotSavedWholeText(0x20000, Text(IDS_VERSION_LOST)));
            EXPECT_EQ(ReadState(), READ_OPEN);
            EXPECT_EQ(Bytes(0, 0x100),
                      std::vector<uint8_t>(kImage.begin(), kImage.begin() + 0x100));
        } else {
            EXPECT_EQ(m_ui.Errors()[0], Text(IDS_CANT_READ_FILE) + Path("in.dat") + " (" +
                                            Text(IDS_FILE_CHANGED_WHILE_READ) + ")");
            EXPECT_EQ(ReadState(), READ_ERROR);
        }
        EXPECT_EQ(ReadFileText(out), "the good old output\r\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out.BAK")));
        EXPECT_FALSE(std::filesystem::exists(Path("out.$QP")));
        // Read again, the file as it now stands loads whole.
        EXPECT_TRUE(m_doc->ReloadFile());
        EXPECT_EQ(Bytes(0x47000, 0x1000), Tail(other, 0x47000));
        EXPECT_EQ(Bytes(0, 0x100), std::vector<uint8_t>(other.begin(), other.begin() + 0x100));
    }
}

} // namespace

namespace {

// An empty file, opened in any format (or found by its name, or looked at for its format),
// says it is empty: not that no record matched, that it ended too soon, or what to try.
TEST_F(FormatTest, AnEmptyFileIsSaidToBeEmptyInEveryFormat) {
    CRecordingUi ui;
    const std::string empty = Text(IDS_INFO_FILE_IS_EMPTY);
    std::vector<std::pair<int, std::string>> opens = {{FORMAT_BY_EXTENSION, "empty.hex"},
                                                      {FORMAT_AUTOSELECT, "empty"}};
    for (const FormatRow& row : CFormatTable::Rows())
        if (row.reader)
            opens.emplace_back(row.code, "empty." + std::to_string(row.code));
    for (const auto& [format, name] : opens) {
        SCOPED_TRACE(name);
        CObjFile& buffer = OpenText("", format, name);
        const std::string said = buffer.GetDescription();
        EXPECT_NE(said.find(empty), std::string::npos) << said;
        EXPECT_EQ(said.find(Text(IDS_INFO_NO_RECORD)), std::string::npos) << said;
        EXPECT_FALSE(buffer.IsRangeValid());
        EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
        ui.boxes.clear();
    }
}

} // namespace
