/*
 * Turns text into bytes and stores those that fall into the requested pages in the data window.
 * ParsePages first copies the start of the file into the description, rewinds, and then takes
 * numbers from ReadNumber until the input ends, applying the file offset, byte select and polarity
 * to each. The buffer's range is settled only after the loop, from the count of numbers, and a
 * number past a byte or an address past the space returns before that.
 */
#include "formats/FreeFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"

#include <vector>

int CFreeFileRead::Digit(int c) const {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (m_nRadix == 16) {
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
    }
    return -1;
}

// In radix 16 the text 0x1F gives two numbers, 0 and then 31, because x is no digit. A number cut
// off by the end of the input is still returned, and the next call reports the end.
int CFreeFileRead::ReadNumber(int* value) {
    int c = ReadChar();
    while (c >= 0 && Digit(c) < 0)
        c = ReadChar();
    if (c < 0)
        return PARSE_EOF_IN_BINARY;
    int number = 0;
    for (; c >= 0 && Digit(c) >= 0; c = ReadChar()) {
        number = number * m_nRadix + Digit(c);
        // Testing after each digit keeps the value small, so a long run of digits cannot overflow
        // the int.
        if (number > 0xFF)
            return PARSE_NUMBER_PAST_BYTE;
    }
    *value = number;
    return PARSE_OK;
}

void CFreeFileRead::ShowStartOfFile() {
    SeekTo(0);
    std::vector<char> start(static_cast<size_t>(m_nExcerptChars) + 1, 0);
    size_t n = ReadBlock(start.data(), static_cast<size_t>(m_nExcerptChars));
    start[n] = 0;
    CObjFile* buffer = GetBuffer();
    buffer->SetDescription(start.data());
    buffer->AppendDescriptionText("...\r\n");
}

int CFreeFileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = StartComposing();
    SeekTo(0);
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    ShowStartOfFile();
    SeekTo(0);
    SetRecordsFound(0);

    const uint64_t half = GetBuffer()->GetHalfSize();
    const bool both = firstPage >= 0 && secondPage >= 0;
    const uint64_t spanBase = static_cast<uint64_t>(firstPage >= 0 ? firstPage : secondPage) * half;
    const uint64_t spanLength = both ? 2 * half : half;
    // When only the second page is wanted, its bytes go to the upper half of the window: with
    // secondPage 3, address 3 * half lands at index half.
    const uint64_t windowOffset = firstPage >= 0 ? 0 : half;
    const int byteSelect = GetByteSelect();
    const uint8_t invert = GetPolarity() == POLARITY_INVERTED ? 0xFF : 0x00;
    uint8_t* data = GetDataBuffer();
    uint8_t* mask = GetMaskBuffer();

    uint64_t skip = GetFileAddress();
    uint64_t count = 0; // numbers after the offset
    int result = PARSE_OK;
    for (;;) {
        int value = 0;
        result = ReadNumber(&value);
        if (result != PARSE_OK)
            break;
        // Set before the offset is applied, so a file with fewer numbers than the offset still
        // counts as having records.
        SetRecordsFound(1);
        if (skip > 0) {
            --skip;
            continue;
        }
        uint64_t j = count++;
        uint64_t address = j;
        if (byteSelect == BYTESEL_ODD || byteSelect == BYTESEL_EVEN) {
            // Odd select keeps j = 1, 3, 5 and stores them at addresses 0, 1, 2; even select keeps
            // j = 0, 2, 4 for the same addresses.
            if (j % 2 != (byteSelect == BYTESEL_ODD ? 1u : 0u))
                continue;
            address = j / 2;
        }
        if (address >= CFormatRules::kAddressSpace) {
            // The data from address 0 on run past the address space.
            result = PastAddressSpace(0);
            break;
        }
        if (address >= spanBase && address < spanBase + spanLength) {
            uint64_t k = windowOffset + (address - spanBase);
            data[k] = static_cast<uint8_t>(value) ^ invert;
            // One mask bit stands for one byte: k = 10 sets bit 2 of mask[1].
            mask[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
        }
    }
    if (result != PARSE_EOF_IN_BINARY)
        return result;
    // Five numbers give two bytes for odd select and three for even.
    uint64_t n = byteSelect == BYTESEL_ODD    ? count / 2
                 : byteSelect == BYTESEL_EVEN ? (count + 1) / 2
                                              : count;
    if (!IsRangeKnown() && n > 0)
        GetBuffer()->IncludeRange(0, static_cast<uint32_t>(n - 1));
    result = PARSE_OK;
    if (compose)
        result = CFormatRules::CloseDiagnostics(*this);
    SetInfoComposed(1);
    return result;
}
