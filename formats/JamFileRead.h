#pragma once
// Reader of JAM/STAPL files (format 23): the program text is loaded byte for byte, not
// decoded; the player works on the same bytes. The file information lists every NOTE of the
// program and the result of its CRC check, both from the player's own services, and the
// view gets the text's lines.

#include "buffer/ObjFileRead.h"

class CJamFileRead : public CObjFileRead {
public:
    CJamFileRead(CObjFile* buffer, const char* path);

    // Loads the whole file; the page arguments are not used. 0, or 4 for a file longer than
    // the window.
    int ParsePages(int firstPage, int secondPage) override;
    // The number of text lines, and the offset of line n (from 0); past the last line, the
    // highest address + 1.
    int GetLineCount();
    int GetLineOffset(int n);

private:
    void ListNotes(const char* text, int32_t length);
    void ReportCrc(const char* text, int32_t length);
    void ParseIfNeeded();
};
