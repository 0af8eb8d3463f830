/*
 * Reads a JEDEC fuse file into a bit map, with its checksums, E bits and user signature.
 * ParsePages clears the state, then runs the header, the fields up to ETX and the transmission
 * checksum through GetChar, which keeps the running file sum. Fields may come in different orders,
 * so defaults seen before a fuse count are held back, fuses given by L fields are tracked, and the
 * E text is decoded once the fuse count is final. The fuse checksum is checked last, because it
 * may cover the E bits too.
 */
#include "formats/JedFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FuseText.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr uint32_t IDS_FUSE_CHECKSUM_WARNING = 146;

// A tab is not a blank: inside a number or an L field it is an error.
bool IsBlank(int c) { return c == '\r' || c == '\n' || c == ' '; }

bool EndsNumber(int c) { return c == '*' || IsBlank(c); }

int DigitValue(int c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    // A digit too large for the base is refused as well: '2' in base 2 and 'A' in base 10 both
    // give -1.
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

uint8_t ReverseBits(uint8_t b) {
    uint8_t r = 0;
    // Each step moves the lowest remaining bit of b in at the bottom of r, so 0x0B becomes 0xD0.
    for (int i = 0; i < 8; ++i)
        r = static_cast<uint8_t>(r << 1 | (b >> i & 1));
    return r;
}

} // namespace

CJedFileRead::CJedFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_JEDEC);
    buffer->SetFuseChecksum(0);
    buffer->SetFileChecksum(0);
    buffer->SetFuseCount(0);
    buffer->SetEBits(0);
    buffer->SetFuseMapFlag(0);
}

// ---- Input ---------------------------------------------------------------------------------

int CJedFileRead::GetChar(int* c) {
    *c = ReadChar();
    if (*c < 0)
        return 1;
    // The sum is kept modulo 65536. ETX is still counted, as counting stops only after the fields
    // end; the checksum digits behind it are not.
    if (m_bCounting) {
        CObjFile* buffer = GetBuffer();
        buffer->SetFileChecksum(static_cast<uint16_t>(buffer->GetFileChecksum() + *c));
    }
    return 0;
}

// Reads digits up to and including the "*" or blank that ends them, and reports that character
// through end, so a caller can tell whether the field is already over. With no digits the value is
// 0; on failure *value is left untouched.
int CJedFileRead::ReadNumber(unsigned base, unsigned* value, int* end) {
    uint64_t v = 0;
    int c = 0;
    for (;;) {
        if (GetChar(&c))
            return 1;
        if (EndsNumber(c))
            break;
        int digit = DigitValue(c, base);
        if (digit < 0)
            return kBadDigit;
        // Oversized numbers stick at 0xFFFFFFFF instead of wrapping to a small fuse number that
        // would pass the range checks.
        v = std::min<uint64_t>(v * base + static_cast<unsigned>(digit), 0xFFFFFFFFu);
    }
    *value = static_cast<unsigned>(v);
    if (end)
        *end = c;
    return 0;
}

int CJedFileRead::ReadDecimal(unsigned* value, int* end) { return ReadNumber(10, value, end); }

int CJedFileRead::ReadHex(unsigned* value, int* end) { return ReadNumber(16, value, end); }

// ---- Fuse map ------------------------------------------------------------------------------

uint32_t CJedFileRead::FuseCapacity() const {
    // The product is taken in 64 bits, since a window of 512 MiB or more would overflow 32.
    return static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{GetBuffer()->GetWindowSize()} * 8, CObjFile::kFuseLimit));
}

void CJedFileRead::SetFuse(unsigned n, int value) {
    if (n >= FuseCapacity())
        return;
    // Fuses are packed lowest bit first: fuse 10 is bit 2 of byte 1.
    uint8_t& byte = GetDataBuffer()[n / 8];
    uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
    byte = value ? byte | bit : byte & ~bit;
}

