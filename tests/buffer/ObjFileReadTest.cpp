/*
 * Checks the object file reader and the buffer that pulls bytes through it, from byte placement
 * and fill values up to messages, number parsing, file position and edit locking. Most tests write
 * record text to a file with Open, change settings on m_buffer or m_reader, and then ask for a
 * byte, a data pointer or an address range, which makes the reader parse. Others build a plain
 * CObjFileRead over a file of raw bytes and call its low-level readers directly. Rules with many
 * combinations are kept as tables of cases, each run under SCOPED_TRACE so that a failure names
 * its row.
 */
#include "tests/buffer/BufferTestSupport.h"

#include "platform/StringTable.h"

#include <functional>
#include <string>

namespace {

// File bytes 10 11 12 at 0..2 and 14 15 16 17 at 4..7: a hole at file address 3.
const std::string kEightBytes = Record(0, {0x10, 0x11, 0x12}) + Record(4, {0x14, 0x15, 0x16, 0x17});
// Lies outside 0..255, so in an expected list it cannot be confused with a byte the file defines,
// not even a defined 0xFF.
constexpr int U = -1; // undefined: the byte shows fill

// One row of settings and the eight buffer bytes they must produce from kEightBytes.
struct StoreCase {
    const char* name;
    int format;
    int width;
    int byteSelect;
    int polarity;
    // The file address that lands at buffer address 0. With 2, file byte 2 (0x12) comes first and
    // bytes 0 and 1 are dropped.
    uint32_t fileAddress;
    std::vector<int> bytes; // buffer addresses 0..7
};

// The offset comes off before odd and even are judged, and the chosen half is then packed
// together. With offset 1 and odd bytes, file address 4 becomes 3, which is odd and lands at 3 / 2
// = 1, so 0x14 is the second byte. Word-wide Intel hex swaps each pair by itself, and a reversed
// byte select swaps it back. Inversion touches defined bytes alone: 0x10 becomes 0xEF, while the
// hole still reads 0xFF and not 0x00.
TEST_F(BufferTest, StoreByteAppliesOffsetPolaritySelectAndByteOrder) {
    const StoreCase cases[] = {
        {"all bytes",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_ALL,
         POLARITY_NORMAL,
         0,
         {0x10, 0x11, 0x12, U, 0x14, 0x15, 0x16, 0x17}},
        {"reversed: pairs swap with their defined bits",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_ALL_REVERSED,
         POLARITY_NORMAL,
         0,
         {0x11, 0x10, U, 0x12, 0x15, 0x14, 0x17, 0x16}},
        {"odd bytes",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_ODD,
         POLARITY_NORMAL,
         0,
         {0x11, U, 0x15, 0x17, U, U, U, U}},
        {"even bytes",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_EVEN,
         POLARITY_NORMAL,
         0,
         {0x10, 0x12, 0x14, 0x16, U, U, U, U}},
        {"inverted",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_ALL,
         POLARITY_INVERTED,
         0,
         {0xEF, 0xEE, 0xED, U, 0xEB, 0xEA, 0xE9, 0xE8}},
        {"inverted even bytes",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_EVEN,
         POLARITY_INVERTED,
         0,
         {0xEF, 0xED, 0xEB, 0xE9, U, U, U, U}},
        {"offset drops what lies below it",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_ALL,
         POLARITY_NORMAL,
         2,
         {0x12, U, 0x14, 0x15, 0x16, 0x17, U, U}},
        {"offset then odd bytes",
         FORMAT_BINARY,
         WIDTH_BYTE,
         BYTESEL_ODD,
         POLARITY_NORMAL,
         1,
         {0x12, 0x14, 0x16, U, U, U, U, U}},
        {"word Intel hex swaps",
         FORMAT_INTEL_HEX,
         WIDTH_WORD,
         BYTESEL_ALL,
         POLARITY_NORMAL,
         0,
         {0x11, 0x10, U, 0x12, 0x15, 0x14, 0x17, 0x16}},
        {"word Intel hex reversed: the swaps cancel",
         FORMAT_INTEL_HEX,
         WIDTH_WORD,
         BYTESEL_ALL_REVERSED,
         POLARITY_NORMAL,
         0,
         {0x10, 0x11, 0x12, U, 0x14, 0x15, 0x16, 0x17}},
        {"byte Intel hex reversed",
         FORMAT_INTEL_HEX,
         WIDTH_BYTE,
         BYTESEL_ALL_REVERSED,
         POLARITY_NORMAL,
         0,
         {0x11, 0x10, U, 0x12, 0x15, 0x14, 0x17, 0x16}},
        {"double-word Intel hex keeps file order",
         FORMAT_INTEL_HEX,
         WIDTH_DWORD,
         BYTESEL_ALL,
         POLARITY_NORMAL,
         0,
         {0x10, 0x11, 0x12, U, 0x14, 0x15, 0x16, 0x17}},
        {"word binary keeps file order",
         FORMAT_BINARY,
         WIDTH_WORD,
         BYTESEL_ALL,
         POLARITY_NORMAL,
         0,
         {0x10, 0x11, 0x12, U, 0x14, 0x15, 0x16, 0x17}},
        {"XSVF is never swapped",
         FORMAT_XSVF,
         WIDTH_BYTE,
         BYTESEL_ALL_REVERSED,
         POLARITY_NORMAL,
         0,
         {0x10, 0x11, 0x12, U, 0x14, 0x15, 0x16, 0x17}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kEightBytes, c.format);
        // All four settings go in before the first GetByte, so the bytes are loaded under them and
        // not under the defaults.
        m_buffer->SetDataWidth(c.width);
        m_buffer->SetByteSelect(c.byteSelect);
        m_buffer->SetPolarity(c.polarity);
        m_buffer->SetFileAddress(c.fileAddress);
        std::vector<int> got;
        for (uint32_t a = 0; a < 8; ++a) {
            int defined = 0;
            uint8_t value = m_buffer->GetByte(a, &defined);
            // An undefined byte must also read as the fill 0xFF to count as U. Any other value is
            // moved above 1000, where it matches no expected entry: an undefined 0x00 shows up as
            // 1000 in the failure output.
            got.push_back(defined ? value : (value == 0xFF ? U : 1000 + value));
        }
        EXPECT_EQ(got, c.bytes);
        m_buffer.reset();
    }
}

// The last two arguments of StoreByte say whether the lower and the upper 0x10000 bytes of the
// window are wanted. A byte for an unwanted half must leave both the data and its defined bit
// alone.
TEST_F(BufferTest, StoreByteFillsOnlyTheWantedHalf) {
    const uint32_t half = 0x10000;
    // Pages 2 and 3 hold data; page 2 was seen before and is blank, so only page 3 is parsed.
    Open(Record(2 * half + 1, {0x22}) + Record(3 * half + 1, {0x33}) + Record(4 * half, {0x44}));
    // With a fill of 0x00, a dropped store is plain to see: the address still reads 0x00 and not
    // the stored value.
    m_reader->SetFillMode(FILL_CUSTOM);
    m_reader->SetFillValue(0x00);
    // Loads the window at address 0. The file's lowest record is at 0x20001, so whatever shows up
    // in the first two halves can only come from the StoreByte calls below.
    m_buffer->GetByte(0);
    m_reader->StoreByte(0x99, 1, true, false);
    m_reader->StoreByte(0x98, half + 1, true, false); // outside the wanted half: dropped
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(1, &defined), 0x99);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(m_buffer->GetByte(half + 1, &defined), 0x00);
    EXPECT_EQ(defined, 0);
    m_reader->StoreByte(0x97, half + 2, false, true);
    m_reader->StoreByte(0x96, 2, false, true); // half 0 not wanted: dropped
    EXPECT_EQ(m_buffer->GetByte(half + 2), 0x97);
    EXPECT_EQ(m_buffer->GetByte(2), 0x00);
    // With neither half wanted, even an address inside the window takes nothing.
    m_reader->StoreByte(0x95, 3, false, false);
    EXPECT_EQ(m_buffer->GetByte(3), 0x00);
}

