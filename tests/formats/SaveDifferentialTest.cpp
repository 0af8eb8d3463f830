// The S-records Qel writes hold what srecord reads from the file they were made from, byte for
// byte: Intel hex and S-record files generated from fixed seeds (records of every length at
// bases that are no multiple of anything, with holes, later records over earlier ones and
// lower-case digits, below 64 KiB, across it, below 16 MiB, across it and up to the top of the
// address space) are opened, saved as S-records with record lengths from 1 to 128, and read
// back by srec_cat; and Qel reads its own file again with lower-case digits refused.

#include "tests/formats/FormatTestSupport.h"
#include "tests/support/RecordFileMaker.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

namespace {

// Where a layout lies: from its lowest base to its highest end, at most 24 KiB long.
struct Zone {
    const char* name;
    uint32_t low;
    uint64_t high;
};

const Zone kZones[] = {
    {"S1", 0, 0xFFFF},
    {"across 64 KiB", 0xA000, 0x16000},
    {"S2", 0x10000, 0xFFFFFF},
    {"across 16 MiB", 0xFFA000, 0x1006000},
    {"S3", 0x1000000, 0xFFFFFFFF},
    {"top", 0xFFFFA000, 0x100000000},
};

uint32_t DrawIn(std::mt19937& random, uint32_t low, uint32_t high) {
    return std::uniform_int_distribution<uint32_t>(low, high)(random);
}

// A layout of the zone drawn at random: its kind, order and quirks as RandomRecordLayout draws
// them (segment files only below 1 MiB), its base and size within the zone.
RecordFileLayout LayoutIn(const Zone& zone, std::mt19937& random) {
    RecordFileLayout layout = RandomRecordLayout(random, 1u << 14);
    if (zone.low >= 0xF0000 && layout.kind == RecordFileLayout::INTEL_SEGMENT)
        layout.kind = RecordFileLayout::S_RECORDS;
    const uint64_t room = zone.high - zone.low;
    layout.size = DrawIn(random, 1, static_cast<uint32_t>(std::min<uint64_t>(room, 0x6000)));
    layout.base = zone.low + DrawIn(random, 0, static_cast<uint32_t>(room - layout.size));
    return layout;
}

// The first place two images differ, in words; empty when they are the same.
std::string FirstDifference(const PageImages& saved, const PageImages& expected) {
    static const PageImage kEmpty;
    std::set<uint32_t> pages;
    for (const auto& [page, image] : saved)
        pages.insert(page);
    for (const auto& [page, image] : expected)
        pages.insert(page);
    for (uint32_t page : pages) {
        const PageImage& got = saved.count(page) ? saved.at(page) : kEmpty;
        const PageImage& want = expected.count(page) ? expected.at(page) : kEmpty;
        for (uint32_t k = 0; k < 0x10000; ++k) {
            const bool gotDefined = got.mask[k / 8] >> (k % 8) & 1;
            const bool wanted = want.mask[k / 8] >> (k % 8) & 1;
            if (gotDefined == wanted && (!wanted || got.data[k] == want.data[k]))
                continue;
            std::ostringstream text;
            text << std::hex << "at 0x" << ((page << 16) + k) << ": saved "
                 << (gotDefined ? "0x" + HexByte(got.data[k]) : std::string("nothing"))
                 << ", source " << (wanted ? "0x" + HexByte(want.data[k]) : std::string("nothing"));
            return text.str();
        }
    }
    return {};
}

// Every line of an S-record file Qel wrote: ended by CR LF, upper-case digits only, the type
// the address of its first byte calls for, 1 to longest data bytes; then the end record.
void ExpectRecordLines(const std::string& text, uint32_t longest) {
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> records;
    while (std::getline(lines, line))
        records.push_back(line);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), "S9030000FC\r");
    records.pop_back();
    for (const std::string& record : records) {
        SCOPED_TRACE(record);
        ASSERT_GE(record.size(), 13u);
        ASSERT_EQ(record.back(), '\r');
        ASSERT_EQ(record[0], 'S');
        const std::string fields = record.substr(2, record.size() - 3);
        ASSERT_EQ(fields.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        const int type = record[1] - '0';
        ASSERT_TRUE(type >= 1 && type <= 3);
        const uint32_t count = static_cast<uint32_t>(std::stoul(fields.substr(0, 2), nullptr, 16));
        const auto addressBytes = static_cast<uint32_t>(type + 1);
        ASSERT_EQ(fields.size(), 2 + 2 * size_t{count});
        const uint32_t address =
            static_cast<uint32_t>(std::stoul(fields.substr(2, 2 * addressBytes), nullptr, 16));
        EXPECT_EQ(type, address > 0xFFFFFF ? 3 : address > 0xFFFF ? 2 : 1);
        EXPECT_GE(count, addressBytes + 2);
        EXPECT_LE(count - addressBytes - 1, longest);
    }
}

class SaveDifferentialTest : public FormatTest {
protected:
    // The image srec_cat reads from a file.
    PageImages ReadBySrecord(const std::string& path, const char* format) {
        PageImages image;
        std::string error;
        EXPECT_TRUE(ReadWithSrecord(path, format, m_folder, image, error)) << error;
        return image;
    }