void CJedFileRead::MarkGiven(unsigned n) {
    // The map is allocated at the first L digit. The index is not checked here; ReadFuseField has
    // already compared it with the capacity.
    if (m_Given.empty())
        m_Given.assign(FuseCapacity() / 8, 0);
    m_Given[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
}

bool CJedFileRead::IsGiven(unsigned n) const {
    // With no map allocated, no L field has given a fuse yet, so a default reaches all of them.
    return !m_Given.empty() && (m_Given[n / 8] >> (n % 8) & 1);
}

bool CJedFileRead::EAreaHasRoom(uint32_t windowSize, uint32_t fuseCount, uint32_t eBits) {
    // Shifting touches (E bits / 8) + 1 bytes from the area's start.
    return uint64_t{EAreaStart(fuseCount)} + eBits / 8 + 1 <= windowSize;
}

// Shifts the E area left by `width` bits and puts the value's low bits in at the bottom.
void CJedFileRead::AppendEBits(unsigned value, unsigned width) {
    CObjFile* buffer = GetBuffer();
    uint8_t* area = GetDataBuffer() + EAreaStart(buffer->GetFuseCount());
    // One byte more than the full ones, to catch bits pushed out of the top. This suffices because
    // one E field uses a single width: hex digits keep the bit count a multiple of 4, so a digit
    // never straddles a byte that is not touched.
    uint32_t bytes = buffer->GetEBits() / 8 + 1;
    unsigned carry = value & ((1u << width) - 1);
    // The area is one long number, lowest byte first. After hex digits 5 and A it holds 5A; adding
    // 3 gives A3 05, the 5 having moved up through carry.
    for (uint32_t i = 0; i < bytes; ++i) {
        unsigned old = area[i];
        area[i] = static_cast<uint8_t>(old << width | carry);
        carry = old >> (8 - width);
    }
    buffer->SetEBits(buffer->GetEBits() + width);
}

uint16_t CJedFileRead::SumFuseBytes(const uint8_t* window, uint32_t windowSize,
                                    uint32_t fuseCount) {
    // Whole bytes are summed up to the E area, so unused high bits of the last fuse byte count
    // too; they must stay 0 for the sum to match.
    uint32_t bytes = std::min<uint32_t>(EAreaStart(fuseCount), windowSize);
    uint16_t sum = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        sum = static_cast<uint16_t>(sum + window[i]);
    return sum;
}

uint16_t CJedFileRead::SumEBytes(const uint8_t* window, uint32_t windowSize, uint32_t fuseCount,
                                 uint32_t eBits) {
    uint32_t start = EAreaStart(fuseCount);
    // Returning here also keeps windowSize - start from wrapping below zero.
    if (start >= windowSize)
        return 0;
    uint32_t bytes = std::min<uint32_t>((eBits + 7) / 8, windowSize - start);
    // E bits are summed as if they followed directly on the last fuse, so they are turned by the
    // number of fuses in its partly filled byte.
    unsigned rotate = fuseCount % 8;
    uint16_t sum = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
        unsigned r = ReverseBits(window[start + i]);
        // With 10 fuses the rotation is 2: stored 0x0B reverses to 0xD0 and rotates to 0x43. With
        // a rotation of 0 both shifts are 0 and the byte is unchanged.
        r = (r << rotate | r >> ((8 - rotate) % 8)) & 0xFF;
        sum = static_cast<uint16_t>(sum + r);
    }
    return sum;
}

uint16_t CJedFileRead::SumFuseBytes() const {
    CObjFile* buffer = GetBuffer();
    return SumFuseBytes(GetDataBuffer(), buffer->GetWindowSize(), buffer->GetFuseCount());
}

uint16_t CJedFileRead::SumEBytes() const {
    CObjFile* buffer = GetBuffer();
    return SumEBytes(GetDataBuffer(), buffer->GetWindowSize(), buffer->GetFuseCount(),
                     buffer->GetEBits());
}

// ---- Parsing -------------------------------------------------------------------------------

