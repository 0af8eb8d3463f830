/*
 * Writes a POF file front to back from the buffer's texts and window. The calls run BeginFuses,
 * WriteFuses, End: the output is opened, the CRC is reset and the header and packets are written,
 * then the CRC packet closes the file. The fuse count is taken as bytes when the save variant is
 * 21 and as bits otherwise, matching how the reader sets it.
 */
#include "formats/PofFileWrite.h"

#include "buffer/ObjFile.h"
#include "formats/PofFileRead.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kPacketHead = 6;   // tag and length
constexpr uint32_t kFuses17Head = 12; // first bit, a word, bit count, flags
constexpr uint32_t kOtherPackets = 5; // three texts, security, CRC
} // namespace

CPofFileWrite::CPofFileWrite(CObjFile* buffer) : CObjFileWrite(buffer) {
    SetFormat(FORMAT_POF);
    // The exact variant decides the kind of fuse packet.
    int exact = buffer->GetFormat();
    if (exact == FORMAT_POF_7 || exact == FORMAT_POF_17)
        SetSaveVariant(exact);
}

int CPofFileWrite::BeginFuses() { return OpenOutput() ? 1 : 0; }

void CPofFileWrite::PutByte(uint32_t b) {
    m_Crc.Update(static_cast<uint8_t>(b));
    m_Out.PutByte(b);
}

void CPofFileWrite::PutWord(uint32_t w) {
    PutByte(w & 0xFF);
    PutByte(w >> 8 & 0xFF);
}

void CPofFileWrite::PutDword(uint32_t v) {
    PutWord(v & 0xFFFF);
    PutWord(v >> 16);
}

void CPofFileWrite::PutString(const char* text) {
    for (; *text; ++text)
        PutByte(static_cast<unsigned char>(*text));
}

uint32_t CPofFileWrite::HeldBytes() const {
    return std::min(m_pBuffer->GetFuseCount(), m_pBuffer->GetWindowSize());
}

// Walks the stored packets by their lengths; a length that leads beyond the held bytes ends
// the walk there.
uint32_t CPofFileWrite::CountPackets() const {
    const uint8_t* data = GetDataBuffer();
    uint64_t held = HeldBytes();
    uint64_t position = 0;
    uint32_t count = 0;
    // Stored packets with 10 and 20 content bytes hold 42 bytes: the walk goes from 0 to 16 to 42
    // and counts 2. The position has 64 bits, so a huge length cannot wrap it back into the held
    // bytes.
    while (position < held) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i)
            if (position + 2 + i < held)
                length |= uint32_t{data[position + 2 + i]} << (8 * i);
        position += kPacketHead + uint64_t{length};
        ++count;
    }
    return count;
}

void CPofFileWrite::PutTextPacket(unsigned tag, const char* text) {
    PutWord(tag);
    // The length includes the closing 0, so "ABC" is written with length 4 and an empty text with
    // length 1.
    PutDword(static_cast<uint32_t>(std::strlen(text)) + 1);
    PutString(text);
    PutByte(0);
}

void CPofFileWrite::PutFuses7() {
    const uint8_t* data = GetDataBuffer();
    uint32_t held = HeldBytes();
    for (uint32_t i = 0; i < held; ++i)
        PutByte(data[i]);
}

void CPofFileWrite::PutFuses17() {
    uint32_t fuses = m_pBuffer->GetFuseCount();
    uint32_t bytes = std::min((fuses + 7) / 8, m_pBuffer->GetWindowSize());
    // If the window cuts the map short, the bit count shrinks with it, because the reader refuses
    // a packet whose bit count and length disagree.
    fuses = std::min(fuses, bytes * 8);
    const uint8_t* data = GetDataBuffer();
    PutWord(CPofFileRead::TAG_FUSES_17);
    PutDword(bytes + kFuses17Head);
    PutDword(0);
    PutWord(0);
    PutDword(fuses);
    PutWord(1);
    for (uint32_t i = 0; i < bytes; ++i)
        PutByte(data[i]);
}

int CPofFileWrite::WriteFuses() {
    if (!CheckOutput())
        return 0;
    bool packets7 = GetSaveVariant() == FORMAT_POF_7;
    ResetCrc();
    PutString("POF");
    PutByte(0);
    PutWord(0);
    PutWord(1);
    // The count goes out ahead of the packets and includes the CRC packet that End adds later; the
    // reader relies on it to find that packet.
    PutDword(packets7 ? CountPackets() + kOtherPackets : kOtherPackets + 1);
    PutTextPacket(CPofFileRead::TAG_CREATOR, GetCreatorText());
    PutTextPacket(CPofFileRead::TAG_DEVICE_NAME, GetDeviceNameText());
    PutTextPacket(CPofFileRead::TAG_COMMENT, GetCommentText());
    PutWord(CPofFileRead::TAG_SECURITY);
    PutDword(2);
    PutWord(0);
    if (packets7)
        PutFuses7();
    else
        PutFuses17();
    return 1;
}

int CPofFileWrite::End() {
    PutWord(CPofFileRead::TAG_CRC);
    PutDword(2);
    // GetCrc is evaluated before PutWord feeds these two bytes into the CRC.
    PutWord(GetCrc());
    return CloseOutput();
}