// One row: the fill mode, what feeds it, and the 16-bit fill word expected from GetFillValue.
struct FillCase {
    const char* name;
    int mode;
    uint16_t custom;
    int width;
    int family;
    // When false, the device's mask is not used: the word-wide row with mask 0x0FFF then expects
    // 0xFFFF.
    bool typeSet;
    uint16_t mask;
    uint16_t fill;
};

// A custom fill is used whole only at word width. At byte and double-word width its low byte fills
// both halves, so 0x1234 becomes 0x3434. The device's mask 0x0FFF likewise shows at word width but
// not at byte width, where the fill is 0xFFFF. A mode that is neither of the two gives 0x0000.
TEST_F(BufferTest, FillWordByModeWidthAndFamily) {
    const FillCase cases[] = {
        {"device, no family", FILL_AS_DEVICE, 0, WIDTH_BYTE, FAMILY_NONE, true, 0x0FFF, 0xFFFF},
        {"device, byte wide", FILL_AS_DEVICE, 0, WIDTH_BYTE, FAMILY_VIREO, true, 0x0FFF, 0xFFFF},
        {"device, word wide", FILL_AS_DEVICE, 0, WIDTH_WORD, FAMILY_VIREO, true, 0x0FFF, 0x0FFF},
        {"device, double word", FILL_AS_DEVICE, 0, WIDTH_DWORD, FAMILY_HALCYON, true, 0x3F00,
         0x0000},
        // The Garnet's blank device reads FF whatever its data mask, as its blank check takes it.
        {"device, Garnet", FILL_AS_DEVICE, 0, WIDTH_BYTE, FAMILY_GARNET, true, 0x0000, 0xFFFF},
        {"device, no type set", FILL_AS_DEVICE, 0, WIDTH_WORD, FAMILY_VIREO, false, 0x0FFF, 0xFFFF},
        {"device, Pelican", FILL_AS_DEVICE, 0, WIDTH_BYTE, FAMILY_PELICAN, true, 0x0000, 0xFFFF},
        {"custom, byte wide", FILL_CUSTOM, 0x1234, WIDTH_BYTE, FAMILY_VIREO, true, 0, 0x3434},
        {"custom, word wide", FILL_CUSTOM, 0x1234, WIDTH_WORD, FAMILY_VIREO, true, 0, 0x1234},
        {"custom, double word", FILL_CUSTOM, 0x1234, WIDTH_DWORD, FAMILY_NONE, true, 0, 0x3434},
        {"unknown mode", 2, 0x1234, WIDTH_WORD, FAMILY_VIREO, true, 0, 0x0000},
    };
    CFakeDevice device;
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenNew();
        Shell().family = c.family;
        device.typeSet = c.typeSet;
        device.mask = c.mask;
        // For FAMILY_NONE the device is still registered, in slot 1, so the row shows that a
        // device being present does not matter while the shell has no family selected.
        SetFamilyDevice(c.family == FAMILY_NONE ? 1 : c.family, &device);
        m_buffer->SetDataWidth(c.width);
        m_reader->SetFillMode(c.mode);
        m_reader->SetFillValue(c.custom);
        EXPECT_EQ(m_reader->GetFillValue(), c.fill);
        // Empties the slot again, so the next row meets only the device it registers and the table
        // keeps no pointer to this local object after the loop.
        SetFamilyDevice(c.family == FAMILY_NONE ? 1 : c.family, nullptr);
    }
}

