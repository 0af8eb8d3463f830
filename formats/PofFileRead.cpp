/*
 * Walks a POF file packet by packet and spreads its content over the buffer: texts into the
 * buffer's own character arrays, fuse data into the window and its mask. ParsePages resets the
 * state, then reads the header, the packets and the closing CRC packet in that order. Input passes
 * through ReadByte, so the CRC also covers packets that are only skipped. The two kinds of fuse
 * packet exclude each other, because the fuse count means bytes for one and bits for the other. A
 * failing step ends the parse at once and leaves in the buffer what was stored before it.
 */
#include "formats/PofFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FuseText.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kMagic[4] = {'P', 'O', 'F', 0};
constexpr uint32_t kFuses17Head = 12; // first bit, a word, bit count, flags
} // namespace

CPofFileRead::CPofFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_POF);
    // The four collectors write straight into arrays the buffer owns, so each array must hold its
    // limit plus one character for the closing 0.
    m_Description.text = buffer->GetDescription();
    m_Creator.text = buffer->GetCreatorText();
    m_DeviceName.text = buffer->GetDeviceNameText();
    m_Comment.text = buffer->GetCommentText();
}

// ---- Input ---------------------------------------------------------------------------------

int CPofFileRead::ReadByte(int* b) {
    *b = ReadChar();
    if (*b < 0)
        return 1;
    UpdateCrc(static_cast<uint8_t>(*b));
    return 0;
}

int CPofFileRead::ReadWord(unsigned* w) {
    int b0 = 0;
    int b1 = 0;
    if (ReadByte(&b0) || ReadByte(&b1))
        return 1;
    *w = m_bBigEndian ? static_cast<unsigned>(b0 << 8 | b1) : static_cast<unsigned>(b1 << 8 | b0);
    return 0;
}

int CPofFileRead::ReadDword(uint32_t* v) {
    unsigned first = 0;
    unsigned second = 0;
    if (ReadWord(&first) || ReadWord(&second))
        return 1;
    *v = m_bBigEndian ? first << 16 | second : second << 16 | first;
    return 0;
}

bool CPofFileRead::PacketFits(uint32_t length) const {
    uint64_t total = GetLength();
    // A position at or past the end counts as nothing left, which keeps the unsigned subtraction
    // from wrapping. The window size bounds packets of every tag, even those that are skipped.
    uint64_t position = GetPosition();
    uint64_t left = position < total ? total - position : 0;
    return length <= left && length <= GetBuffer()->GetWindowSize();
}

// ---- Texts ---------------------------------------------------------------------------------

// The whole array is cleared so that a parse that stops early leaves a terminated text.
void CPofFileRead::StartText(Text& text) {
    std::memset(text.text, 0, text.limit + 1);
    text.position = 0;
}

void CPofFileRead::AddTextChar(Text& text, int c) {
    // Characters past the limit are dropped, and the slot at the limit, the last one StartText
    // cleared, stays 0.
    if (text.position < text.limit)
        text.text[text.position++] = static_cast<char>(c);
    else
        text.text[text.limit] = 0;
}

void CPofFileRead::EndText(Text& text) { text.text[std::min(text.position, text.limit)] = 0; }

void CPofFileRead::StartDescription() { StartText(m_Description); }
void CPofFileRead::AddDescriptionChar(int c) { AddTextChar(m_Description, c); }
void CPofFileRead::StartCreator() { StartText(m_Creator); }
void CPofFileRead::StartDeviceName() { StartText(m_DeviceName); }
void CPofFileRead::StartComment() { StartText(m_Comment); }

// ---- Fuse data -----------------------------------------------------------------------------

void CPofFileRead::StoreRawByte(uint32_t index, uint8_t value) {
    // An index past the window is ignored without an error; the caller's own index and the fuse
    // count still move on.
    if (index >= GetBuffer()->GetWindowSize())
        return;
    GetDataBuffer()[index] = value;
    GetMaskBuffer()[index / 8] |= static_cast<uint8_t>(1u << (index % 8));
}

uint16_t CPofFileRead::SumFuseBytes(const uint8_t* window, uint32_t windowSize,
                                    uint32_t fuseCount) {
    // For 20 fuses this adds window[0] and window[1] whole and window[2] & 0x0F, so stray bits
    // above the last fuse do not change the sum.
    uint32_t whole = std::min(fuseCount / 8, windowSize);
    uint16_t sum = 0;
    for (uint32_t i = 0; i < whole; ++i)
        sum = static_cast<uint16_t>(sum + window[i]);
    if (fuseCount % 8 != 0 && whole < windowSize)
        sum = static_cast<uint16_t>(sum + (window[whole] & ((1u << (fuseCount % 8)) - 1)));
    return sum;
}

uint16_t CPofFileRead::SumFuseBytes() const {
    CObjFile* buffer = GetBuffer();
    return SumFuseBytes(GetDataBuffer(), buffer->GetWindowSize(), buffer->GetFuseCount());
}

