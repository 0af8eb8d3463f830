#pragma once
// What the readers of the record formats share: the range rule (the range always starts at 0
// and reaches the last byte a record puts into view), the closing diagnostics of the file
// information, the start of a text file shown in it, and the file addresses whose bytes can
// land in the pages being produced.

#include "buffer/BufferStrings.h"
#include "buffer/ObjFileRead.h"

#include <cstdint>

// Texts of the file information and messages the format readers and writers use.
enum : uint32_t {
    IDS_RELOCATABLE = 403,
    IDS_ADDRESS_TOO_LARGE = 405,
    IDS_INFO_HOLTEK = 7008,
    IDS_INFO_START_AS_TEXT = 7018,
    IDS_INFO_NO_END_RECORD = 7022,
    IDS_INFO_CHECKSUM_ERROR = 7026,
    IDS_INFO_NOTHING_IN_RANGE = 7027,
    IDS_INFO_SETTINGS_HIDE_PART = 7028,
    IDS_INFO_NO_RECORD = 7029,
    // Records of the format were met, but no data record.
    IDS_INFO_NO_DATA_RECORD = 60123,
    // An S5 or S6 record counts otherwise than the data records before it: %u said, %u read.
    IDS_INFO_RECORD_COUNT_DIFFERS = 60124,
    // Records after an end record were read as well.
    IDS_INFO_RECORDS_AFTER_END = 60127,
    // Data records after the end record, where the format ends, were not read.
    IDS_INFO_DATA_AFTER_END = 60128,
    IDS_INFO_ILLEGAL_SETTINGS = 7038,
    IDS_INFO_OPENED_AS_BINARY = 7000,
    IDS_INFO_TRY_THAT_FORMAT = 7001,
    IDS_INFO_FORMAT_APPEARS = 7002,
    IDS_INFO_HEADING = 7003,
    IDS_INFO_JAM_FILE = 7004,
    IDS_INFO_OPENED_AS_INTEL_HEX = 7005,
    IDS_INFO_OPENED_AS_MOTOROLA_HEX = 7006,
    IDS_INFO_OPENED_AS_XSVF = 7007,
    IDS_INFO_ZERO_LENGTH_IGNORED = 7021,
    IDS_INFO_ZERO_LENGTH_AS_END = 7024,
    // What the file seems to be when it is in none of the object formats.
    IDS_INFO_WORD_DOCUMENT = 7010,
    IDS_INFO_RICH_TEXT = 7011,
    IDS_INFO_TEXT_FILE = 7012,
    IDS_INFO_WAV_SOUND = 7013,
    IDS_INFO_EXECUTABLE = 7014,
    IDS_INFO_EXECUTABLE_WINDOWS = 7015,
    IDS_INFO_EXECUTABLE_DLL_OR_SYS = 7016,
    IDS_INFO_EXECUTABLE_VXD = 7017,
    IDS_INFO_MIDI_MUSIC = 7019,
    IDS_INFO_PKZIP_ARCHIVE = 7020,
    IDS_INFO_GAMEBOY_ROM = 7023,
    IDS_INFO_CHECKSUM_ERRORS_IGNORED = 7025,
    IDS_INFO_IPS_PATCH = 7030,
    IDS_INFO_NEW_NOT_SAVED = 7031,
    IDS_INFO_MANUAL_JEDEC = 7034,
    IDS_INFO_GAMEBOY_ADVANCE_ROM = 7035,
    IDS_INFO_BITMAP = 7036,
    IDS_INFO_PDF = 7037,
    IDS_INFO_JPEG = 7039,
    IDS_INFO_GIF = 7040,
    IDS_INFO_AVI_VIDEO = 7041,
    IDS_INFO_MPEG_VIDEO = 7042,
    IDS_INFO_MP3_AUDIO = 7043,
    // Names of the object formats.
    IDS_FORMAT_NAME_UNKNOWN = 1000,
    IDS_FORMAT_NAME_INTEL_HEX = 1004,
    IDS_FORMAT_NAME_TEXAS_TAGS = 1011,
    IDS_FORMAT_NAME_MOTOROLA_HEX = 1005,
    IDS_FORMAT_NAME_FREE_HEX = 1006,
    IDS_FORMAT_NAME_FREE_DECIMAL = 1007,
    IDS_FORMAT_NAME_INTEL_8080 = 1008,
    IDS_FORMAT_NAME_INTEL_8086 = 1009,
    IDS_FORMAT_NAME_INTEL_286 = 1010,
    IDS_FORMAT_NAME_TEKHEX = 1012,
    IDS_FORMAT_NAME_EXTENDED_TEKHEX = 1013,
    IDS_FORMAT_NAME_JEDEC = 1014,
    IDS_FORMAT_NAME_POF = 1015,
};

class CFormatRules {
public:
    static constexpr uint64_t kAddressSpace = 0x100000000ull;
    // How much of a text file the file information shows.
    static constexpr int kStartOfFileChars = 160;

    // Data from file address start that end just before file address end: while the range is
    // not known and end lies above the file address offset, the range grows to the last buffer
    // address they reach under the byte select; the parse notes that data lie from start on.
    // PARSE_PAST_ADDRESS_SPACE when end passes the 32-bit space.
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