// Follows the fill word down to single bytes. At word width the mask 0x0FFF must read as 0x0F at
// even address 0x20 and 0xFF at odd address 0x21, with or without reversed byte select.
TEST_F(BufferTest, FillAsDeviceReadsHighByteFirstAtEvenAddresses) {
    CFakeDevice device;
    device.mask = 0x0FFF;
    SetFamilyDevice(FAMILY_VIREO, &device);
    Shell().family = FAMILY_VIREO;
    struct Case {
        int width;
        int byteSelect;
        uint8_t even;
        uint8_t odd;
    };
    const Case cases[] = {
        {WIDTH_BYTE, BYTESEL_ALL, 0xFF, 0xFF},
        {WIDTH_WORD, BYTESEL_ALL, 0x0F, 0xFF},
        // The fill is written pre-swapped so the byte-order step leaves it high byte first.
        {WIDTH_WORD, BYTESEL_ALL_REVERSED, 0x0F, 0xFF},
    };
    for (const Case& c : cases) {
        // The only defined byte is at 0x100, so 0x20 and 0x21 show nothing but fill.
        Open(Record(0x100, {1}));
        m_buffer->SetDataWidth(c.width);
        m_buffer->SetByteSelect(c.byteSelect);
        EXPECT_EQ(m_buffer->GetByte(0x20), c.even);
        EXPECT_EQ(m_buffer->GetByte(0x21), c.odd);
        m_buffer.reset();
    }
}

