/*
 * Loads a binary file made of typed records into the buffer. ParsePages clears the checksum ahead
 * of each record, reads the type byte and lets ParseRecord choose the handler, while a ParseState
 * carries the wanted pages, the device code and the end flag between them. An error in a record
 * leaves the loop at once, without a report; otherwise ComposeReport turns the state into
 * description text and a result when composing.
 */
#include "formats/HoltFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "platform/TextUtil.h"

#include <algorithm>

namespace {
constexpr uint8_t kHeaderRecord = 0xC0;
constexpr uint8_t kDataRecord = 0x65;
constexpr uint8_t kEndRecord = 0x88;
// Bytes of a header record that are kept, and the one that holds the device code.
constexpr uint32_t kHeaderKept = 128;
constexpr uint32_t kDeviceCodeByte = 18;
// A data record's length counts its word address and checksum besides the data.
constexpr uint32_t kDataOverhead = 5;
// Data records after this many are not loaded; the next one ends the parse.
constexpr int kLoadedDataRecords = 2;

struct Device {
    int code;
    const char* name;
};

constexpr Device kDevices[] = {
    {80, "48R05A"},  {81, "48R06A"},   {82, "57R20"},    {83, "48R10A"},    {85, "48R50A"},
    {86, "48R70A"},  {88, "49R30A_1"}, {89, "49R50A_1"}, {90, "49R70A_1"},  {91, "47R20"},
    {92, "46R22"},   {94, "46R53"},    {95, "48RA0A"},   {96, "48RA3"},     {97, "46R47"},
    {98, "46R63"},   {99, "82K68A"},   {100, "PK2U10"},  {101, "48R30A"},   {102, "46R23"},
    {103, "G2150"},  {104, "G2190"},   {105, "G2130"},   {106, "95L30P"},   {107, "95A30P"},
    {108, "95C30P"}, {109, "95L20P"},  {110, "95A20P"},  {111, "95C20P"},   {112, "82K96E"},
    {113, "48R37A"}, {114, "G2160"},   {115, "82K70E"},  {116, "95L10P"},   {117, "95L00P"},
    {118, "46R24"},  {119, "46R73"},   {120, "46R74"},   {121, "G23BR60R"}, {122, "49R84"},
    {123, "48RB8"},  {124, "82K69E"},  {167, "94801"},
};
} // namespace

CHoltFileRead::CHoltFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_HOLTEK);
}

const char* CHoltFileRead::DeviceName(int code) {
    for (const Device& device : kDevices)
        if (device.code == code)
            return device.name;
    return nullptr;
}

// Every failure of the read is reported as the end of the input, so callers must test the result
// before using the byte.
int CHoltFileRead::ReadByte(uint8_t* b) {
    if (ReadBinByte(*b) != PARSE_OK) {
        *b = 0x55;
        return PARSE_EOF_IN_BINARY;
    }
    return PARSE_OK;
}

int CHoltFileRead::ReadWord(uint32_t* w) {
    uint16_t word = 0;
    if (int r = ReadBinWord(word))
        return r;
    *w = word;
    return PARSE_OK;
}

int CHoltFileRead::ReadDword(uint32_t* d) { return ReadBin32(*d); }

// Covers what has gathered since ParsePages reset the checksum before the record's type, so it
// must run after the record's own checksum byte has been read. Only the low byte has to be zero.
int CHoltFileRead::CheckRecordSum() {
    if ((GetChecksum() & 0xFF) == 0)
        return PARSE_OK;
    GetBuffer()->AppendDescription(IDS_INFO_CHECKSUM_ERROR);
    return PARSE_BAD_CHECKSUM;
}

int CHoltFileRead::SkipBytes(uint32_t n) {
    uint8_t b = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (int r = ReadByte(&b))
            return r;
    return PARSE_OK;
}

int CHoltFileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = StartComposing();
    if (compose) {
        CObjFile* buffer = GetBuffer();
        buffer->AppendDescription(IDS_INFO_HOLTEK);
        // Byte select, polarity and file offset are not applied anywhere in this parser, so a
        // composing call refuses them before it reads a record.
        if (GetByteSelect() != 0 || GetPolarity() != 0 || GetFileAddress() != 0) {
            buffer->AppendDescription(IDS_INFO_ILLEGAL_SETTINGS);
            ReportResult(2);
            SetInfoComposed(1);
            return PARSE_ILLEGAL_SETTINGS;
        }
    }
    SeekTo(0);
    m_nDataRecords = 0;
    SetRecordsFound(0);
    ParseState state;
    // A negative page number means that this half of the window is not wanted.
    state.wantFirst = firstPage >= 0;
    state.wantSecond = secondPage >= 0;
    while (!state.ended) {
        ResetChecksum();
        uint8_t type = 0;
        // The end of the file before a record's type is a normal end.
        if (ReadByte(&type) != PARSE_OK)
            break;
        if (int r = ParseRecord(type, state))
            return r;
    }
    int result = compose ? ComposeReport(state) : PARSE_OK;
    SetInfoComposed(1);
    return result;
}