int CJedFileRead::ParsePages(int, int) {
    CObjFile* buffer = GetBuffer();
    SeekTo(0);
    buffer->SetFuseChecksum(0);
    buffer->SetFileChecksum(0);
    buffer->SetFuseCount(0);
    buffer->SetEBits(0);
    buffer->SetFuseMapFlag(0);
    buffer->SetUserSigBits(0);
    buffer->SetHeaderText("");
    m_bDeferredDefault = false;
    m_nDeferredDefault = 0;
    m_bESeen = false;
    m_sEText.clear();
    m_bCounting = true;
    m_nFusesGiven = 0;
    m_Given.clear();
    // Needed for more than tidiness: fuses without an L field or default stay 0, and AppendEBits
    // shifts whatever the E area already holds.
    std::memset(GetDataBuffer(), 0, buffer->GetWindowSize());

    if (int result = ReadHeader())
        return result;
    if (int result = ReadFields())
        return result;
    // The transmission checksum after ETX is read but not compared; its absence is no error.
    m_bCounting = false;
    unsigned transmitted = 0;
    ReadHex(&transmitted);
    // Must come before the checksum test, which needs the E bits in the window and their count.
    if (m_bESeen)
        if (int result = DecodeEField())
            return result;
    CheckFuseChecksum();
    // The signature is looked for in the fuses only when no U field supplied one.
    if (!buffer->GetUserSigBits())
        ExtractUserSignature();
    // The range counts fuses, not bytes, and its end is inclusive, hence the test for an empty
    // map.
    if (!IsRangeKnown() && buffer->GetFuseCount() != 0)
        buffer->IncludeRange(0, buffer->GetFuseCount() - 1);
    // clear() alone would keep the memory, so the vector is also asked to shrink.
    m_Given.clear();
    m_Given.shrink_to_fit();
    return PARSE_OK;
}

// The design header up to the first "*" goes to the description; an STX restarts the sum.
int CJedFileRead::ReadHeader() {
    CObjFile* buffer = GetBuffer();
    char* description = buffer->GetDescription();
    size_t stored = 0;
    for (;;) {
        int c = 0;
        if (GetChar(&c)) {
            description[stored] = 0;
            return PARSE_EOF_IN_BINARY;
        }
        if (c == kStx) {
            // The sum restarts with the code of STX itself, which belongs to the summed text.
            buffer->SetFileChecksum(kStx);
            continue;
        }
        // Characters of an overlong header are dropped from the description but are still read and
        // summed.
        if (stored < CObjFile::kDescriptionSize - 1)
            description[stored++] = static_cast<char>(c);
        if (c == '*')
            break;
    }
    // Overwrites the closing "*", or the last stored character when the description filled up
    // before it.
    description[stored - 1] = 0;
    return PARSE_OK;
}

int CJedFileRead::ReadFields() {
    for (;;) {
        int c = 0;
        if (GetChar(&c))
            return PARSE_EOF_IN_BINARY;
        if (c == kEtx)
            return PARSE_OK;
        // A number ended by a blank leaves its field's "*" unread, so a stray one is normal here.
        if (IsBlank(c) || c == '*')
            continue;
        if (int result = ReadField(c))
            return result;
    }
}

int CJedFileRead::ReadField(int letter) {
    switch (letter) {
    case 'C': {
        unsigned value = 0;
        int result = ReadHex(&value);
        // Only the low 16 bits are kept, the width of the computed sums.
        if (result == PARSE_OK)
            GetBuffer()->SetFuseChecksum(static_cast<uint16_t>(value));
        return result;
    }
    case 'E': return ReadEField();
    case 'F': return ReadDefaultField();
    case 'G': {
        unsigned value = 0;
        if (int result = ReadHex(&value))
            return result;
        if (value > 1)
            return PARSE_FORMAT_RULE;
        GetBuffer()->SetFuseMapFlag(static_cast<int>(value));
        return PARSE_OK;
    }
    case 'L': return ReadFuseField();
    case 'Q': return ReadQField();
    case 'U': return ReadUserField();
    default:
        // Notes, pin lists, test vectors and anything unknown (also a field letter behind a
        // tab) are skipped with their contents.
        return SkipField();
    }
}

