#pragma once
// Text assembled from fuse bits by a device's text map (sub-record 3 of its start transform):
// the JEDEC kind fills the user signature of JEDEC files, the POF kind that of POF files.
// The reader base's XformExtractBytes and XformExtractText are these two functions applied
// to the reader's data and its buffer's fuse count and header text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What the text extractions need of the selected device of the family in force.
struct XformTextDevice {
    bool selected = false;
    uint32_t size = 0;            // Size: fuses for JEDEC and POF devices
    unsigned transformNumber = 0; // start transform number; 0 = none
};

// Without a source installed, the device is the selected one of the current-device model
// registered for the family in force (families 1 to 3; the Pelican has none). Tests may
// install a source of their own; an empty source restores the default.
using XformTextDeviceSource = std::function<XformTextDevice()>;
void SetXformTextDeviceSource(XformTextDeviceSource source);
XformTextDevice CurrentXformTextDevice();

// Lets the JEDEC and POF readers, which sit below this layer, fill user signatures through
// the extractions below. Done when a device model is made and when a source is installed:
// until then no device can be selected, and the readers find no signature either way.
void InstallTextMapInReaders();

enum class XformTextKind {
    Jedec, // operations in the descriptors; unprintable characters become 0xFA
    Pof,   // plain bit indexes; unprintable characters become '.'
};

class CTextMap {
public:
    // Appends the characters of transform `number`'s text map, read from the fuse bits of
    // data[0..len), to text, keeping text within the header text's capacity. Returns 1 when
    // the entry has a text map, 0 when it has none (nothing shown) or a file is bad (message
    // shown). Fuse bits beyond the data read as 0.
    static int Extract(XformTextKind kind, unsigned number, const uint8_t* data, size_t len,
                       std::string& text);
};

// The reader base's extraction of the JEDEC kind into headerText: 0 with headerText untouched
// when no device is selected or the fuse count is not the device's size; otherwise headerText
// is emptied and the result is that of CTextMap::Extract (0 for a device without transform).
int XformExtractBytes(const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                      std::string& headerText);
// The same for the POF kind.
int XformExtractText(const uint8_t* data, size_t dataLen, uint32_t fuseCount,
                     std::string& headerText);

// The same on a zero-terminated header field of `capacity` bytes (the buffer's header text,
// CObjFile::kHeaderSize), which the text never overruns.
int XformExtractBytes(const uint8_t* data, size_t dataLen, uint32_t fuseCount, char* header,
                      size_t capacity);
int XformExtractText(const uint8_t* data, size_t dataLen, uint32_t fuseCount, char* header,
                     size_t capacity);