// One parse result with the message and the lasting read state it must lead to.
struct ResultCase {
    int result;
    std::string message; // empty: none shown
    int state;
};

// Each message names the file after it, and what in the file stopped the parse where the
// result tells it.
TEST_F(BufferTest, ParseResultsShowTheirMessageOnceAndSetTheReadState) {
    const std::string mismatch = "File format does not match selected file type: ";
    // PARSE_NO_DATA is an error like the others but stays silent. 99 stands for a result with no
    // text of its own: it gets the general mismatch message without a reason in brackets.
    const ResultCase cases[] = {
        {PARSE_EOF_IN_BINARY, mismatch + "@ (the file ends too soon)", READ_ERROR},
        {PARSE_COUNT_EXHAUSTED, mismatch + "@ (a record is shorter than its fields)", READ_ERROR},
        {PARSE_NOT_HEX,
         mismatch + "@ (a character that is not a hexadecimal digit where a number must be)",
         READ_ERROR},
        {PARSE_TOO_BIG, "File is too big to fit in memory buffer. @", READ_ERROR},
        {PARSE_BAD_CHECKSUM, mismatch + "@ (a record's checksum is wrong)", READ_ERROR},
        {PARSE_NOT_THIS_FORMAT, mismatch + "@ (part of it is not in this format)", READ_ERROR},
        {PARSE_FORMAT_RULE, mismatch + "@ (it breaks a rule of this format)", READ_ERROR},
        {PARSE_OVERLAYS, "File contains references to overlays: @", READ_ERROR},
        {PARSE_RELOCATABLE, "File may contain relocatable code: @", READ_ERROR},
        {PARSE_TOO_MANY_FUSES, "Too many fuses: @", READ_ERROR},
        {PARSE_NO_DATA, "", READ_ERROR},
        {PARSE_ILLEGAL_SETTINGS, "File settings are illegal for this file type: @", READ_ERROR},
        {99, mismatch + "@", READ_ERROR},
        {PARSE_CANNOT_OPEN, "Can't open file: @", READ_CANNOT_OPEN},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.result);
        m_ui.boxes.clear();
        Open(Record(0, {1}));
        // The file holds an ordinary one-byte record, so the forced result alone decides the
        // outcome. It must be set before GetData, which starts the parse.
        m_reader->forcedResult = c.result;
        uint8_t* data = nullptr;
        uint8_t* mask = nullptr;
        EXPECT_EQ(m_reader->GetData(0, 1, &data, &mask), c.state);
        EXPECT_EQ(m_reader->GetReadState(), c.state);
        std::vector<std::string> expected;
        if (!c.message.empty()) {
            // @ stands for the file's path.
            std::string message = c.message;
            // Every non-empty message in the table needs its '@': without one, find gives npos and
            // replace throws std::out_of_range.
            message.replace(message.find('@'), 1, m_path);
            expected.push_back(message);
        }
        EXPECT_EQ(m_ui.Errors(), expected);
        // Once failed, the reader answers at once: no parse, no second message.
        const size_t parses = m_reader->parses.size();
        EXPECT_EQ(m_reader->GetData(0, 1, &data, &mask), c.state);
        uint32_t low = 0;
        uint32_t high = 0;
        EXPECT_EQ(m_reader->GetAddressRange(&low, &high), c.state);
        EXPECT_EQ(m_reader->parses.size(), parses);
        EXPECT_EQ(m_ui.Errors(), expected);
        m_buffer.reset();
    }
}

// Without a derived class to parse a format, the base reader answers any load with the "not in
// this format" error, even for a file that the test's own reader could take.
TEST_F(BufferTest, BaseReaderKnowsNoFormat) {
    Open(Record(0, {1}));
    auto base = std::make_unique<CObjFileRead>(m_buffer.get(), m_path.c_str());
    // Ownership moves to the buffer here, so the test reaches the new reader through GetReader()
    // from now on.
    m_buffer->AttachReader(std::move(base));
    ASSERT_TRUE(m_buffer->AllocWindow(FORMAT_BINARY, true, 10));
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    EXPECT_EQ(m_buffer->GetReader()->GetData(0, 1, &data, &mask), READ_ERROR);
    EXPECT_EQ(m_ui.Errors(),
              std::vector<std::string>{"File format does not match selected file type: " + m_path +
                                       " (part of it is not in this format)"});
}

