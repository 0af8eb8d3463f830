#pragma once
// What the readers of the record formats share: the range rule (the range always starts at 0
// and reaches the last byte a record puts into view), the closing diagnostics of the file
// information, the start of a text file shown in it, and the file addresses whose bytes can
// land in the pages being produced.

#include "buffer/ObjFileRead.h"

#include <cstdint>

// Texts of the file information and messages the format readers and writers use.
enum : uint32_t {
    IDS_FILE_WRITE_ERROR = 124,
    IDS_RELOCATABLE = 403,
    IDS_ADDRESS_TOO_LARGE = 405,
    IDS_INFO_HOLTEK = 7008,
    IDS_INFO_START_AS_TEXT = 7018,
    IDS_INFO_NO_END_RECORD = 7022,
    IDS_INFO_CHECKSUM_ERROR = 7026,
    IDS_INFO_NOTHING_IN_RANGE = 7027,
    IDS_INFO_SETTINGS_HIDE_PART = 7028,
    IDS_INFO_NO_RECORD = 7029,
    IDS_INFO_ILLEGAL_SETTINGS = 7038,
};

class CFormatRules {
public:
    static constexpr uint64_t kAddressSpace = 0x100000000ull;
    // How much of a text file the file information shows.
    static constexpr int kStartOfFileChars = 160;

    // Data from file address start that end just before file address end: while the range is
    // not known and end lies above the file address offset, the range grows to the last buffer
    // address they reach under the byte select. PARSE_PAST_ADDRESS_SPACE when end passes the
    // 32-bit space.
    static int WidenRange(CObjFileRead& reader, uint64_t start, uint64_t end);
    // The buffer address the byte at a file address lands on, or -1 when the per-file
    // settings drop it.
    static int64_t BufferAddress(const CObjFileRead& reader, uint64_t fileAddress);
    // Widens the range to cover the byte at one file address, when it lands in the buffer.
    static void IncludeByte(CObjFileRead& reader, uint64_t fileAddress);

    // 7029 when no record was found, else the range warning; PARSE_NO_DATA when the range
    // is not valid.
    static int CloseDiagnostics(CObjFileRead& reader);
    // 7027 when nothing is in view, else 7028 when a per-file setting hides part of the file;
    // each with the warning state.
    static void RangeWarning(CObjFileRead& reader);
    // Text 7018, the first chars characters of the file (fewer at its end or a zero byte;
    // with expandTabs a tab shows as four blanks and the limit counts what is shown) and
    // "...\r\n".
    static void AppendStartOfFile(CObjFileRead& reader, int chars, bool expandTabs = false);

    // The end of a parse that succeeded: when it composes the file information, the closing
    // diagnostics and then the start of the file as AppendStartOfFile (kStartOfFileChars); the
    // information counts as composed from then on. The closing diagnostics' result, else
    // PARSE_OK.
    static int EndParse(CObjFileRead& reader, bool compose, bool expandTabs = false);

    // The file addresses [lo, hi] whose bytes can land in the wanted halves of the window;
    // false when no half is wanted.
    static bool WantedFileSpan(const CObjFileRead& reader, bool wantFirst, bool wantSecond,
                               uint64_t& lo, uint64_t& hi);
};