    // Opens the file of the layout, saves it as S-records of longest bytes at most and
    // compares what srec_cat reads of both.
    void Compare(const RecordFileLayout& layout, uint32_t longest) {
        SCOPED_TRACE(layout.Describe() + "; " + std::to_string(longest) + " bytes a record");
        const std::string source = Path("source" + std::string(layout.SrecordFormat()));
        WriteFileText(source, MakeRecordFile(layout));
        const PageImages expected = ReadBySrecord(source, layout.SrecordFormat());
        SetOption("Mot Hex", "BytPerRec", longest);
        SetOption("Mot Hex", "LowCasOk", 1);
        m_ui.boxes.clear();
        OpenPath(source, layout.kind == RecordFileLayout::S_RECORDS ? FORMAT_MOTOROLA_HEX
                                                                    : FORMAT_INTEL_HEX);
        const std::string text = SaveAs(FORMAT_MOTOROLA_HEX, "saved.s");
        EXPECT_TRUE(m_ui.Errors().empty());
        EXPECT_EQ(FirstDifference(ReadBySrecord(Path("saved.s"), "-motorola"), expected), "");
        ExpectRecordLines(text, longest);
        // Lower-case digits refused: the file reads all the same.
        SetOption("Mot Hex", "LowCasOk", 0);
        OpenPath(Path("saved.s"), FORMAT_MOTOROLA_HEX);
        EXPECT_EQ(ReadState(), READ_OPEN);
        EXPECT_TRUE(m_ui.Errors().empty());
        m_doc.reset();
    }
};

// Eight layouts in each zone, each saved with its own record length: the shortest and longest
// lengths, sixteen, and lengths drawn from 1 to 128.
TEST_F(SaveDifferentialTest, SavedSRecordsHoldWhatSrecordReadsFromTheSource) {
    std::mt19937 random(0x5A7E0001u);
    const uint32_t kFixed[] = {1, 16, 128};
    for (const Zone& zone : kZones) {
        SCOPED_TRACE(zone.name);
        for (uint32_t i = 0; i < 8 && !HasFailure(); ++i) {
            const uint32_t longest = i < 3 ? kFixed[i] : DrawIn(random, 1, 128);
            Compare(LayoutIn(zone, random), longest);
        }
    }
}

// The road a user takes: qelconv converts a generated Intel hex file of 1 MiB and more in the
// benchmark's layout (32-byte records, in address order) and one of records drawn at random,
// and srec_cat reads from each output what it reads from the input.
TEST_F(SaveDifferentialTest, QelconvWritesWhatSrecordReadsFromItsInput) {
    RecordFileLayout ordered;
    ordered.kind = RecordFileLayout::INTEL_LINEAR;
    ordered.recordLength = 32;
    ordered.base = 0x00FF8011;
    ordered.size = (1u << 20) + 0x1234;
    ordered.seed = 17;
    RecordFileLayout drawn = ordered;
    drawn.recordLength = 0;
    drawn.order = RecordFileLayout::SHUFFLED;
    drawn.holes = true;
    drawn.quirks = true;
    drawn.seed = 18;
    for (const RecordFileLayout& layout : {ordered, drawn}) {
        SCOPED_TRACE(layout.Describe());
        const std::string in = Path("in.hex");
        const std::string out = Path("out.s");
        WriteFileText(in, MakeRecordFile(layout));
        std::remove(out.c_str());
        const std::string command = std::string("'") + QEL_QELCONV + "' '" + in + "' '" + out +
                                    "' 2>'" + Path("qelconv.log") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileText(Path("qelconv.log"));
        EXPECT_EQ(FirstDifference(ReadBySrecord(out, "-motorola"), ReadBySrecord(in, "-intel")),
                  "");
        ExpectRecordLines(ReadFileText(out), 16);
    }
}

// A binary image is as long as the data it holds: qelconv's image of S-records in many layouts,
// records of no data anywhere in the address space among them, is srec_cat's byte for byte
// (the gaps filled with 0, as srec_cat leaves them).
TEST_F(SaveDifferentialTest, QelconvsBinaryImageEndsWhereSrecordsDoes) {
    std::mt19937 random(23);
    for (int run = 0; run < 12; ++run) {
        RecordFileLayout layout;
        layout.kind = RecordFileLayout::S_RECORDS;
        layout.order = run % 2 ? RecordFileLayout::SHUFFLED : RecordFileLayout::ASCENDING;
        layout.base = DrawIn(random, 0, 0x3000);
        layout.size = DrawIn(random, 1, 0x4000);
        layout.holes = run % 3 == 0;
        layout.overwrite = run % 4 == 1;
        layout.quirks = true;
        layout.seed = static_cast<uint32_t>(random());
        SCOPED_TRACE(layout.Describe());
        const std::string in = Path("in.s19");
        WriteFileText(in, MakeRecordFile(layout));
        const std::string theirs = Path("theirs.bin");
        const std::string ours = Path("ours.bin");
        std::remove(ours.c_str());
        const std::string log = Path("tools.log");
        // A file size limit well above the image: an image stretched towards the top of
        // the address space fails at once instead of filling the disk.
        const std::string command = "ulimit -f 1024 && srec_cat -multiple '" + in +
                                    "' -motorola -o '" + theirs + "' -binary 2>'" + log + "' && '" +
                                    QEL_QELCONV + "' --fill 00 '" + in + "' '" + ours + "' 2>>'" +
                                    log + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadFileText(log);
        const std::string expected = ReadFileText(theirs);
        const std::string image = ReadFileText(ours);
        EXPECT_EQ(image.size(), expected.size());
        EXPECT_TRUE(image == expected) << "the images differ";
    }
}

} // namespace