// The constructor reports trouble through the read state. A path that fails to open is kept for
// GetPath, and a null path counts as having no source, which is a different state from a failed
// open.
TEST_F(BufferTest, SourceThatCannotBeOpenedStartsInState2) {
    auto buffer = std::make_unique<CObjFile>();
    CObjFileRead reader(buffer.get(), "/no/such/file.bin");
    EXPECT_EQ(reader.GetReadState(), READ_CANNOT_OPEN);
    EXPECT_STREQ(reader.GetPath(), "/no/such/file.bin");
    CObjFileRead none(buffer.get(), nullptr);
    EXPECT_EQ(none.GetReadState(), READ_NO_SOURCE);
}

// The data pointer leads to the requested byte itself, but the mask pointer leads to the byte that
// holds its bit. A caller must start at bit address & 7: for 0x10005 that is bit 5, so two defined
// bytes give 0x20 | 0x40 = 0x60.
TEST_F(BufferTest, GetDataPointsAtTheAddressAndItsMaskBit) {
    Open(Record(0x10005, {0xAB, 0xCD}));
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    ASSERT_EQ(m_reader->GetData(0x10005, 2, &data, &mask), READ_OPEN);
    EXPECT_EQ(data[0], 0xAB);
    EXPECT_EQ(data[1], 0xCD);
    EXPECT_EQ(*mask, 0x60); // bits 5 and 6 of the byte holding 0x10000..0x10007
    EXPECT_EQ(m_reader->GetWindowBase(), 0x10000u);
    // A request that no single load can give is refused rather than overrun.
    EXPECT_EQ(m_reader->GetData(0x10005, 0x20000, &data, &mask), READ_ERROR);
    // Refusing an oversized request does not put the reader in its failed state, unlike a parse
    // that fails, so later requests still work.
    EXPECT_EQ(m_reader->GetReadState(), READ_OPEN);
}

// The range covers the lowest and highest defined addresses, 0x10 and 0x30000, though they lie in
// different 0x10000 pages, and one pass over the file finds both.
TEST_F(BufferTest, AddressRangeComesFromOneParse) {
    Open(Record(0x10, {1, 2}) + Record(0x30000, {3}));
    uint32_t low = 1;
    uint32_t high = 1;
    EXPECT_EQ(m_reader->GetAddressRange(&low, &high), READ_OPEN);
    EXPECT_EQ(low, 0x10u);
    EXPECT_EQ(high, 0x30000u);
    EXPECT_EQ(m_reader->parses.size(), 1u);

    Open("nothing\n");
    // A marker value: with no data in the file the call returns an error, leaves the caller's
    // variable as it was and keeps the reader open.
    high = 7;
    EXPECT_EQ(m_reader->GetAddressRange(&low, &high), READ_ERROR);
    EXPECT_EQ(high, 7u);
    EXPECT_EQ(m_reader->GetReadState(), READ_OPEN);
}

// Both results reach the owner's display mode, but only one sound is played for the two calls.
TEST_F(BufferTest, ReportResultSwitchesTheViewsAndSoundsForProblems) {
    OpenNew();
    m_reader->ReportResult(1);
    m_reader->ReportResult(2);
    EXPECT_EQ(m_owner.displayModes, (std::vector<int>{1, 2}));
    EXPECT_EQ(m_ui.sounds, std::vector<std::string>{"SystemExclamation"});
}

// One row: the file's raw input, the reader to call, and the result, value and running checksum it
// must leave.
struct NumberCase {
    const char* name;
    std::string input;
    // Wraps readers of different widths behind one signature by widening their output to 32 bits.
    std::function<int(CObjFileRead&, uint32_t&)> read;
    int result;
    // Compared only when the result is PARSE_OK; in the failing rows it is just a placeholder.
    uint32_t value;
    uint32_t checksum;
};

