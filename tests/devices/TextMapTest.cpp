/*
 * Checks how fuse bits become header text through the text map of a device's transform entry. Each
 * test writes a small transform library, packs fuse bits into bytes and calls the two extractors:
 * XformExtractBytes for the JEDEC kind and XformExtractText for the POF kind. Both take the
 * current device from a source installed by the fixture, compare its size with the given fuse
 * count and look up its transform number in the library. The two kinds differ in how they read a
 * descriptor's upper bits and in what they put in place of an unprintable character.
 */
#include "devices/TextMap.h"
#include "platform/FileUtil.h"
#include "tests/devices/XformTestFiles.h"

namespace {

using Lib = CTransformFileWriter;

// Fuse data whose bit i is bits[i].
std::vector<uint8_t> Fuses(const std::string& bits) {
    // Rounds up so that a last partial byte has room: 16 bits take 2 bytes, 17 take 3.
    std::vector<uint8_t> data((bits.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i] == '1')
            data[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return data;
}

// Eight format-2 descriptors naming bits base..base+7, most significant first.
std::vector<XformDescriptor> Character(uint16_t base, uint16_t operation = 0) {
    std::vector<XformDescriptor> out;
    // The operation is OR-ed into the bits above the 13-bit index, so a base must keep base + 7
    // below 0x2000.
    for (uint16_t b = 0; b < 8; ++b)
        out.push_back({static_cast<uint16_t>((base + b) | operation), 0});
    return out;
}

// Fuse bits (MSB first per character) spelling the given byte values.
std::string Spell(std::initializer_list<uint8_t> values) {
    std::string bits;
    for (uint8_t v : values)
        for (int b = 7; b >= 0; --b)
            bits += (v >> b & 1) ? '1' : '0';
    return bits;
}

class TextMapTest : public XformFilesTest {
protected:
    void SetUp() override {
        XformFilesTest::SetUp();
        // The source reads the member at each call, so a test can assign another device and the
        // next extraction sees it.
        SetXformTextDeviceSource([this] { return device; });
    }
    // The source holds a pointer to this fixture and must not outlive it.
    void TearDown() override { SetXformTextDeviceSource({}); }

    void WriteTextMap(unsigned format, uint32_t count, const std::vector<XformDescriptor>& d) {
        // Puts an empty gather map before the text map, so the lookup has to pass over a record of
        // another type. Entry 4 is the transform number of the default device.
        WriteLibrary(
            {{4, {{XF_GATHER, Lib::MapBody(2, 0, {})}, {XF_TEXT, Lib::MapBody(format, count, d)}}}},
            4);
    }

    // A device is present, has 16 fuses and uses transform 4. Calls that should succeed therefore
    // pass 16 as the fuse count.
    XformTextDevice device{true, 16, 4};
};

TEST_F(TextMapTest, JedecAndPofKindsOfPrintableAndControlCharacters) {
    struct Case {
        uint8_t value;
        char jedec;
        char pof;
    };
    // An unprintable value becomes 0xFA in the JEDEC kind and a dot in the POF kind. Only seven
    // bits count, so 0xC1 loses its top bit and reads as 0x41.
    const Case cases[] = {
        {0x41, 'A', 'A'},
        {0x0D, static_cast<char>(0xFA), '.'},
        {0x7F, static_cast<char>(0xFA), '.'},
        {0xC1, 'A', 'A'}, // the first descriptor's bit is dropped
        {0x20, ' ', ' '},
    };
    std::vector<XformDescriptor> map = Character(0);
    WriteTextMap(2, 1, map);
    for (const Case& c : cases) {
        // The zero byte only fills the data up to the 16 fuses of the device.
        auto data = Fuses(Spell({c.value, 0}));
        // The old text shows that an extraction replaces the text and does not append to it.
        std::string jedec = "old", pof = "old";
        EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, jedec), 1);
        EXPECT_EQ(XformExtractText(data.data(), data.size(), 16, pof), 1);
        EXPECT_EQ(jedec, std::string(1, c.jedec)) << int(c.value);
        EXPECT_EQ(pof, std::string(1, c.pof)) << int(c.value);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextMapTest, JedecOperationsInvertOrSkipBits) {
    // 'A' = 0x41 read inverted from fuses holding 0xBE.
    auto data = Fuses(Spell({0xBE, 0x00}));
    WriteTextMap(2, 1, Character(0, 0x4000));
    std::string text;
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, text), 1);
    EXPECT_EQ(text, "A");

    // Operations 0x2000 and 0x6000 shift no bit in: the last four bits alone make 0x0A -> 0xFA
    // in the JEDEC kind; the POF kind takes every word as a plain index (beyond data: 0).
    auto descs = Character(8);
    for (int i = 0; i < 4; ++i)
        descs[i].word |= (i % 2 ? 0x6000 : 0x2000);
    // The second byte would read as 'J' (0x4A) if the operations were ignored. With its upper four
    // bits skipped, 1010 remains, which is 0x0A.
    auto bits = Fuses(Spell({0x00, 0x4A}));
    WriteTextMap(2, 1, descs);
    std::string skipped;
    EXPECT_EQ(XformExtractBytes(bits.data(), bits.size(), 16, skipped), 1);
    EXPECT_EQ(skipped, std::string(1, static_cast<char>(0xFA)));
    std::string pof;
    EXPECT_EQ(XformExtractText(bits.data(), bits.size(), 16, pof), 1);
    // Here 0x2008 is simply bit 8200, past the two data bytes, so the upper four bits read 0 and
    // the value is again 0x0A.
    EXPECT_EQ(pof, ".");
}