int CJedFileRead::SkipField() {
    int c = 0;
    do {
        if (GetChar(&c))
            return PARSE_EOF_IN_BINARY;
    } while (c != '*');
    return PARSE_OK;
}

// The E field's text is kept and decoded after the fuse count is final.
int CJedFileRead::ReadEField() {
    if (m_bESeen)
        return PARSE_FORMAT_RULE;
    m_bESeen = true;
    // The letter is stored too, so decoding starts at index 1, or at 2 behind an "H".
    m_sEText = "E";
    for (;;) {
        int c = 0;
        if (GetChar(&c))
            return PARSE_EOF_IN_BINARY;
        // Tested before the "*", so the longest accepted text, letter included, is kMaxEText - 1
        // characters.
        if (m_sEText.size() >= kMaxEText)
            return PARSE_FORMAT_RULE;
        if (c == '*')
            return PARSE_OK;
        m_sEText.push_back(static_cast<char>(c));
    }
}

int CJedFileRead::ReadDefaultField() {
    unsigned value = 0;
    if (int result = ReadDecimal(&value))
        return result;
    // Without a fuse count there is nothing to fill yet. A held-back default is applied by a later
    // QF field alone, and its value is checked only then.
    if (GetBuffer()->GetFuseCount() == 0) {
        m_bDeferredDefault = true;
        m_nDeferredDefault = value;
        return PARSE_OK;
    }
    return ApplyDefault(value);
}

// The default state goes to every fuse that no L field gave.
int CJedFileRead::ApplyDefault(unsigned value) {
    if (value > 1)
        return PARSE_FORMAT_RULE;
    uint32_t count = GetBuffer()->GetFuseCount();
    // Skipping given fuses makes the order of F and L fields irrelevant, since an L field after
    // the default simply overwrites it.
    for (uint32_t n = 0; n < count; ++n)
        if (!IsGiven(n))
            SetFuse(n, static_cast<int>(value));
    return PARSE_OK;
}

int CJedFileRead::ReadFuseField() {
    CObjFile* buffer = GetBuffer();
    unsigned n = 0;
    int end = 0;
    if (int result = ReadDecimal(&n, &end))
        return result;
    // Before a fuse count is known, only an L field starting at fuse 0 is accepted.
    if (buffer->GetFuseCount() == 0 && n > 0)
        return PARSE_TOO_MANY_FUSES;
    uint32_t capacity = FuseCapacity();
    // A start equal to the capacity passes as long as no fuse digits follow.
    if (n > capacity)
        return PARSE_TOO_MANY_FUSES;
    // When "*" already ended the number, the field carries no fuses and the loop is skipped.
    while (end != '*') {
        if (GetChar(&end))
            return PARSE_EOF_IN_BINARY;
        if (end == '0' || end == '1') {
            // A fuse beyond the window is refused rather than stored past the map.
            if (n >= capacity)
                return PARSE_TOO_MANY_FUSES;
            SetFuse(n, end - '0');
            MarkGiven(n);
            ++n;
        } else if (end != '*' && !IsBlank(end)) {
            return PARSE_FORMAT_RULE;
        }
    }
    m_nFusesGiven = std::max(m_nFusesGiven, n);
    // An L field may raise the count: "L0 1010*" with no QF before it sets fuses 0 and 2 and makes
    // the count 4.
    if (n > buffer->GetFuseCount())
        buffer->SetFuseCount(n);
    return PARSE_OK;
}

