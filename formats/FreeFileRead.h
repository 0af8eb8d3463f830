#pragma once
// Base of the free-format readers (hexadecimal and decimal): the file is a sequence of byte
// values with anything between them, the k-th number of the file belonging to buffer address
// k - file address offset (the offset counts numbers). With odd or even byte select the
// numbers after the offset are taken in pairs.

#include "buffer/ObjFileRead.h"

#include <cstdint>

class CFreeFileRead : public CObjFileRead {
public:
    CFreeFileRead(CObjFile* buffer, const char* path, int radix, int excerptChars)
        : CObjFileRead(buffer, path), m_nRadix(radix), m_nExcerptChars(excerptChars) {
        // The parser writes the numbers of its span straight into the window.
        ProducePagesByPair();
    }

    int ParsePages(int firstPage, int secondPage) override;
    // The next number: non-digits are passed over, the digits taken up to the first
    // non-digit, which is consumed. 1 at end of input, 4 as soon as the value passes 255.
    int ReadNumber(int* value);

private:
    int Digit(int c) const;
    // The file's first characters, replacing the file information.
    void ShowStartOfFile();

    int m_nRadix;
    int m_nExcerptChars;
};
