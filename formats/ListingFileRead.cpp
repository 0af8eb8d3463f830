/*
 * Turns listing text into bytes at consecutive addresses. ParsePages rewinds the input, fetches
 * normalized lines with ReadLine and hands each to the format's ScanLine, which can use
 * ScanByteValue to decode digits and StoreValue to place the result. The address and the carriage
 * return flag last from line to line, so ParsePages resets both before the first one.
 */
#include "formats/ListingFileRead.h"

#include "buffer/ObjFile.h"
#include "formats/FormatRules.h"
#include "platform/TextUtil.h"

int CListingFileRead::ReadLine(char* line, int size) {
    int stored = 0;
    for (;;) {
        int c = ReadChar();
        if (c < 0) {
            line[stored] = 0;
            return stored == 0 ? 1 : 0;
        }
        bool afterCr = m_bAfterCr;
        m_bAfterCr = c == '\r';
        // The line feed of a pair is met at the start of the next call and skipped, so
        // "A\r\n\r\nB" gives A, one empty line and B.
        if (c == '\n' && afterCr && stored == 0)
            continue;
        if (c == '\r' || c == '\n')
            break;
        if (stored >= size - 1)
            return 14;
        if (c == '\t')
            c = ' ';
        else if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        line[stored++] = static_cast<char>(c);
    }
    line[stored] = 0;
    return 0;
}

int CListingFileRead::ParsePages(int firstPage, int secondPage) {
    bool compose = StartComposing();
    SetRecordsFound(0);
    SeekTo(0);
    if (firstPage < 0 && secondPage < 0)
        return PARSE_OK;
    m_bWantFirst = firstPage >= 0;
    m_bWantSecond = secondPage >= 0;
    m_nAddress = 0;
    m_bAfterCr = false;
    char line[kLineSize];
    for (;;) {
        int r = ReadLine(line, kLineSize);
        if (r == 1)
            break;
        if (r != 0)
            return r;
        if (int scan = ScanLine(line))
            return scan;
    }
    return CFormatRules::EndParse(*this, compose, true);
}

int CListingFileRead::ScanByteValue(const char*& p, uint32_t& value) {
    value = 0;
    // Tested after each digit, so leading zeros are fine: 0FF gives 255, while 100 reaches 256 and
    // fails. Without a digit the value is 0, p stays put and the result is still PARSE_OK.
    for (; HexDigitValue(*p) >= 0; ++p) {
        value = value * 16 + static_cast<uint32_t>(HexDigitValue(*p));
        if (value > 0xFF)
            return PARSE_COUNT_EXHAUSTED;
    }
    return PARSE_OK;
}

int CListingFileRead::StoreValue(uint32_t value) {
    // Tested on the 64-bit counter before it is narrowed to 32 bits.
    if (m_nAddress >= CFormatRules::kAddressSpace)
        return PastAddressSpace(0xFFFFFFFF);
    uint32_t address = static_cast<uint32_t>(m_nAddress++);
    // The range reaches the last byte that lands in the buffer, whatever the byte select.
    CFormatRules::IncludeByte(*this, address);
    StoreByte(static_cast<uint8_t>(value), address, m_bWantFirst, m_bWantSecond);
    SetRecordsFound(1);
    return PARSE_OK;
}
