// Qel loads what srecord reads, byte for byte: Intel hex and S-record files generated from fixed
// seeds in many layouts (records of every length at bases just below page boundaries and near
// the top of the address space, in address order, descending, shuffled and shuffled by blocks,
// with holes and with later records over earlier ones) are read by srec_cat and opened as a
// document, under the page store's usual limits and under limits so small that pages leave
// memory every way they can. Every text record format, as srec_cat writes it, loads what
// srec_cat reads in whatever text an editor makes of it, joined to another file of its format,
// and under its own name or a name that lists no format.

#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/RecordFileMaker.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ScopedPageLimits.h"

#include "buffer/ObjFileWrite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

namespace {

// Two pages whole in memory, compact pages of 64 bytes and 256 bytes in all, a log staged 512
// bytes at a time.
const CPageAssembler::Limits kTinyLimits{2, 64, 256, 512};

// Whether every byte the mask defines is the image's.
bool SameDefinedBytes(const uint8_t* data, const uint8_t* mask, const PageImage& image) {
    for (uint32_t k = 0; k < 0x10000; k += 8) {
        if (mask[k / 8] == 0xFF) {
            if (std::memcmp(data + k, image.data.data() + k, 8) != 0)
                return false;
            continue;
        }
        for (uint32_t i = k; i < k + 8; ++i)
            if ((mask[i / 8] >> (i % 8) & 1) && data[i] != image.data[i])
                return false;
    }
    return true;
}

class LoadDifferentialTest : public FormatTest {
protected:
    // Opens the file of the parts under both limits and compares each load with srec_cat's.
    void Compare(const std::vector<RecordFileLayout>& parts) {
        std::string described;
        for (const RecordFileLayout& part : parts)
            described += "\n  " + part.Describe();
        SCOPED_TRACE(described);
        const RecordFileLayout& layout = parts.front();
        const std::string path = Path("layout" + std::string(layout.SrecordFormat()));
        WriteFileText(path, MakeRecordFile(parts));
        PageImages expected;
        std::string error;
        ASSERT_TRUE(ReadWithSrecord(path, layout.SrecordFormat(), m_folder, expected, error))
            << error;
        const int format =
            layout.kind == RecordFileLayout::S_RECORDS ? FORMAT_MOTOROLA_HEX : FORMAT_INTEL_HEX;
        for (const bool tiny : {false, true}) {
            SCOPED_TRACE(tiny ? "tiny page store" : "usual page store");
            std::optional<ScopedPageLimits> limits;
            if (tiny)
                limits.emplace(kTinyLimits);
            m_ui.boxes.clear();
            CObjFile& buffer = OpenPath(path, format);
            EXPECT_TRUE(m_ui.Errors().empty());
            ExpectImage(buffer, expected);
            m_doc.reset();
        }
    }