// The buffer's format follows the fuse data the file holds, so that a save writes the same
// kind of packet whatever code the file was opened with.
void CPofFileRead::SetVariant(int variant) {
    SetFormatVariant(variant);
    GetBuffer()->SetFormatCode(variant);
}

// ---- Parsing -------------------------------------------------------------------------------

int CPofFileRead::ParsePages(int, int) {
    CObjFile* buffer = GetBuffer();
    SeekTo(0);
    ClearInput();
    StartDescription();
    StartCreator();
    StartDeviceName();
    StartComment();
    ResetCrc();
    m_bBigEndian = 0;
    m_bSeen7 = m_bSeen17 = false;
    m_nRawIndex = 0;
    buffer->SetFuseMapFlag(0);
    buffer->SetFuseCount(0);
    buffer->SetFuseChecksum(0);
    buffer->SetUserSigBits(0);
    std::memset(GetDataBuffer(), 0, buffer->GetWindowSize());
    ClearMask();

    uint32_t packets = 0;
    if (int result = ReadHeader(&packets))
        return result;
    // The packet count includes the CRC packet, which ReadCrcPacket takes: a count of 7 means six
    // calls of ReadPacket. A count of 0 or 1 goes straight to the CRC packet.
    for (int32_t i = 0; i < static_cast<int32_t>(packets) - 1; ++i)
        if (int result = ReadPacket())
            return result;
    if (int result = ReadCrcPacket())
        return result;
    // Only a tag-17 map is summed. With tag-7 packets the fuse count is in bytes, which
    // SumFuseBytes would take for bits, so the checksum stays 0.
    if (m_bSeen17)
        buffer->SetFuseChecksum(SumFuseBytes());
    if (!buffer->GetUserSigBits())
        ExtractUserSignature();
    EndText(m_Description);
    EndText(m_Creator);
    EndText(m_DeviceName);
    EndText(m_Comment);
    // A count of 20 gives the range 0 to 2 for a tag-17 map, (20 + 7) / 8 - 1, but 0 to 19 for
    // tag-7 packets.
    uint32_t count = buffer->GetFuseCount();
    // A tag-17 map counts bits, stored tag-7 packets count bytes; the range counts bytes.
    if (!IsRangeKnown() && count != 0)
        buffer->IncludeRange(0, m_bSeen17 ? (count + 7) / 8 - 1 : count - 1);
    return PARSE_OK;
}

int CPofFileRead::ReadHeader(uint32_t* packetCount) {
    for (uint8_t expected : kMagic) {
        int b = 0;
        if (ReadByte(&b))
            return PARSE_EOF_IN_BINARY;
        if (b != expected)
            return PARSE_COUNT_EXHAUSTED;
    }
    unsigned order = 0;
    unsigned ignored = 0;
    if (ReadWord(&order))
        return PARSE_EOF_IN_BINARY;
    // The order word itself is read as little-endian, which does no harm: only zero or not zero
    // matters, and that is the same in both orders. The words after it depend on this flag.
    m_bBigEndian = order != 0;
    if (ReadWord(&ignored) || ReadDword(packetCount))
        return PARSE_EOF_IN_BINARY;
    return PARSE_OK;
}

int CPofFileRead::ReadPacket() {
    unsigned tag = 0;
    uint32_t length = 0;
    if (ReadWord(&tag) || ReadDword(&length))
        return PARSE_EOF_IN_BINARY;
    // A length is checked before it is followed: no packet reaches beyond the file.
    if (!PacketFits(length))
        return PARSE_COUNT_EXHAUSTED;
    switch (tag) {
    // A CRC packet found here stands before the last place, where the packet count expects it, so
    // it ends the parse just as tags 0 and 6 do.
    case 0:
    case 6:
    case TAG_CRC: return PARSE_COUNT_EXHAUSTED;
    case TAG_CREATOR:
    case TAG_DEVICE_NAME:
    case TAG_COMMENT: return ReadTextPacket(tag, length);
    case TAG_SECURITY: return ReadSecurityPacket(length);
    case TAG_FUSES_7: return ReadFuses7Packet(length);
    case TAG_FUSES_17: return ReadFuses17Packet(length);
    default: return SkipBytes(length);
    }
}

int CPofFileRead::ReadTextPacket(unsigned tag, uint32_t length) {
    // Each character goes to the description as well as to the text the tag names. Texts are
    // emptied only in ParsePages, so a second packet of the same tag appends to the first.
    Text& text = tag == TAG_CREATOR ? m_Creator : tag == TAG_DEVICE_NAME ? m_DeviceName : m_Comment;
    for (uint32_t i = 0; i < length; ++i) {
        int b = 0;
        if (ReadByte(&b))
            return PARSE_EOF_IN_BINARY;
        // Zero bytes are left out, so a terminator inside the packet does not cut the description
        // short before the next text.
        if (b == 0)
            continue;
        AddDescriptionChar(b);
        AddTextChar(text, b);
    }
    AddDescriptionChar('\r');
    AddDescriptionChar('\n');
    return PARSE_OK;
}

