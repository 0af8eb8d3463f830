#pragma once
// Reader of POF files (format 20, with the variants 21 and 22 that name the kind of fuse
// data a file holds): "POF\0", a byte-order word, a word, the packet count, then packets of
// a 16-bit tag, a 32-bit length and the content, the last one holding the CRC-16/X-25 of
// everything before its word. Texts go to the buffer's creator text, device name, comment and
// description; tag-7 fuse packets are kept whole in the window one after the other (variant
// 21), a tag-17 packet's fuse bits become the window's fuse map (variant 22).

#include "buffer/ObjFileRead.h"
#include "formats/Crc16X25.h"

#include <cstdint>
#include <memory>

class CPofFileRead : public CObjFileRead {
public:
    // Limits of the texts the reader collects.
    static constexpr unsigned kDescriptionLimit = 2078;
    static constexpr unsigned kCreatorLimit = 510;
    static constexpr unsigned kDeviceNameLimit = 30;
    static constexpr unsigned kCommentLimit = 510;

    enum PacketTag : unsigned {
        TAG_CREATOR = 1,
        TAG_DEVICE_NAME = 2,
        TAG_COMMENT = 3,
        TAG_SECURITY = 5,
        TAG_FUSES_7 = 7,
        TAG_CRC = 8,
        TAG_FUSES_17 = 17,
    };

    CPofFileRead(CObjFile* buffer, const char* path);

    // Parses the whole file; the page arguments are not used.
    int ParsePages(int firstPage, int secondPage) override;

    // The next byte, fed to the CRC; 0, or 1 at the end of the file.
    int ReadByte(int* b);
    // Two and four bytes in the byte order of the file's header.
    int ReadWord(unsigned* w);
    int ReadDword(uint32_t* v);
    void ResetCrc() { m_Crc.Reset(); }
    uint16_t GetCrc() const { return m_Crc.Get(); }
    void UpdateCrc(uint8_t b) { m_Crc.Update(b); }

    // Text collectors: Start empties a text, Add appends a character up to the text's limit
    // (0 ends the text). A text packet adds to the creator, device name or comment it names
    // through AddTextChar.
    void StartDescription();
    void AddDescriptionChar(int c);
    void StartCreator();
    void StartDeviceName();
    void StartComment();

    // A byte at a window offset, marked defined; nothing outside the window.
    void StoreRawByte(uint32_t index, uint8_t value);
    uint16_t SumFuseBytes() const;
    // The fuse-byte sum of a fuse map: whole bytes, and the last byte's low fuse count mod 8
    // bits; device reads that build POF buffers use it too.
    static uint16_t SumFuseBytes(const uint8_t* window, uint32_t windowSize, uint32_t fuseCount);

private:
    struct Text {
        char* text;
        unsigned limit;
        unsigned position;
    };

    int ReadHeader(uint32_t* packetCount);
    int ReadPacket();
    int ReadTextPacket(unsigned tag, uint32_t length);
    int ReadSecurityPacket(uint32_t length);
    int ReadFuses7Packet(uint32_t length);
    int ReadFuses17Packet(uint32_t length);
    int SkipBytes(uint32_t length);
    int ReadCrcPacket();
    // Whether a packet of this length fits what is left of the file (and so the window).
    bool PacketFits(uint32_t length) const;
    void SetVariant(int variant);
    void ExtractUserSignature();
    static void StartText(Text& text);
    static void AddTextChar(Text& text, int c);
    static void EndText(Text& text);

    int m_bBigEndian = 0;
    Text m_Description{nullptr, kDescriptionLimit, 0};
    Text m_Creator{nullptr, kCreatorLimit, 0};
    Text m_DeviceName{nullptr, kDeviceNameLimit, 0};
    Text m_Comment{nullptr, kCommentLimit, 0};
    CCrc16X25 m_Crc;
    // Fuse-data kinds seen in this parse and where the next tag-7 byte goes.
    bool m_bSeen7 = false;
    bool m_bSeen17 = false;
    uint32_t m_nRawIndex = 0;
};

// The factory's reader of an exact POF variant (21 or 22) on a file.
template <int Variant>
std::unique_ptr<CObjFileRead> MakePofReader(CObjFile* buffer, const char* path) {
    auto reader = std::make_unique<CPofFileRead>(buffer, path);
    reader->SetFormatVariant(Variant);
    return reader;
}
