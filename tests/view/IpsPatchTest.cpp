// IPS patch files built as byte arrays: plain and run-length records, the end marker with data
// after it, files cut short, and a wrong magic.

#include "view/IpsPatch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Parses hand-built byte strings with IpsPatch::Parse and compares the result with the writes
// expected of it. File turns a string into the byte vector the parser takes. Written then replays
// the parsed records into a map from address to value, so a run and a plain record are judged in
// the same form. The patch's own Length is checked beside that map.
std::vector<uint8_t> File(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// Address -> value of what the patch writes, later records over earlier ones.
std::map<uint32_t, uint8_t> Written(const IpsPatch::Patch& patch) {
    std::map<uint32_t, uint8_t> bytes;
    for (const IpsPatch::Record& r : patch.records)
        for (uint64_t k = 0; k < r.Length(); ++k)
            bytes[static_cast<uint32_t>(r.offset + k)] = r.At(k);
    return bytes;
}

TEST(IpsPatch, RecordsWriteTheirBytesAndRunsUpToTheEndMarker) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string file;
        std::map<uint32_t, uint8_t> written;
        uint64_t length;
    };
    // The s suffix keeps the zero bytes: a plain literal would end at its first \x00. "EOF" stands
    // in a literal of its own because \x22EOF would read the E as a third hex digit. A record is a
    // three-byte offset and a two-byte length, high byte first: 00 01 00, 00 02 puts two bytes at
    // 0x100. Length 0 makes it a run, with a two-byte count and one value after it.
    const Case cases[] = {
        {"two bytes at 0x100, then EOF",
         "PATCH\x00\x01\x00\x00\x02\x11\x22"
         "EOF"s,
         {{0x100, 0x11}, {0x101, 0x22}},
         2},
        {"no records", "PATCHEOF"s, {}, 0},
        {"a run of four 0xAB at 0x10",
         "PATCH\x00\x00\x10\x00\x00\x00\x04\xAB"
         "EOF"s,
         {{0x10, 0xAB}, {0x11, 0xAB}, {0x12, 0xAB}, {0x13, 0xAB}},
         4},
        {"a run of none writes nothing",
         "PATCH\x00\x00\x10\x00\x00\x00\x00\xAB"
         "EOF"s,
         {},
         0},
        {"data after EOF is not a record",
         "PATCH\x00\x00\x01\x00\x01\x77"
         "EOF\x00\x01\x99"s,
         {{0x01, 0x77}},
         1},
        {"a truncation length after EOF",
         "PATCH\x00\x00\x01\x00\x01\x77"
         "EOF\x00\x10\x00"s,
         {{0x01, 0x77}},
         1},
        {"the end of the file ends the records",
         "PATCH\x00\x00\x05\x00\x01\x42"s,
         {{0x05, 0x42}},
         1},
        {"a record cut short keeps what is there",
         "PATCH\x12\x34\x56\x00\x04\x01\x02"s,
         {{0x123456, 0x01}, {0x123457, 0x02}},
         2},
        {"a run cut short writes nothing", "PATCH\x00\x00\x05\x00\x00\x00"s, {}, 0},
        {"a header without length", "PATCH\x00\x00\x05\x00"s, {}, 0},
        {"the top offset",
         "PATCH\xFF\xFF\xFF\x00\x02\x01\x02"s,
         {{0xFFFFFF, 0x01}, {0x1000000, 0x02}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<IpsPatch::Patch> patch = IpsPatch::Parse(File(c.file));
        ASSERT_TRUE(patch.has_value());
        EXPECT_EQ(Written(*patch), c.written);
        EXPECT_EQ(patch->Length(), c.length);
    }
}

TEST(IpsPatch, AFileWithoutTheMagicIsNoPatch) {
    // The magic is matched exactly and at offset 0. A refusal is an empty optional, unlike
    // "PATCHEOF" above, which is a patch without records.
    for (const char* file : {"", "PATC", "PATCh\x00\x00\x01\x00\x01\x00", "XPATCH"})
        EXPECT_FALSE(IpsPatch::Parse(File(file)).has_value()) << file;
}

} // namespace
