#include "formats/BinFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

#include <algorithm>
#include <memory>

namespace {
enum : uint32_t {
    IDS_OPENED_AS_BINARY = 7000,
    IDS_NO_RECORDS_IN_RANGE = 7027,
    IDS_SETTINGS_HIDE_PART = 7028,
};
} // namespace

CBinFileRead::CBinFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_BINARY);
    // An image is read where the span lies, straight into the window: one read a page pair.
    ProducePagesByPair();
}

int CBinFileRead::ParsePages(int firstPage, int secondPage) {
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    CObjFile* buffer = GetBuffer();
    uint32_t half = buffer->GetHalfSize();
    bool both = firstPage >= 0 && secondPage >= 0;
    uint64_t spanBase = static_cast<uint64_t>(firstPage >= 0 ? firstPage : secondPage) * half;
    uint32_t spanLength = both ? 2 * half : half;
    uint32_t spanOffset = firstPage >= 0 ? 0 : half;
    uint8_t* data = GetDataBuffer() + spanOffset;
    uint8_t* mask = GetMaskBuffer() + spanOffset / 8;

    bool compose = StartComposing();
    uint64_t length = GetLength();
    uint64_t available = GetFileAddress() < length ? length - GetFileAddress() : 0;
    int byteSelect = GetByteSelect();
    uint64_t imageSize = byteSelect == BYTESEL_ODD    ? available / 2
                         : byteSelect == BYTESEL_EVEN ? available / 2 + available % 2
                                                      : available;
    // An image past the 32-bit address space has bytes no address can hold: taking the rest
    // would drop them without a word.
    if (imageSize > CFormatRules::kAddressSpace)
        return PastAddressSpace(0);
    // The image bytes the span holds.
    uint32_t count =
        spanBase < imageSize
            ? static_cast<uint32_t>(std::min<uint64_t>(imageSize - spanBase, spanLength))
            : 0;
    uint32_t stored = 0;
    if (byteSelect == BYTESEL_ODD || byteSelect == BYTESEL_EVEN) {
        stored = ParseAlternateBytes(data, mask, spanBase, count);
    } else {
        if (compose)
            ComposeStartOfFile();
        stored = ParseAllBytes(data, mask, spanBase, count);
    }
    if (GetPolarity() == POLARITY_INVERTED)
        for (uint32_t i = 0; i < stored; ++i)
            data[i] ^= 0xFF;
    if (!IsRangeKnown() && imageSize != 0)
        buffer->IncludeRange(0,
                             static_cast<uint32_t>(std::min<uint64_t>(imageSize, 1ull << 32) - 1));
    int result = PARSE_OK;
    if (compose) {
        if (!buffer->IsRangeValid()) {
            buffer->AppendDescriptionText("\r\n");
            buffer->AppendDescription(IDS_NO_RECORDS_IN_RANGE);
        } else if (byteSelect != 0 || GetPolarity() != 0 || GetFileAddress() != 0) {
            buffer->AppendDescriptionText("\r\n");
            buffer->AppendDescription(IDS_SETTINGS_HIDE_PART);
        }
    }
    if (!buffer->IsRangeValid())
        result = PARSE_NO_DATA;
    SetInfoComposed(1);
    return result;
}

// Odd or even bytes: every second file byte from the file address offset on.
uint32_t CBinFileRead::ParseAlternateBytes(uint8_t* data, uint8_t* mask, uint64_t spanBase,
                                           uint32_t count) {
    if (count == 0)
        return 0;
    ClearInput();
    if (!SeekTo(GetFileAddress() + 2 * spanBase))
        return 0;
    bool keepSecond = GetByteSelect() == BYTESEL_ODD;
    uint32_t stored = 0;
    for (; stored < count; ++stored) {
        int first = ReadChar();
        int second = ReadChar();
        int value = keepSecond ? second : first;
        if (value < 0)
            break;
        data[stored] = static_cast<uint8_t>(value);
        mask[stored / 8] |= static_cast<uint8_t>(1u << (stored % 8));
    }
    if (stored < count)
        NoteSourceEndedEarly();
    return stored;
}

// All bytes: one block read straight into the window.
uint32_t CBinFileRead::ParseAllBytes(uint8_t* data, uint8_t* mask, uint64_t spanBase,
                                     uint32_t count) {
    if (count == 0)
        return 0;
    ClearInput();
    if (!SeekTo(spanBase + GetFileAddress()))
        return 0;
    uint32_t stored = static_cast<uint32_t>(ReadBlock(data, count));
    // The range was taken from the file's length: bytes it promised and did not give would be
    // saved as fill.
    if (stored < count)
        NoteSourceEndedEarly();
    std::fill(mask, mask + stored / 8, 0xFF);
    if (stored % 8)
        mask[stored / 8] |= static_cast<uint8_t>((1u << (stored % 8)) - 1);
    return stored;
}

// The recognition looks at the start of the file, whatever the file address offset.
void CBinFileRead::RecogniseStartOfFile() {
    GetBuffer()->AppendDescription(IDS_OPENED_AS_BINARY);
    SniffStart(GetBuffer()->GetWindowSize());
}

void CBinFileRead::SniffStart(uint32_t most) {
    m_sniffFileLength = GetLength();
    // No more room than the file's start needs: most files are far smaller than a window.
    const auto size = static_cast<uint32_t>(std::min<uint64_t>(most, m_sniffFileLength));
    auto start = std::make_unique<uint8_t[]>(std::max<uint32_t>(size, 1));
    ClearInput();
    const bool read = SeekTo(0);
    // The file information of a source that cannot be read says nothing of its start.
    if (!read && !m_bDetectOnly)
        return;
    const uint32_t got = read ? static_cast<uint32_t>(ReadBlock(start.get(), size)) : 0;
    // A start cut short is not the file's start: what it seems to be says nothing of the file.
    if (read && got < size)
        NoteSourceEndedEarly();
    RecogniseFileType(start.get(), got);
}

int CBinFileRead::DetectFormat() {
    m_bDetectOnly = true;
    m_nDetectedFormat = 0;
    SniffStart(CObjFile::kDataWindowSize);
    m_bDetectOnly = false;
    return m_nDetectedFormat;
}