TEST_F(TextMapTest, FormatThreeIndexesUseTheFlagsByte) {
    // Bit 0x10000 + k lies in byte 0x2000 + k / 8.
    std::vector<uint8_t> data(0x2002, 0);
    data[0x2000] = 0x41; // bits 0x10000.. : 1,0,0,0,0,0,1,0
    std::vector<XformDescriptor> jedec, pof;
    // Counting down puts the highest bit first: bit 7 is 0, bit 6 is 1 and bit 0 is 1, which makes
    // 0x41.
    for (int b = 7; b >= 0; --b) {
        jedec.push_back({static_cast<uint16_t>(b), 0x01}); // (0x01 & 0x1F) * 0x10000
        pof.push_back({static_cast<uint16_t>(b), 0x01});   // 0x01 * 0x10000
    }
    WriteTextMap(3, 1, jedec);
    std::string a;
    // The count of 16 only has to match the device's size. How far a bit index may reach depends
    // on the length of the data.
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, a), 1);
    EXPECT_EQ(a, "A");
    // JEDEC flags 0x41: index from bank 1 with the invert operation.
    for (auto& d : jedec)
        d.flags = 0x41;
    WriteTextMap(3, 1, jedec);
    std::string inverted;
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, inverted), 1);
    // Inverting 0x41 gives 0xBE, and dropping the first bit leaves 0x3E.
    EXPECT_EQ(inverted, std::string(1, static_cast<char>(0x3E)));
    // POF flags 0x21 address bank 0x21 -- far beyond the data -- so every bit reads 0.
    for (auto& d : pof)
        d.flags = 0x21;
    // The JEDEC kind would mask 0x21 down to bank 1 and find the data; the POF kind uses the whole
    // byte as the bank.
    WriteTextMap(3, 1, pof);
    std::string far;
    EXPECT_EQ(XformExtractText(data.data(), data.size(), 16, far), 1);
    EXPECT_EQ(far, ".");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextMapTest, BitIndexesBeyondTheDataReadAsZero) {
    WriteTextMap(2, 1, Character(0x1FF8)); // the last byte a format-2 index can name
    // The map names bits of byte 0x3FF, but there are two bytes, all ones. A bit wrongly taken
    // from them would show, while eight zeros give the unprintable value 0.
    std::vector<uint8_t> data(2, 0xFF);
    std::string text;
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, text), 1);
    EXPECT_EQ(text, std::string(1, static_cast<char>(0xFA)));
}

