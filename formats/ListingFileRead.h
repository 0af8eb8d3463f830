#pragma once
// Base of the readers of program-source listings (C source data, assembler DB statements):
// the file is read line by line, each line scanned by the format, and each byte value found
// stored at the next address. The range grows with each byte that lands in the buffer.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CListingFileRead : public CObjFileRead {
public:
    static constexpr int kLineSize = 513;

    CListingFileRead(CObjFile* buffer, const char* path) : CObjFileRead(buffer, path) {}

    int ParsePages(int firstPage, int secondPage) override;

    // One line into line (size characters with its terminating zero): tabs become blanks and
    // letters upper case. A line ends at a carriage return, a line feed, or a carriage return
    // and line feed together. 0 for a line, 1 when the input ended with an empty line, 14 when
    // the line is longer than size - 1 characters.
    int ReadLine(char* line, int size);

protected:
    // Scans one line; a ParseResult.
    virtual int ScanLine(const char* line) = 0;
    // The hexadecimal digits from p on as a byte value, p left after them; 2 when the value
    // passes 0xFF.
    static int ScanByteValue(const char*& p, uint32_t& value);
    // Stores a byte value at the current address, which then counts up.
    int StoreValue(uint32_t value);
    void SetAddress(uint32_t address) { m_nAddress = address; }

private:
    uint64_t m_nAddress = 0;
    bool m_bWantFirst = false;
    bool m_bWantSecond = false;
    // The last line ended at a carriage return; a line feed right after it belongs to it.
    bool m_bAfterCr = false;
};