// The checksum adds up the bytes as they are read. Hex input keeps the full sum, 0xFF + 0xFF =
// 0x1FE, while binary input keeps it modulo 256, giving 0xFE. Bytes read before a failure stay
// counted: the short 32-bit read fails, yet leaves 1 + 2 + 3 = 6. A hex byte with a bad digit adds
// nothing.
TEST_F(BufferTest, NumberReadersWithTheirChecksums) {
    auto hexByte = [](CObjFileRead& r, uint32_t& v) {
        uint8_t b = 0;
        int res = r.ReadHexByte(b);
        v = b;
        return res;
    };
    auto hexWord = [](CObjFileRead& r, uint32_t& v) {
        uint16_t w = 0;
        int res = r.ReadHexWord(w);
        v = w;
        return res;
    };
    auto binByte = [](CObjFileRead& r, uint32_t& v) {
        uint8_t b = 0;
        int res = r.ReadBinByte(b);
        v = b;
        return res;
    };
    auto binWord = [](CObjFileRead& r, uint32_t& v) {
        uint16_t w = 0;
        int res = r.ReadBinWord(w);
        v = w;
        return res;
    };
    auto bin24 = [](CObjFileRead& r, uint32_t& v) { return r.ReadBin24(v); };
    auto bin32 = [](CObjFileRead& r, uint32_t& v) { return r.ReadBin32(v); };
    const NumberCase cases[] = {
        {"hex byte", "7f", hexByte, PARSE_OK, 0x7F, 0x7F},
        {"hex byte, not a digit", "G0", hexByte, PARSE_NOT_HEX, 0, 0},
        {"hex byte, second not a digit", "0x", hexByte, PARSE_NOT_HEX, 0, 0},
        {"hex byte at end of file", "7", hexByte, PARSE_NOT_HEX, 0, 0},
        {"hex word", "12AB", hexWord, PARSE_OK, 0x12AB, 0x12 + 0xAB},
        {"hex checksum keeps 32 bits", "FFFF", hexWord, PARSE_OK, 0xFFFF, 0x1FE},
        {"binary byte", "\xC8", binByte, PARSE_OK, 0xC8, 0xC8},
        {"binary byte at end of file", "", binByte, PARSE_EOF_IN_BINARY, 0, 0},
        {"binary word, low byte first", "\x34\x12", binWord, PARSE_OK, 0x1234, 0x46},
        {"binary checksum modulo 256", std::string("\xFF\xFF", 2), binWord, PARSE_OK, 0xFFFF, 0xFE},
        {"binary 24", "\x01\x02\x03", bin24, PARSE_OK, 0x030201, 6},
        {"binary 32", "\x01\x02\x03\x04", bin32, PARSE_OK, 0x04030201, 10},
        {"binary 32, short", "\x01\x02\x03", bin32, PARSE_EOF_IN_BINARY, 0, 6},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeTestFolder("numbers") + "n.bin";
        WriteFileText(path, c.input);
        // A new buffer and reader for each row, so the checksum starts from zero.
        CObjFile buffer;
        CObjFileRead reader(&buffer, path.c_str());
        uint32_t value = 0;
        EXPECT_EQ(c.read(reader, value), c.result);
        if (c.result == PARSE_OK) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(reader.GetChecksum(), c.checksum);
        // A sum of zero is what passes, so every row that added something must be reported as a
        // bad checksum.
        EXPECT_EQ(reader.CheckChecksum(), c.checksum ? PARSE_BAD_CHECKSUM : PARSE_OK);
    }
}

// The count is what remains of a record, and each successful read lowers it by the bytes it took.
// Too small a count is reported apart from the end of the file.
TEST_F(BufferTest, CountedReadersStopAtTheRecordCount) {
    const std::string path = MakeTestFolder("counted") + "c.bin";
    WriteFileText(path, "\x01\x02\x03\x04");
    CObjFile buffer;
    CObjFileRead reader(&buffer, path.c_str());
    uint8_t b = 0;
    uint16_t w = 0;
    int count = 0;
    EXPECT_EQ(reader.ReadCountedByte(b, count), PARSE_COUNT_EXHAUSTED);
    EXPECT_EQ(count, 0);
    count = 1;
    // A word needs two bytes, so a count of 1 is refused before anything is read. The next read
    // proves it by still getting the file's first byte, 1.
    EXPECT_EQ(reader.ReadCountedWord(w, count), PARSE_COUNT_EXHAUSTED);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(reader.ReadCountedByte(b, count), PARSE_OK);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(count, 0);
    // The word takes bytes 0x02 and 0x03, low byte first, for 0x0302, and leaves 3 - 2 = 1.
    count = 3;
    EXPECT_EQ(reader.ReadCountedWord(w, count), PARSE_OK);
    EXPECT_EQ(w, 0x0302);
    EXPECT_EQ(count, 1);
    count = 5;
    EXPECT_EQ(reader.ReadCountedWord(w, count), PARSE_EOF_IN_BINARY); // one byte left in file
}