TEST_F(TextMapTest, LongTextIsCutToTheHeaderText) {
    std::vector<XformDescriptor> map;
    // All 600 characters name the same eight bits, so one 'Q' in the data is repeated until the
    // text is full.
    for (int i = 0; i < 600; ++i) {
        auto c = Character(0);
        map.insert(map.end(), c.begin(), c.end());
    }
    WriteTextMap(2, 600, map);
    auto data = Fuses(Spell({'Q', 0}));
    std::string text;
    EXPECT_EQ(XformExtractText(data.data(), data.size(), 16, text), 1);
    EXPECT_EQ(text, std::string(kHeaderTextCapacity - 1, 'Q'));

    // A count far beyond what the file holds is no reason to read past the header text.
    WriteTextMap(2, 0xFFFFFFFF, map);
    std::string again;
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, again), 1);
    EXPECT_EQ(again.size(), kHeaderTextCapacity - 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TextMapTest, WhenNothingIsExtracted) {
    WriteTextMap(2, 1, Character(0));
    auto data = Fuses(Spell({'A', 0}));
    struct Case {
        const char* what;
        XformTextDevice device;
        uint32_t fuseCount;
        int result;
        const char* text; // the header text afterwards
    };
    // All four return 0, but they treat the old text differently. If there is no device or the
    // size does not match, the text is left alone. Once the device is accepted the text is
    // cleared, even if no map is found for it.
    const Case cases[] = {
        {"no device", {false, 16, 4}, 16, 0, "kept"},
        {"fuse count differs from the size", {true, 17, 4}, 16, 0, "kept"},
        {"device without transform", {true, 16, 0}, 16, 0, ""},
        {"entry without text map", {true, 16, 3}, 16, 0, ""},
    };
    // Entry 4 has a text map and entry 3 exists without records, so the last case meets a valid
    // number that has nothing to offer.
    WriteLibrary({{4, {{XF_TEXT, Lib::MapBody(2, 1, Character(0))}}}, {3, {}}}, 4);
    for (const Case& c : cases) {
        device = c.device;
        std::string jedec = "kept", pof = "kept";
        EXPECT_EQ(XformExtractBytes(data.data(), data.size(), c.fuseCount, jedec), c.result)
            << c.what;
        EXPECT_EQ(XformExtractText(data.data(), data.size(), c.fuseCount, pof), c.result) << c.what;
        EXPECT_EQ(jedec, c.text) << c.what;
        EXPECT_EQ(pof, c.text) << c.what;
    }
    EXPECT_TRUE(ui.boxes.empty());
    // With no source at all the result is the same as with no device.
    SetXformTextDeviceSource({});
    std::string untouched = "kept";
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, untouched), 0);
    EXPECT_EQ(untouched, "kept");
}

TEST_F(TextMapTest, UnknownFormatGivesAnEmptyText) {
    WriteTextMap(4, 1, Character(0));
    auto data = Fuses(Spell({'A', 0}));
    std::string text = "old";
    // The map was found, so the call reports 1 although its format yields no characters; a missing
    // map reports 0.
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, text), 1);
    EXPECT_EQ(text, "");
}

TEST_F(TextMapTest, BodyCutShortIsABadFile) {
    auto descs = Character(0);
    // The count promises one character, which needs eight descriptors, but the file ends after
    // five.
    descs.resize(5);
    std::vector<uint8_t> file =
        CTransformFileWriter::LibraryFile({{4, {{XF_TEXT, Lib::MapBody(2, 1, descs)}}}}, 4, true);
    WriteFile(kTransformLibraryFile, file);
    auto data = Fuses(Spell({'A', 0}));
    std::string text = "old";
    EXPECT_EQ(XformExtractText(data.data(), data.size(), 16, text), 0);
    // The old text is already cleared when the short read is noticed, so a failure leaves no stale
    // header.
    EXPECT_EQ(text, "");
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_NE(ui.Errors()[0].find("incorrect version"), std::string::npos);
}

TEST_F(TextMapTest, MissingLibraryShowsThePath) {
    // No library has been written in this test, so opening it fails with ENOENT.
    auto data = Fuses(Spell({'A', 0}));
    std::string text = "old";
    EXPECT_EQ(XformExtractBytes(data.data(), data.size(), 16, text), 0);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0], "Can't open file: " + Path(kTransformLibraryFile) + " (" +
                                  FileErrorText(ENOENT) + ")");
}

} // namespace