int CPofFileRead::ReadSecurityPacket(uint32_t length) {
    if (length != 2)
        return PARSE_COUNT_EXHAUSTED;
    unsigned word = 0;
    if (ReadWord(&word))
        return PARSE_EOF_IN_BINARY;
    // Only a nonzero word sets the flag; a zero word leaves it as an earlier security packet set
    // it.
    if (word != 0)
        GetBuffer()->SetFuseMapFlag(1);
    return PARSE_OK;
}

// The packet is kept whole, its tag and length little-endian whatever the file's order.
int CPofFileRead::ReadFuses7Packet(uint32_t length) {
    SetVariant(FORMAT_POF_7);
    // Both kinds are stored from window offset 0, so a file with both would overwrite one with the
    // other.
    if (m_bSeen17)
        return PARSE_COUNT_EXHAUSTED;
    m_bSeen7 = true;
    StoreRawByte(m_nRawIndex++, TAG_FUSES_7);
    StoreRawByte(m_nRawIndex++, 0);
    // The length takes four bytes, low byte first: a length of 0x0102 is kept as 02 01 00 00 after
    // the tag bytes 07 00.
    for (int shift = 0; shift < 32; shift += 8)
        StoreRawByte(m_nRawIndex++, static_cast<uint8_t>(length >> shift));
    for (uint32_t i = 0; i < length; ++i) {
        int b = 0;
        if (ReadByte(&b))
            return PARSE_EOF_IN_BINARY;
        StoreRawByte(m_nRawIndex++, static_cast<uint8_t>(b));
    }
    CObjFile* buffer = GetBuffer();
    // The 6 is the tag and length stored ahead of the content. Packets of 10 and 20 bytes give 16
    // + 26 = 42, the number of window bytes they take.
    buffer->SetFuseCount(buffer->GetFuseCount() + length + 6);
    return PARSE_OK;
}

int CPofFileRead::ReadFuses17Packet(uint32_t length) {
    SetVariant(FORMAT_POF_17);
    if (m_bSeen7)
        return PARSE_COUNT_EXHAUSTED;
    m_bSeen17 = true;
    uint32_t firstBit = 0;
    unsigned ignored = 0;
    uint32_t bits = 0;
    unsigned flags = 0;
    if (ReadDword(&firstBit))
        return PARSE_EOF_IN_BINARY;
    // The map is stored from window offset 0, so one that starts at a later bit is refused.
    if (firstBit != 0)
        return PARSE_COUNT_EXHAUSTED;
    if (ReadWord(&ignored) || ReadDword(&bits) || ReadWord(&flags))
        return PARSE_EOF_IN_BINARY;
    // The map is checked against its packet before the fuse count takes it, so no count ever
    // claims more fuses than the window holds.
    uint64_t bytes = (uint64_t{bits} + 7) / 8;
    // The length must match the bit count exactly: 20 bits need 3 bytes, so the packet length has
    // to be 15.
    if (!(flags & 1) || length < kFuses17Head || length - kFuses17Head != bytes)
        return PARSE_COUNT_EXHAUSTED;
    CObjFile* buffer = GetBuffer();
    // With several tag-17 packets the largest bit count stays, while the bytes of a later packet
    // replace those at the same offsets.
    if (bits > buffer->GetFuseCount())
        buffer->SetFuseCount(bits);
    for (uint32_t k = 0; k < bytes; ++k) {
        int b = 0;
        if (ReadByte(&b))
            return PARSE_EOF_IN_BINARY;
        StoreRawByte(k, static_cast<uint8_t>(b));
    }
    return PARSE_OK;
}

int CPofFileRead::SkipBytes(uint32_t length) {
    // Read byte by byte rather than by a seek, since the CRC has to take in the skipped content
    // too.
    for (uint32_t i = 0; i < length; ++i) {
        int b = 0;
        if (ReadByte(&b))
            return PARSE_EOF_IN_BINARY;
    }
    return PARSE_OK;
}

// The last packet holds the CRC of everything before its word; a stored 0 means none.
int CPofFileRead::ReadCrcPacket() {
    unsigned tag = 0;
    uint32_t length = 0;
    if (ReadWord(&tag) || ReadDword(&length))
        return PARSE_EOF_IN_BINARY;
    if (tag != TAG_CRC || length != 2)
        return PARSE_COUNT_EXHAUSTED;
    // Taken before the stored word is read, because ReadWord feeds that word into the CRC as well.
    // The tag and length of this packet are already included.
    uint16_t computed = GetCrc();
    unsigned stored = 0;
    if (ReadWord(&stored))
        return PARSE_EOF_IN_BINARY;
    if (stored != 0 && stored != computed)
        return PARSE_BAD_CHECKSUM;
    return PARSE_OK;
}

void CPofFileRead::ExtractUserSignature() {
    CObjFile* buffer = GetBuffer();
    int found =
        ExtractFuseText(FuseTextKind::Pof, GetDataBuffer(), buffer->GetWindowSize(),
                        buffer->GetFuseCount(), buffer->GetHeaderText(), CObjFile::kHeaderSize);
    buffer->SetUserSigBits(found ? 1 : 0);
}
