#pragma once
// String-table entries of the object buffer that the program's table lacked (60100 to 60199).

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
    // A file whose data run past the top of the 32-bit space; followed by where they start.
    IDS_PAST_ADDRESS_SPACE = 60105,
    // A read of the source failed; followed by its path and the system's reason.
    IDS_CANT_READ_FILE = 60110,
    // The reason given when a source held fewer bytes than its length said while it was read.
    IDS_FILE_ENDED_EARLY = 60111,
};
