#include "formats/XsvfFileRead.h"

#include "buffer/ObjFile.h"

#include <algorithm>

namespace {
enum : uint32_t {
    IDS_OPENED_AS_XSVF = 7007,
    IDS_NO_RECORDS_IN_RANGE = 7027,
    IDS_SETTINGS_HIDE_PART = 7028,
};
} // namespace

CXsvfFileRead::CXsvfFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {
    SetFormat(FORMAT_XSVF);
}

int CXsvfFileRead::ParsePages(int firstPage, int secondPage) {
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    CObjFile* buffer = GetBuffer();
    uint32_t half = buffer->GetHalfSize();
    bool both = firstPage >= 0 && secondPage >= 0;
    uint64_t spanStart = static_cast<uint64_t>(firstPage >= 0 ? firstPage : secondPage) * half;
    uint32_t spanLength = both ? 2 * half : half;
    uint32_t spanOffset = firstPage >= 0 ? 0 : half;
    uint8_t* data = GetDataBuffer() + spanOffset;
    uint8_t* mask = GetMaskBuffer() + spanOffset / 8;

    bool compose = !IsInfoComposed();
    if (compose) {
        buffer->ClearDescription();
        ReportResult(1);
    }
    uint64_t length = GetLength();
    uint64_t available = GetFileAddress() < length ? length - GetFileAddress() : 0;
    int byteSelect = GetByteSelect();
    uint64_t imageSize = byteSelect == BYTESEL_ODD    ? available / 2
                         : byteSelect == BYTESEL_EVEN ? available / 2 + available % 2
                                                      : available;
    uint32_t stored = 0;
    if (byteSelect == BYTESEL_ODD || byteSelect == BYTESEL_EVEN) {
        stored = LoadAlternateBytes(data, mask, spanStart, spanLength, imageSize);
    } else {
        if (compose)
            buffer->AppendDescription(IDS_OPENED_AS_XSVF);
        stored = LoadAllBytes(data, mask, spanStart, spanLength, imageSize);
    }
    // Only the bytes read are complemented: the fill of undefined bytes stays as it is.
    if (GetPolarity() == POLARITY_INVERTED)
        for (uint32_t i = 0; i < stored; ++i)
            data[i] ^= 0xFF;
    if (!IsRangeKnown() && imageSize != 0)
        buffer->IncludeRange(0,
                             static_cast<uint32_t>(std::min<uint64_t>(imageSize, 1ull << 32) - 1));
    if (compose)
        ComposeWarnings();
    SetInfoComposed(1);
    return buffer->IsRangeValid() ? PARSE_OK : PARSE_NO_DATA;
}

void CXsvfFileRead::ComposeWarnings() {
    CObjFile* buffer = GetBuffer();
    if (!buffer->IsRangeValid()) {
        buffer->AppendDescriptionText("\r\n");
        buffer->AppendDescription(IDS_NO_RECORDS_IN_RANGE);
    } else if (GetByteSelect() != 0 || GetPolarity() != 0 || GetFileAddress() != 0) {
        buffer->AppendDescriptionText("\r\n");
        buffer->AppendDescription(IDS_SETTINGS_HIDE_PART);
    }
}

// Odd or even bytes: one of every pair of file bytes from the file address offset on.
uint32_t CXsvfFileRead::LoadAlternateBytes(uint8_t* data, uint8_t* mask, uint64_t spanStart,
                                           uint32_t spanLength, uint64_t imageSize) {
    if (spanStart >= imageSize)
        return 0;
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(imageSize - spanStart, spanLength));
    ClearInput();
    if (!SeekTo(GetFileAddress() + 2 * spanStart))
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
    return stored;
}

// All bytes: one block read straight into the window.
uint32_t CXsvfFileRead::LoadAllBytes(uint8_t* data, uint8_t* mask, uint64_t spanStart,
                                     uint32_t spanLength, uint64_t imageSize) {
    if (spanStart >= imageSize)
        return 0;
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(imageSize - spanStart, spanLength));
    ClearInput();
    if (!SeekTo(spanStart + GetFileAddress()))
        return 0;
    uint32_t stored = static_cast<uint32_t>(ReadBlock(data, count));
    std::fill(mask, mask + stored / 8, 0xFF);
    if (stored % 8)
        mask[stored / 8] |= static_cast<uint8_t>((1u << (stored % 8)) - 1);
    return stored;
}
