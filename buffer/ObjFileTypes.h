#pragma once
// Codes shared by the object buffer, its readers and writers and the file-format table.
// Parameters and members that hold them are plain ints, so stored values and callers'
// numbers pass through unchanged; these names only spell the values.

// A file format; 24 names text reports and 3 the device-memory kind of the device database.
enum FileFormatCode : int {
    FORMAT_NONE = 0,
    FORMAT_AUTOSELECT = 1,
    FORMAT_BY_EXTENSION = 2,
    FORMAT_DEVICE_MEMORY = 3,
    FORMAT_BINARY = 4,
    FORMAT_HOLTEK = 5,
    FORMAT_INTEL_HEX = 6,
    FORMAT_MOTOROLA_HEX = 7,
    FORMAT_M34280_HEX = 8,
    FORMAT_ASM_HEX = 9,
    FORMAT_C_SOURCE = 10,
    FORMAT_FREE_HEX = 11,
    FORMAT_FREE_DECIMAL = 12,
    FORMAT_INTEL_8080 = 13,
    FORMAT_INTEL_8086 = 14,
    FORMAT_INTEL_80286 = 15,
    FORMAT_TEXAS_TAGS = 16,
    FORMAT_TEKTRONIX = 17,
    FORMAT_EXT_TEKTRONIX = 18,
    FORMAT_JEDEC = 19,
    FORMAT_POF = 20,
    FORMAT_POF_7 = 21,
    FORMAT_POF_17 = 22,
    FORMAT_JAM = 23,
    FORMAT_REPORT = 24,
    FORMAT_SVF = 25,
    FORMAT_XSVF = 26,
};

// The state of one page of the buffer's address space.
enum PageState : unsigned char {
    PAGE_NOT_LOADED = 0, // produced by parsing the source
    PAGE_BLANK = 1,      // holds no defined byte: produced by filling alone
    PAGE_SWAPPED = 2,    // its last contents are in its swap file
    PAGE_HELD = 3,       // the reader's one pass left it in memory, where it stays
};

// The state of a reader's source.
enum ReadState : int {
    READ_OPEN = 0,
    READ_ERROR = 1,       // a parse failed; its message was shown
    READ_CANNOT_OPEN = 2, // the source cannot be opened
    READ_NO_SOURCE = 3,   // a buffer without file (new, or filled from a device)
};

// What a parser or a number reader returns; the reader base turns it into one message.
enum ParseResult : int {
    PARSE_OK = 0,
    PARSE_EOF_IN_BINARY = 1,
    PARSE_COUNT_EXHAUSTED = 2,
    PARSE_NOT_HEX = 3,
    PARSE_TOO_BIG = 4,
    PARSE_CANNOT_OPEN = 5,
    PARSE_BAD_CHECKSUM = 6,
    PARSE_NOT_THIS_FORMAT = 7,
    PARSE_FORMAT_RULE = 8,
    PARSE_OVERLAYS = 10,
    PARSE_RELOCATABLE = 12,
    PARSE_TOO_MANY_FUSES = 13,
    PARSE_NO_DATA = 15,
    PARSE_ILLEGAL_SETTINGS = 16,
    // Data run past address 0xFFFFFFFF; the reader knows where they start.
    PARSE_PAST_ADDRESS_SPACE = 17,
    // A byte that no text holds came before the first data record of a text format of records.
    PARSE_NOT_TEXT = 18,
    // A number of a free format passed FF, where every number is one byte.
    PARSE_NUMBER_PAST_BYTE = 19,
    // The window could not take the asked pages because a changed half could not be written
    // to its swap file; that was reported and the half kept. Not a fault of the source.
    PARSE_PAGES_KEPT = 60,
    // The user stopped the load from its progress window; nothing is shown for it.
    PARSE_STOPPED = 61,
    // A read of the source failed (or the source ended before its length): what was parsed
    // is not the whole file. The reader knows the system's error.
    PARSE_READ_FAILED = 62,
    // Another program wrote into the source after pages were read from it: the pages asked for
    // cannot come from the version the others came from. Nothing of the parse is kept.
    PARSE_VERSION_LOST = 63,
};

// How file bytes map to buffer addresses.
enum ByteSelect : int {
    BYTESEL_ALL = 0,
    BYTESEL_ALL_REVERSED = 1, // each byte pair swapped
    BYTESEL_ODD = 2,
    BYTESEL_EVEN = 3,
};

enum Polarity : int {
    POLARITY_NORMAL = 0,
    POLARITY_INVERTED = 1,
};

// Where the fill of undefined bytes comes from.
enum FillMode : int {
    FILL_AS_DEVICE = 0,
    FILL_CUSTOM = 1, // the file's own fill word
};

enum DataWidth : int {
    WIDTH_BYTE = 0,
    WIDTH_WORD = 1,  // 16 bits
    WIDTH_DWORD = 2, // 32 bits
};
