#pragma once
// String-table entries of this port that the original program did not have (60000 up).

#include <cstdint>

enum : uint32_t {
    IDS_SETTINGS_DAMAGED = 60000,
    // Followed by the settings file's path and the system's reason.
    IDS_SETTINGS_NOT_SAVED = 60001,
    // Followed by the folder tried and the system's reason.
    IDS_TEMP_FOLDER_FAILED = 60002,
    // Followed by the settings file's path and why it could not be set aside.
    IDS_SETTINGS_DAMAGED_STAYS = 60003,
    // Followed by the name the damaged file was kept under.
    IDS_SETTINGS_DAMAGED_REPLACED = 60004,
    // Why a file was not written: its name is a symbolic link to no file.
    IDS_LINK_LEADS_NOWHERE = 60005,
    // Why a file was not written: it has other names, which a new file would not take over.
    IDS_FILE_HAS_OTHER_NAMES = 60006,
    // A file the program reads whole (its data files, a script) could not be read; followed by
    // its path and why.
    IDS_CANT_READ_DATA_FILE = 60007,
    // The device database holds no device record; followed by its path.
    IDS_DEVICE_DATABASE_EMPTY = 60008,
    // The settings file is there but could not be read; followed by its path and why.
    IDS_SETTINGS_UNREADABLE = 60009,
    // Why a settings file opened only for reading is not read: it is damaged.
    IDS_SETTINGS_NOT_A_SETTINGS_FILE = 60010,
    // The event log grew past its size and could not be cut short; followed by its path and
    // why.
    IDS_LOG_NOT_TRIMMED = 60011,
    // Why a read failed: the file gave fewer bytes than its size while it was read.
    IDS_FILE_ENDED_EARLY = 60111,
    // Why a read failed: the file changed between its open and its last read.
    IDS_FILE_CHANGED_WHILE_READ = 60112,
};