// The end record sets the flag without reading further, and an unknown type stops the whole parse
// with an error.
int CHoltFileRead::ParseRecord(int type, ParseState& state) {
    switch (type) {
    case kHeaderRecord: return ReadHeader(state);
    case kDataRecord: return ReadDataRecord(state);
    case kEndRecord: state.ended = true; return PARSE_OK;
    default: return PARSE_COUNT_EXHAUSTED;
    }
}

int CHoltFileRead::ReadHeader(ParseState& state) {
    uint32_t length = 0;
    if (int r = ReadWord(&length))
        return r;
    uint8_t kept[kHeaderKept] = {};
    for (uint32_t i = 0; i < length; ++i) {
        uint8_t b = 0;
        if (int r = ReadByte(&b))
            return r;
        // Bytes beyond the kept ones are still read, so that the file stands at the next record's
        // type.
        if (i < kHeaderKept)
            kept[i] = b;
    }
    // A header too short to hold the device code names no device.
    state.deviceCode = length > kDeviceCodeByte ? kept[kDeviceCodeByte] : 0;
    return PARSE_OK;
}

int CHoltFileRead::ReadDataRecord(ParseState& state) {
    ++m_nDataRecords;
    uint32_t length = 0, wordAddress = 0;
    if (int r = ReadWord(&length))
        return r;
    // This comes before the word address is read: the length counts the address and checksum too,
    // so skipping that many bytes from here passes the whole record.
    if (m_nDataRecords > kLoadedDataRecords) {
        state.ended = true;
        return SkipBytes(length);
    }
    if (int r = ReadDword(&wordAddress))
        return r;
    // The overhead is four bytes of address and one of checksum. Without this test a shorter
    // length would wrap the unsigned subtraction to a huge count.
    if (length < kDataOverhead)
        return PARSE_COUNT_EXHAUSTED;
    uint32_t n = length - kDataOverhead;
    // Data byte k goes to 2A + (k XOR 1): the last byte of an odd count lands one past the
    // record's end, and the range covers it.
    uint64_t base = 2 * uint64_t{wordAddress};
    // With word address 0x10 and n = 3, base is 0x20, the bytes go to 0x21, 0x20 and 0x23, and
    // highest is 0x23. The sum is 64 bits wide because a doubled word address may not fit in 32.
    uint64_t highest = n == 0 ? 0 : base + ((n - 1) | 1u);
    if (n > 0 && highest >= CFormatRules::kAddressSpace)
        return PastAddressSpace(static_cast<uint32_t>(base));
    // The range starts at 0 and not at the record's base, and it grows before the data bytes are
    // read.
    if (n > 0 && !IsRangeKnown())
        GetBuffer()->IncludeRange(0, static_cast<uint32_t>(highest));
    for (uint32_t k = 0; k < n; ++k) {
        uint8_t b = 0;
        if (int r = ReadByte(&b))
            return r;
        // Bytes are stored before the checksum is known, so a record with a bad sum has already
        // changed the window when the error returns.
        StoreByte(b, static_cast<uint32_t>(base + (k ^ 1u)), state.wantFirst, state.wantSecond);
    }
    uint8_t checksum = 0;
    if (int r = ReadByte(&checksum))
        return r;
    if (int r = CheckRecordSum())
        return r;
    // A record with no data bytes counts as well; if it is the only one, the report can say that
    // nothing is in range.
    SetRecordsFound(1);
    return PARSE_OK;
}

// A device code that is not in the table, such as 0 from a short header, adds no line about the
// target.
int CHoltFileRead::ComposeReport(const ParseState& state) {
    CObjFile* buffer = GetBuffer();
    if (const char* name = DeviceName(state.deviceCode))
        buffer->AppendDescriptionText(Format("\r\nFile targets a %s device.\r\n", name).c_str());
    if (!GetRecordsFound()) {
        buffer->AppendDescription(IDS_INFO_NO_RECORD);
        ReportResult(2);
    } else if (!buffer->IsRangeValid()) {
        buffer->AppendDescription(IDS_INFO_NOTHING_IN_RANGE);
        ReportResult(2);
    }
    // The result rests on the range alone, whichever message was added above.
    return buffer->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
}
