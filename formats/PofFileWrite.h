#pragma once
// Writer of POF files, always little-endian: the header, the creator, device-name and comment
// packets, a security packet of 0, the fuse data and the CRC packet. The save variant is the
// buffer's exact format code: 21 writes the tag-7 packets the buffer holds as they stand, 22
// one tag-17 packet with the whole fuse map. A buffer that never met a fuse packet (20) is
// written as 22, so that what is saved can be read back.

#include "buffer/ObjFileWrite.h"
#include "formats/Crc16X25.h"

#include <cstdint>

class CPofFileWrite : public CObjFileWrite {
public:
    explicit CPofFileWrite(CObjFile* buffer);

    int BeginFuses() override;
    // Everything but the CRC packet.
    int WriteFuses() override;
    // The CRC packet, then the stream is closed.
    int End() override;

    // Every byte goes through PutByte, which feeds the CRC; numbers low byte first.
    void PutByte(uint32_t b);
    void PutWord(uint32_t w);
    void PutDword(uint32_t v);
    void PutString(const char* text);
    void ResetCrc() { m_Crc.Reset(); }
    uint16_t GetCrc() const { return m_Crc.Get(); }
    // The tag-7 packets held in a variant-21 buffer.
    uint32_t CountPackets() const;

private:
    void PutTextPacket(unsigned tag, const char* text);
    void PutFuses7();
    void PutFuses17();
    // The bytes of the window the fuse data may use.
    uint32_t HeldBytes() const;

    CCrc16X25 m_Crc;
};
