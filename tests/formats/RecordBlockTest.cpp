// Record files are scanned in large blocks of the source: a record that the end of a block
// cuts anywhere (its mark, its count, its address, its data or its checksum) loads whole, in
// upper or lower case, and a bad character there is still refused.

#include "tests/formats/FormatTestSupport.h"

#include <cctype>
#include <functional>

namespace {

constexpr size_t kBlock = 0x10000; // the readers' block

// The hexadecimal digits of a record in lower case, its mark and type left as they are.
std::string Lower(const std::string& record, size_t from) {
    std::string text = record;
    for (size_t i = from; i < text.size(); ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

struct BlockFormat {
    const char* name;
    int code;
    std::function<std::string(uint32_t, const std::vector<uint8_t>&)> record;
    size_t digitsFrom; // where a record's digits start
    std::string end;
};

const BlockFormat kBlockFormats[] = {
    {"IntelHex", FORMAT_INTEL_HEX,
     [](uint32_t address, const std::vector<uint8_t>& data) {
         return IntelRecord(0, static_cast<uint16_t>(address), data);
     },
     1, kIntelEnd},
    {"SRecords", FORMAT_MOTOROLA_HEX,
     [](uint32_t address, const std::vector<uint8_t>& data) { return SRecord(1, address, data); },
     2, "S9030000FC\r\n"},
};

using RecordBlockTest = FormatTest;

TEST_F(RecordBlockTest, ARecordCutByTheEndOfABlockLoadsWhole) {
    for (const BlockFormat& format : kBlockFormats) {
        const std::string upper = format.record(0x100, Counting(40, 1));
        const std::string lower = Lower(format.record(0x200, Counting(40, 9)), format.digitsFrom);
        // Spaces before the records move them over the block's end a character at a time.
        // Every place in the first record, every third in the second.
        for (size_t cut = 0; cut <= upper.size() + lower.size();
             cut += cut < upper.size() ? 1 : 3) {
            SCOPED_TRACE(std::string(format.name) + ", cut " + std::to_string(cut));
            std::string text(kBlock - cut, ' ');
            OpenText(text + upper + lower + format.end, format.code);
            ASSERT_EQ(ReadState(), READ_OPEN);
            EXPECT_EQ(Bytes(0x100, 40), Counting(40, 1));
            EXPECT_EQ(Bytes(0x200, 40), Counting(40, 9));
            EXPECT_TRUE(m_ui.Errors().empty());
        }
    }
}

TEST_F(RecordBlockTest, AnAddressRecordCutByTheEndOfABlockSetsItsBase) {
    const std::string data = IntelRecord(0, 0x100, Counting(40, 1));
    for (const std::string linear : {":020000040001F9\r\n", ":020000040a01ef\r\n"}) {
        for (size_t cut = 0; cut <= linear.size(); ++cut) {
            SCOPED_TRACE(linear + " cut " + std::to_string(cut));
            OpenText(std::string(kBlock - cut, ' ') + linear + data + kIntelEnd, FORMAT_INTEL_HEX);
            ASSERT_EQ(ReadState(), READ_OPEN);
            const uint32_t base = linear[10] == '0' ? 0x10000 : 0x0A010000;
            EXPECT_EQ(Bytes(base + 0x100, 40), Counting(40, 1));
        }
    }
}

TEST_F(RecordBlockTest, ABadCharacterCutByTheEndOfABlockIsRefused) {
    for (const BlockFormat& format : kBlockFormats) {
        std::string record = format.record(0x100, Counting(40, 1));
        record[format.digitsFrom + 20] = 'G';
        for (size_t cut : {size_t{1}, size_t{15}, size_t{21}, size_t{22}, size_t{40}}) {
            SCOPED_TRACE(std::string(format.name) + ", cut " + std::to_string(cut));
            m_ui.boxes.clear();
            OpenText(std::string(kBlock - cut, ' ') + record + format.end, format.code);
            EXPECT_EQ(ReadState(), READ_ERROR);
            EXPECT_EQ(m_ui.Errors().size(), 1u);
        }
    }
}

} // namespace
