/*
 * Turns fuse bits into a short text by following the descriptors of the selected device's
 * transform. The std::string and char buffer entry points meet in ExtractForDevice, which checks
 * the device against the fuse count and calls CTextMap::Extract; that finds the record, decodes
 * eight descriptors per character and appends the result. The readers reach the same path through
 * the function pointer that InstallTextMapInReaders hands them.
 */
#include "devices/TextMap.h"

#include "devices/DeviceTypeDlg.h"
#include "devices/TransformLibrary.h"
#include "formats/FuseText.h"
#include "platform/CurrentDevice.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"

#include <algorithm>
#include <cstring>

namespace {

XformTextDeviceSource& DeviceSource() {
    static XformTextDeviceSource source;
    return source;
}

constexpr int kBitsPerCharacter = 8;
constexpr size_t kMaxCharacters = kHeaderTextCapacity - 1; // room for the terminating zero

// Bit 0 is the lowest bit of the first byte, so index 11 is bit 3 of data[1]. The length test
// comes first, which keeps an index past the end from touching data.
bool FuseBit(const uint8_t* data, size_t len, uint32_t index) {
    size_t byte = index / 8;
    return byte < len && (data[byte] >> (index % 8) & 1) != 0;
}

// One descriptor: whether it shifts a bit in, and which.
struct TextBit {
    bool present = false;
    bool value = false;
};

TextBit DecodeJedec(unsigned format, uint16_t word, uint8_t flags, const uint8_t* data,
                    size_t len) {
    uint32_t index;
    unsigned operation;
    if (format == 2) {
        // Format 2 packs 13 bits of index and two of operation into the word; the operation is
        // moved to the codes format 3 keeps in its flags. Word 0x4005 gives index 5 inverted,
        // while 0x2005 and 0x6005 both become 0x20 and shift nothing in.
        index = word & 0x1FFF;
        operation = word & 0x6000;
        operation = operation == 0x4000 ? 0x40 : operation == 0 ? 0 : 0x20;
    } else {
        // The low five flag bits extend the index above 16 bits: word 2 with flags 0x41 is fuse
        // 0x10002, inverted.
        index = word + (flags & 0x1Fu) * 0x10000u;
        operation = flags & 0x60;
    }
    // Only "take" and "invert" shift a bit in.
    if (operation == 0x00)
        return {true, FuseBit(data, len, index)};
    if (operation == 0x40)
        return {true, !FuseBit(data, len, index)};
    return {};
}

// With no operation to encode, format 2 uses the whole word as index and format 3 adds all eight
// flag bits above it, so a bit is present in every case.
TextBit DecodePof(unsigned format, uint16_t word, uint8_t flags, const uint8_t* data, size_t len) {
    uint32_t index = format == 2 ? word : flags * 0x10000u + word;
    return {true, FuseBit(data, len, index)};
}

char Printable(XformTextKind kind, unsigned c) {
    if (c < 0x20 || c == 0x7F)
        return kind == XformTextKind::Jedec ? static_cast<char>(0xFA) : '.';
    return static_cast<char>(c);
}

int ExtractForDevice(XformTextKind kind, const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                     std::string& headerText) {
    XformTextDevice device = CurrentXformTextDevice();
    if (!device.selected || fuseCount != device.size)
        return 0;
    headerText.clear();
    if (device.transformNumber == 0)
        return 0;
    return CTextMap::Extract(kind, device.transformNumber, data, dataLen, headerText);
}

int ExtractForReaders(FuseTextKind kind, const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                      char* header, size_t capacity) {
    return kind == FuseTextKind::Jedec
               ? XformExtractBytes(data, dataLen, fuseCount, header, capacity)
               : XformExtractText(data, dataLen, fuseCount, header, capacity);
}

} // namespace

void InstallTextMapInReaders() { SetFuseTextExtractor(&ExtractForReaders); }

void SetXformTextDeviceSource(XformTextDeviceSource source) {
    DeviceSource() = std::move(source);
    InstallTextMapInReaders();
}

XformTextDevice CurrentXformTextDevice() {
    if (DeviceSource())
        return DeviceSource()();
    // The model of the family in force; only the host-protocol families have transforms.
    int family = Shell().family;
    if (!IsHostProtocolFamily(family))
        return {};
    // A model of another class becomes null in the cast, so it counts as no device selected.
    auto* model = dynamic_cast<CDeviceTypeDlg*>(GetFamilyDevice(family));
    if (!model || !model->IsTypeSet())
        return {};
    const DeviceInfo& info = model->GetDeviceInfo();
    return {true, info.Size, info.TransformNumber};
}

int CTextMap::Extract(XformTextKind kind, unsigned number, const uint8_t* data, size_t len,
                      std::string& text) {
    CXformRecord record;
    XformLookup found = CTransformLibrary::FindTransform(number, XF_TEXT, record);
    if (found != XformLookup::Found)
        return 0;
    unsigned format = record.ReadWord();
    uint32_t count = record.ReadDword();
    if (record.Failed()) {
        record.ReportBadFile();
        return 0;
    }
    if (format != 2 && format != 3)
        return 1; // an unknown format leaves the text empty
    // Collected apart from text, so that a read failure halfway leaves text as it was.
    std::string characters;
    for (uint32_t i = 0; i < count && text.size() + characters.size() < kMaxCharacters; ++i) {
        unsigned value = 0;
        for (int b = 0; b < kBitsPerCharacter; ++b) {
            uint16_t word = record.ReadWord();
            uint8_t flags = format == 3 ? record.ReadByte() : 0;
            TextBit bit = kind == XformTextKind::Jedec ? DecodeJedec(format, word, flags, data, len)
                                                       : DecodePof(format, word, flags, data, len);
            // The first bit present ends up highest, and a skipped descriptor leaves no gap. One
            // skipped descriptor followed by 1, 0, 0, 0, 0, 0, 1 gives 0x41, 'A'; with all eight
            // present, the 0x7F mask below drops the first.
            if (bit.present)
                value = value << 1 | (bit.value ? 1u : 0u);
        }
        if (record.Failed()) {
            record.ReportBadFile();
            return 0;
        }
        characters += Printable(kind, value & 0x7F);
    }
    text += characters;
    return 1;
}

int XformExtractBytes(const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                      std::string& headerText) {
    return ExtractForDevice(XformTextKind::Jedec, data, dataLen, fuseCount, headerText);
}

int XformExtractText(const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                     std::string& headerText) {
    return ExtractForDevice(XformTextKind::Pof, data, dataLen, fuseCount, headerText);
}

namespace {

int ExtractInto(XformTextKind kind, const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                char* header, size_t capacity) {
    if (!header || capacity == 0)
        return 0;
    // The bounded length keeps the read inside the field even when it holds no terminating zero.
    std::string text(header, strnlen(header, capacity));
    int result = ExtractForDevice(kind, data, dataLen, fuseCount, text);
    // One byte is kept for the zero: capacity 8 takes at most 7 characters. The copy back also
    // runs when the result is 0, since the extraction may have emptied the text by then.
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(header, text.data(), n);
    header[n] = 0;
    return result;
}

} // namespace

int XformExtractBytes(const uint8_t* data, size_t dataLen, uint32_t fuseCount, char* header,
                      size_t capacity) {
    return ExtractInto(XformTextKind::Jedec, data, dataLen, fuseCount, header, capacity);
}

int XformExtractText(const uint8_t* data, size_t dataLen, uint32_t fuseCount, char* header,
                     size_t capacity) {
    return ExtractInto(XformTextKind::Pof, data, dataLen, fuseCount, header, capacity);
}