    // Every page either side holds data in is the same in the buffer: the same defined bytes,
    // the same values; and the range ends at the last byte.
    void ExpectImage(CObjFile& buffer, const PageImages& expected) {
        CObjFileRead& reader = *buffer.GetReader();
        static const PageImage kEmpty;
        int wrong = 0;
        auto want = expected.begin();
        for (uint32_t page = 0; page < CObjFile::kPageCount && wrong < 3; ++page) {
            while (want != expected.end() && want->first < page)
                ++want;
            const bool listed = want != expected.end() && want->first == page;
            if (!listed && reader.IsPageEmpty(page))
                continue;
            uint8_t* data = nullptr;
            uint8_t* mask = nullptr;
            ASSERT_EQ(reader.GetData(page << 16, 0x10000, &data, &mask), READ_OPEN) << page;
            const PageImage& image = listed ? want->second : kEmpty;
            if (std::memcmp(mask, image.mask.data(), image.mask.size()) == 0 &&
                SameDefinedBytes(data, mask, image))
                continue;
            for (uint32_t k = 0; k < 0x10000; ++k) {
                const bool defined = mask[k / 8] >> (k % 8) & 1;
                const bool wanted = image.mask[k / 8] >> (k % 8) & 1;
                if (defined != wanted || (defined && data[k] != image.data[k])) {
                    ADD_FAILURE() << std::hex << "at 0x" << ((page << 16) + k) << ": Qel "
                                  << (defined ? "0x" + HexByte(data[k]) : std::string("nothing"))
                                  << ", srec_cat "
                                  << (wanted ? "0x" + HexByte(image.data[k])
                                             : std::string("nothing"));
                    ++wrong;
                    break;
                }
            }
        }
        if (!expected.empty()) {
            const auto& [page, image] = *expected.rbegin();
            uint32_t last = 0xFFFF;
            while (!(image.mask[last / 8] >> (last % 8) & 1))
                --last;
            EXPECT_EQ(buffer.GetHighAddress(), (page << 16) + last);
        }
    }
};

// The shape that lost bytes: records in address order, the same length each, running across a
// page boundary into a page that starts compact. Each file holds sixteen lengths, each in its
// own part across its own boundary.
TEST_F(LoadDifferentialTest, RecordsOfEveryLengthInAddressOrderAcrossPageBoundaries) {
    for (int first = 1; first <= 255 && !HasFailure(); first += 16) {
        std::vector<RecordFileLayout> parts;
        for (int length = first; length < first + 16 && length <= 255; ++length) {
            RecordFileLayout part;
            part.kind = static_cast<RecordFileLayout::Kind>(first / 16 % 3);
            part.recordLength = length;
            part.size = std::min<uint32_t>(700 + static_cast<uint32_t>(length) * 300, 0xE000);
            // Half the part before its boundary, at an offset that is no multiple of the length.
            const uint32_t boundary = part.kind == RecordFileLayout::INTEL_SEGMENT
                                          ? static_cast<uint32_t>(length - first + 1) * 0x10000
                                          : 0x08000000 + static_cast<uint32_t>(length) * 0x20000;
            part.base = boundary - part.size / 2 - static_cast<uint32_t>(length) / 3;
            part.seed = static_cast<uint32_t>(length);
            parts.push_back(part);
        }
        Compare(parts);
    }
}

// Many layouts drawn from one seed, of one record order each.
class LoadDifferentialOrderTest : public LoadDifferentialTest,
                                  public ::testing::WithParamInterface<RecordFileLayout::Order> {};

TEST_P(LoadDifferentialOrderTest, LayoutsOfEveryKindLoadAsSrecordReadsThem) {
    std::mt19937 random(0x5EED0000u + static_cast<uint32_t>(GetParam()));
    for (int i = 0; i < 40 && !HasFailure(); ++i) {
        RecordFileLayout layout = RandomRecordLayout(random, 3u << 20);
        layout.order = GetParam();
        Compare({layout});
    }
    // One of the largest, a few MiB, of a kind that changes with the order.
    RecordFileLayout layout = RandomRecordLayout(random, 3u << 20);
    layout.kind = static_cast<RecordFileLayout::Kind>(GetParam() % 3);
    layout.order = GetParam();
    const bool segment = layout.kind == RecordFileLayout::INTEL_SEGMENT;
    layout.size = segment ? 0xC0000 : 3u << 20;
    layout.base = segment ? 0x3FF0 : 0xFFFFFFFF - layout.size - 77;
    Compare({layout});
}

std::string OrderName(const ::testing::TestParamInfo<RecordFileLayout::Order>& info) {
    static const char* const kNames[] = {"Ascending", "Descending", "Shuffled", "BlocksShuffled"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Orders, LoadDifferentialOrderTest,
                         ::testing::Values(RecordFileLayout::ASCENDING,
                                           RecordFileLayout::DESCENDING, RecordFileLayout::SHUFFLED,
                                           RecordFileLayout::BLOCKS_SHUFFLED),
                         OrderName);

// A text record format as srec_cat names and writes it.
struct TextFormat {
    const char* name;
    int code;
    const char* srecordRead;  // srec_cat's name of the format
    const char* srecordWrite; // and how it writes it
    const char* extension;    // the format's own
    // Its definition reads on past an end record (srec_cat does), or stops there.
    bool readsPastEnd;
};

const TextFormat kTextFormats[] = {
    {"Intel hex", FORMAT_INTEL_HEX, "-intel", "-intel", ".hex", false},
    {"S19", FORMAT_MOTOROLA_HEX, "-motorola", "-motorola -address-length=2", ".s", true},
    {"S28", FORMAT_MOTOROLA_HEX, "-motorola", "-motorola -address-length=3", ".s", true},
    {"S37", FORMAT_MOTOROLA_HEX, "-motorola", "-motorola -address-length=4", ".s", true},
    {"Tektronix", FORMAT_TEKTRONIX, "-tek", "-tek", ".tek", true},
    {"extended Tektronix", FORMAT_EXT_TEKTRONIX, "-tek-ext", "-tek-ext", ".eth", true},
    {"TI-Tagged", FORMAT_TEXAS_TAGS, "-Texas_Instruments_Tagged", "-Texas_Instruments_Tagged",
     ".tag", false},
};

// What an editor makes of a text: a comment put first (in Latin-1, in Windows-1252; letters no
// TI-Tagged tag is), a byte-order mark, UTF-16, carriage returns alone.
struct Rewriting {
    const char* name;
    std::string (*rewrite)(const std::string& text);
};

std::string Utf16Of(const std::string& text, bool little) {
    std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) {
        const char units[2] = {little ? c : '\0', little ? '\0' : c};
        out.append(units, 2);
    }
    return out;
}

const Rewriting kRewritings[] = {
    {"as written", [](const std::string& text) { return text; }},
    {"a Latin-1 comment first",
     [](const std::string& text) { return "; r\xE9vision d\xFCsseldorf\r\n" + text; }},
    {"a Windows-1252 comment first",
     [](const std::string& text) {
         return "# \x93"
                "caf\xE9\x94 \x80 \xA9\r\n" +
                text;
     }},
    {"UTF-8 with its mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
    {"UTF-16 LE", [](const std::string& text) { return Utf16Of(text, true); }},
    {"UTF-16 BE", [](const std::string& text) { return Utf16Of(text, false); }},
    {"carriage returns alone",
     [](const std::string& text) {
         std::string out = text;
         std::replace(out.begin(), out.end(), '\n', '\r');
         return out;
     }},
};

// srec_cat's file of a format holding a few runs of random bytes below 64 KiB (where every one
// of these formats addresses), with an end record.
std::string WriteWithSrecord(const TextFormat& format, uint32_t seed, const std::string& scratch) {
    std::mt19937 random(seed);
    std::string command = "srec_cat";
    uint32_t address = random() % 0x100;
    for (int run = 0; run < 4; ++run) {
        const uint32_t length = 1 + random() % 300;
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const std::string piece = scratch + "run" + std::to_string(run) + ".bin";
        WriteFileText(piece, bytes);
        command += " " + piece + " -binary -offset " + std::to_string(address);
        address += length + 1 + random() % 0x2000;
    }
    const std::string out = scratch + "written.txt";
    command += " -exec-start-addr 0 -disable=data-count -o " + out + " " + format.srecordWrite +
               " 2>" + scratch + "written.log";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadFileText(scratch + "written.log");
    return ReadFileText(out);
}

// Each format, alone and joined to a second file of its format, rewritten as an editor may,
// under its own name and names that list no format: srec_cat's bytes, read as the format. A
// format that reads on past an end record says that it did; one whose definition stops there
// says that the data after it was not read.
TEST_F(LoadDifferentialTest, TextRecordFormatsLoadAsSrecordReadsThemInEveryEditorsText) {
    uint32_t seed = 119;
    for (const TextFormat& format : kTextFormats) {
        SCOPED_TRACE(format.name);
        const std::string first = WriteWithSrecord(format, ++seed, m_folder);
        const std::string second = WriteWithSrecord(format, ++seed, m_folder);
        for (const bool joined : {false, true}) {
            SCOPED_TRACE(joined ? "joined" : "alone");
            const std::string text = joined ? first + second : first;
            const std::string plain = Path("plain" + std::string(format.extension));
            WriteFileText(plain, text);
            PageImages expected;
            std::string error;
            ASSERT_TRUE(ReadWithSrecord(plain, format.srecordRead, m_folder, expected, error))
                << error;
            const uint32_t warning = !joined               ? 0u
                                     : format.readsPastEnd ? uint32_t{IDS_INFO_RECORDS_AFTER_END}
                                                           : uint32_t{IDS_INFO_DATA_AFTER_END};
            for (const Rewriting& rewriting : kRewritings) {
                SCOPED_TRACE(rewriting.name);
                for (const std::string& name : {std::string("in") + format.extension,
                                                std::string("in.dat"), std::string("in")}) {
                    SCOPED_TRACE(name);
                    m_ui.boxes.clear();
                    const std::string path = Path(name);
                    WriteFileText(path, rewriting.rewrite(text));
                    CObjFile& buffer = OpenPath(path, FORMAT_BY_EXTENSION);
                    ASSERT_TRUE(m_ui.Errors().empty()) << m_ui.Errors().front();
                    ASSERT_EQ(buffer.GetBaseFormat(), format.code);
                    ExpectImage(buffer, expected);
                    ASSERT_FALSE(HasFailure());
                    for (const uint32_t id : {IDS_INFO_RECORDS_AFTER_END, IDS_INFO_DATA_AFTER_END})
                        EXPECT_EQ(Description().find(Text(id)) != std::string::npos, id == warning)
                            << Description();
                    m_doc.reset();
                }
            }
        }
    }
}

// What a save hands its writer, gathered as an image: the save's own walk over the buffer.
class CImageWrite : public CObjFileWrite {
public:
    CImageWrite(CObjFile* buffer, PageImages& image) : CObjFileWrite(buffer), m_image(image) {
        SetFormat(FORMAT_MOTOROLA_HEX);
    }
    int BeginData(uint32_t low, uint32_t) override {
        m_address = low;
        return 1;
    }
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i, ++m_address) {
            if (!(mask[i / 8] >> (i % 8) & 1))
                continue;
            PageImage& page = m_image[m_address >> 16];
            const uint32_t k = m_address & 0xFFFF;
            page.data[k] = data[i];
            page.mask[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
        }
        return 1;
    }
    int End() override { return 1; }

private:
    PageImages& m_image;
    uint32_t m_address = 0;
};

// A temporary folder with little room: no page file may grow past a size, as on a nearly full
// disk. The pages the source gives need no file there: a save still gives every byte srec_cat
// reads, without a message, parsing the source a few times over (memory holds eight pages of
// the twenty here), not once for every pair of pages; and so does a walk back down the pages,
// as a user scrolling up does.
TEST_F(LoadDifferentialTest, ATemporaryFolderWithLittleRoomStillSavesEveryByte) {
    struct Room {
        const char* name;
        rlim_t bytes;
    };
    const Room rooms[] = {{"no page file fits", 16 << 10},
                          {"page files fit, the log does not", 96 << 10}};
    constexpr uint32_t kPages = 20;
    constexpr uint32_t kInMemory = 8;
    for (const auto order : {RecordFileLayout::ASCENDING, RecordFileLayout::SHUFFLED}) {
        RecordFileLayout layout;
        layout.kind = RecordFileLayout::INTEL_LINEAR;
        layout.order = order;
        layout.recordLength = 32;
        layout.base = 0x00C30000 + 0x123;
        layout.size = kPages * 0x10000 - 0x246;
        layout.seed = 51;
        SCOPED_TRACE(layout.Describe());
        const std::string path = Path("image.hex");
        WriteFileText(path, MakeRecordFile(layout));
        PageImages expected;
        std::string error;
        ASSERT_TRUE(ReadWithSrecord(path, "-intel", m_folder, expected, error)) << error;
        for (const Room& room : rooms) {
            SCOPED_TRACE(room.name);
            ScopedPageLimits limits(CPageAssembler::Limits{kInMemory, 64, 256, 512});
            m_ui.boxes.clear();
            PageImages saved;
            int result = 0;
            uint64_t parses = 0;
            uint64_t parsesDown = 0;
            {
                CScopedFileSizeLimit full(room.bytes);
                CObjFile& buffer = OpenPath(path, FORMAT_INTEL_HEX);
                buffer.AttachWriter(std::make_unique<CImageWrite>(&buffer, saved));
                result = buffer.SaveData(Path("out.$QP").c_str());
                parses = buffer.GetReader()->GetParseCount();
                for (auto page = expected.rbegin(); page != expected.rend(); ++page) {
                    uint8_t* data = nullptr;
                    uint8_t* mask = nullptr;
                    ASSERT_EQ(buffer.GetReader()->GetData(page->first << 16, 0x10000, &data, &mask),
                              READ_OPEN);
                    EXPECT_TRUE(std::memcmp(mask, page->second.mask.data(), 0x2000) == 0 &&
                                SameDefinedBytes(data, mask, page->second))
                        << std::hex << "page 0x" << page->first;
                }
                parsesDown = buffer.GetReader()->GetParseCount() - parses;
                m_doc.reset();
            }
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(m_ui.Errors().empty());
            EXPECT_LE(parses, 2 + kPages / kInMemory);
            EXPECT_LE(parsesDown, 1 + kPages / kInMemory);
            ASSERT_EQ(saved.size(), expected.size());
            for (const auto& [page, image] : expected) {
                ASSERT_TRUE(saved.count(page)) << std::hex << "page 0x" << page;
                EXPECT_TRUE(
                    saved[page].mask == image.mask &&
                    SameDefinedBytes(saved[page].data.data(), saved[page].mask.data(), image))
                    << std::hex << "page 0x" << page;
            }
        }
    }
}

} // namespace