// GetPosition must count the bytes handed to the caller, however they were read: one by one, after
// a seek, or as a block.
TEST_F(BufferTest, InputPositionFollowsWhatWasDelivered) {
    const std::string path = MakeTestFolder("input") + "in.bin";
    std::string bytes;
    // A period of 251 shares no factor with a power of two, so data taken from a wrong 4096-byte
    // block would show: offset 0 holds 0, offset 4096 holds 80.
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>(i % 251);
    WriteFileText(path, bytes);
    CObjFile buffer;
    CObjFileRead reader(&buffer, path.c_str());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(reader.ReadChar(), i);
    EXPECT_EQ(reader.GetPosition(), 10u);
    // One byte before 4096, so the single read ends exactly there and the block read has to carry
    // on from it: 4096 + 5000 = 9096.
    ASSERT_TRUE(reader.SeekTo(4095));
    EXPECT_EQ(reader.ReadChar(), 4095 % 251);
    EXPECT_EQ(reader.GetPosition(), 4096u);
    std::vector<uint8_t> block(5000);
    EXPECT_EQ(reader.ReadBlock(block.data(), block.size()), 5000u);
    EXPECT_EQ(block[0], 4096 % 251);
    EXPECT_EQ(block[4999], 9095 % 251);
    EXPECT_EQ(reader.GetPosition(), 9096u);
    reader.SeekTo(9999);
    // The last byte is 210, above 127. It must come back as a positive number, so that -1 can only
    // mean the end of the file.
    EXPECT_EQ(reader.ReadChar(), 9999 % 251);
    EXPECT_EQ(reader.ReadChar(), -1);
    EXPECT_EQ(reader.GetLength(), 10000u);
}

// The edit lock belongs to one reader per file, even across buffers. Being refused costs the
// second reader nothing but the lock: its source stays open and reads from the start.
TEST_F(BufferTest, OnlyOneEditorHoldsASourceForEditing) {
    Open(Record(0, {1}));
    CObjFile other;
    CObjFileRead second(&other, m_path.c_str());
    EXPECT_TRUE(m_reader->ReopenForEdit());
    EXPECT_TRUE(m_reader->IsEditLocked());
    EXPECT_TRUE(m_reader->ReopenForEdit()); // already held
    EXPECT_FALSE(second.ReopenForEdit());
    EXPECT_FALSE(second.IsEditLocked());
    EXPECT_TRUE(second.IsSourceOpen()); // still readable
    EXPECT_EQ(second.ReadChar(), ':');
    // A plain Reopen gives the lock up, which lets the second reader take it on the next try.
    EXPECT_TRUE(m_reader->Reopen());
    EXPECT_FALSE(m_reader->IsEditLocked());
    EXPECT_TRUE(second.ReopenForEdit());
    CObjFileRead noFile(&other, nullptr);
    // With no source there is nothing to contend for, so the call succeeds.
    EXPECT_TRUE(noFile.ReopenForEdit());
}

// Takes the reader through a save: the file is rewritten, closed, opened again and its swapped
// pages dropped. The range must then come from the new contents, with the high end at 0x40000, and
// not from the answer worked out before.
TEST_F(BufferTest, SaveReopensTheSourceAndRangeIsWorkedOutAgain) {
    Open(Record(0x20, {1}));
    uint32_t low = 0;
    uint32_t high = 0;
    ASSERT_EQ(m_reader->GetAddressRange(&low, &high), READ_OPEN);
    WriteFileText(m_path, Record(0x20, {1}) + Record(0x40000, {2}));
    m_reader->CloseSource();
    ASSERT_TRUE(m_reader->OpenSource(m_path.c_str()));
    m_reader->DiscardSwappedPages();
    ASSERT_EQ(m_reader->GetAddressRange(&low, &high), READ_OPEN);
    EXPECT_EQ(high, 0x40000u);
    // A failed open on a reader that was working replaces its state, so it no longer reports
    // READ_OPEN.
    EXPECT_FALSE(m_reader->OpenSource("/no/such/file"));
    EXPECT_EQ(m_reader->GetReadState(), READ_CANNOT_OPEN);
}

} // namespace
