#pragma once
// String-table entries of the object buffer and its formats: those the program's table lacked
// (60100 to 60199), then the table's own that they show, some of them shared with the layers
// above.

#include "platform/LinuxStrings.h"

#include <cstdint>

enum : uint32_t {
    // A changed page could not be written to its swap file; followed by the file's path.
    IDS_PAGE_FILE_WRITE_FAILED = 60100,
    // A swap file was shorter than a page or could not be read; followed by the file's path.
    IDS_PAGE_FILE_DAMAGED = 60101,
    // A save found no data in the buffer's range, so nothing was written.
    IDS_NOTHING_TO_SAVE = 60102,
    // A save of a buffer whose file could not be read; nothing was written.
    IDS_UNREADABLE_NOT_SAVED = 60103,
    // A save stopped because part of the buffer could not be brought into memory.
    IDS_SAVE_INCOMPLETE = 60104,
    // A file whose data run past the top of the 32-bit space; followed by where they start, "in"
    // and the file.
    IDS_PAST_ADDRESS_SPACE = 60105,
    // Why a byte was not kept: its address lies past a window that holds the whole file; %u is
    // the window's size in bytes.
    IDS_OUTSIDE_WINDOW = 60106,
    // A read of the source failed; followed by its path and the system's reason.
    IDS_CANT_READ_FILE = 60110,
    // What stopped the parse of a file that does not match its format, after its path.
    IDS_CAUSE_ENDS_IN_RECORD = 60113,
    IDS_CAUSE_RECORD_TOO_SHORT = 60114,
    IDS_CAUSE_NOT_HEX = 60115,
    IDS_CAUSE_BAD_CHECKSUM = 60116,
    IDS_CAUSE_NOT_THIS_FORMAT = 60117,
    IDS_CAUSE_FORMAT_RULE = 60118,
    IDS_CAUSE_NOT_TEXT = 60121,
    IDS_CAUSE_NUMBER_PAST_BYTE = 60122,
    // The file information of a file of no byte, whatever its format.
    IDS_INFO_FILE_IS_EMPTY = 60119,
    // The file information of a file that gives an address two different values.
    IDS_INFO_VALUES_DIFFER = 60125,
    // A file under a name that lists no format held text in no format read here; %s is its
    // path.
    IDS_TEXT_IN_NO_FORMAT = 60126,
    // A file under a name that lists no format whose contents showed a format read here did not
    // read in it (followed by its path and the cause); %s is the format's name.
    IDS_CONTENTS_NOT_READ = 60129,
    // Why pages of a window cannot be had: its file was written into after it read the others.
    IDS_VERSION_LOST = 60120,
};

// Entries of the program's own table, and of merging files (60700 up), that the object buffer
// shows.
enum : uint32_t {
    // A file could not be opened; followed by its path.
    IDS_CANT_OPEN_FILE = 407,
    // A file is open in another window or program.
    IDS_FILE_IN_USE = 464,
    // A file could not be written; followed by its path and the reason.
    IDS_FILE_WRITE_ERROR = 124,
    IDS_MERGED_SIZES_DIFFER = 125,
    IDS_FORMAT_NOT_AS_SELECTED = 142,
    IDS_SETTINGS_ILLEGAL_FOR_FORMAT = 153,
    IDS_CANT_OPEN_SAVE_FILE = 402,
    // Followed by the file's path.
    IDS_CANT_OPEN_OBJECT_FILE = 407,
    IDS_FILE_TOO_BIG_FOR_BUFFER = 435,
    // Followed by the name of the file that held nothing to merge.
    IDS_NOTHING_TO_MERGE_IN = 60700,
    IDS_MERGED_PAST_ADDRESS_SPACE = 60701,
    // A command that walks a block could not read it whole: the file, the address, the command.
    IDS_BLOCK_UNREADABLE = 60707,
    // The same, with why (the file, the address, the command, why).
    IDS_BLOCK_UNREADABLE_WHY = 60719,
    // A command that builds a new window stopped where the window could not keep a byte: the
    // command, the address, why.
    IDS_NEW_WINDOW_NOT_KEPT = 60708,
    // A command that writes into a window stopped where the window could not keep a byte: the
    // command, the address, why.
    IDS_BYTE_NOT_KEPT = 60709,
    // The file information of a document made by reading or uploading a device.
    IDS_INFO_MADE_BY_READ = 7032,
    IDS_INFO_MADE_BY_UPLOAD = 7033,
};