int CJedFileRead::ReadQField() {
    int letter = 0;
    if (GetChar(&letter))
        return PARSE_EOF_IN_BINARY;
    if (letter == '*')
        return PARSE_OK;
    unsigned value = 0;
    if (int result = ReadDecimal(&value))
        return result;
    // Other Q fields are read but ignored, though their number must still be decimal.
    if (letter != 'F')
        return PARSE_OK;
    if (value > FuseCapacity())
        return PARSE_TOO_MANY_FUSES;
    // Fuses an earlier L field gave stay inside the map, so the E area never overlaps them.
    GetBuffer()->SetFuseCount(std::max<uint32_t>(value, m_nFusesGiven));
    if (m_bDeferredDefault && GetBuffer()->GetFuseCount() != 0) {
        // Cleared first, so a second QF field does not apply the same default again.
        m_bDeferredDefault = false;
        return ApplyDefault(m_nDeferredDefault);
    }
    return PARSE_OK;
}

int CJedFileRead::ReadUserField() {
    CObjFile* buffer = GetBuffer();
    if (buffer->GetUserSigBits())
        return PARSE_FORMAT_RULE;
    // Set before the text is read, so even an empty U field blocks a second one and the later
    // search in the fuses.
    buffer->SetUserSigBits(1);
    int c = 0;
    if (GetChar(&c))
        return PARSE_EOF_IN_BINARY;
    // The type letter is dropped and the text behind it is kept as written; hex digits are not
    // converted.
    if (c == 'A' || c == 'H')
        if (GetChar(&c))
            return PARSE_EOF_IN_BINARY;
    std::string text;
    while (c != '*') {
        if (text.size() >= kMaxUserText)
            return PARSE_FORMAT_RULE;
        text.push_back(static_cast<char>(c));
        if (GetChar(&c))
            return PARSE_EOF_IN_BINARY;
    }
    buffer->SetHeaderText(text.c_str());
    return PARSE_OK;
}

int CJedFileRead::DecodeEField() {
    CObjFile* buffer = GetBuffer();
    bool hex = m_sEText.size() > 1 && m_sEText[1] == 'H';
    // "EH5A" yields 8 bits with value 0x5A, "E1011" 4 bits with value 0x0B.
    for (size_t i = hex ? 2 : 1; i < m_sEText.size(); ++i) {
        // The cast keeps characters above 0x7F from becoming negative, which toupper does not
        // accept.
        int c = static_cast<unsigned char>(m_sEText[i]);
        if (IsBlank(c))
            continue;
        int value = hex ? DigitValue(std::toupper(c), 16) : DigitValue(c, 2);
        if (value < 0)
            return PARSE_FORMAT_RULE;
        // A map that fills the window leaves no room for E bits behind it.
        if (!EAreaHasRoom(buffer->GetWindowSize(), buffer->GetFuseCount(), buffer->GetEBits()))
            return PARSE_TOO_MANY_FUSES;
        if (hex)
            AppendEBits(static_cast<unsigned>(value), 4);
        else
            AppendEBits(static_cast<unsigned>(value), 1);
    }
    return PARSE_OK;
}

// A fuse checksum is good when it is the fuse-byte sum alone or with the E sum; a bad one is
// only a warning.
void CJedFileRead::CheckFuseChecksum() const {
    uint16_t stated = GetBuffer()->GetFuseChecksum();
    uint16_t fuses = SumFuseBytes();
    uint16_t withE = static_cast<uint16_t>(fuses + SumEBytes());
    // A stated 0 counts as no checksum. Without E bits SumEBytes gives 0 and both accepted sums
    // are the same.
    if (stated != 0 && stated != fuses && stated != withE)
        ErrorBox(IDS_FUSE_CHECKSUM_WARNING);
}

void CJedFileRead::ExtractUserSignature() {
    CObjFile* buffer = GetBuffer();
    // The text is written straight into the buffer's header text, with kHeaderSize as its limit.
    int found =
        ExtractFuseText(FuseTextKind::Jedec, GetDataBuffer(), buffer->GetWindowSize(),
                        buffer->GetFuseCount(), buffer->GetHeaderText(), CObjFile::kHeaderSize);
    buffer->SetUserSigBits(found ? 1 : 0);
}
