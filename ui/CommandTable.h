#pragma once
// Every command of the program by its identifier, as data: its menu caption, its keys and
// the icon its toolbar button shows. The main frame makes one action of each; menus and
// toolbars list identifiers (MenuLayout.h).

#include <cstdint>
#include <vector>

struct CommandRow {
    int id;
    const char* caption; // "&" before the access key
    const char* keys;    // shortcuts in Qt's portable text form, ";" between several; may be null
    const char* icon;    // the desktop theme's name; our own picture stands in without one
    const char* picture; // our own picture, resources/pictures/commands/<picture>.svg
};

namespace CommandTable {

const std::vector<CommandRow>& Rows();
// The row of an identifier; null for an unknown one.
const CommandRow* Find(int id);

} // namespace CommandTable

// Command identifiers the shell itself handles or tests.
enum CommandId : int {
    ID_APP_TIP = 118,
    ID_SETTINGS_FILE_DEFAULTS = 32772,
    ID_SETTINGS_CURRENT_FILE = 32773,
    ID_SETTINGS_EXTENSIONS = 32774,
    ID_SETTINGS_PROGRAMMER = 32775,
    ID_SETTINGS_COLOURS = 32796,
    ID_SETTINGS_FILE_FORMATS = 32821,
    ID_PROG_LAST_REPORT = 32779,
    ID_PROG_RUN_SCRIPT = 32780,
    ID_PROG_TYPE_MENU = 32792,
    ID_PROG_TYPE_AUTO = 32793,
    ID_HELP_DEVICE_NOTE = 32794,
    ID_PROG_COMMS_MODE = 32795,
    ID_VIEW_EDIT_BAR = 32850,
    ID_VIEW_STANDARD_BAR = 32851,
    ID_FILE_NEW = 32852,
    ID_EDIT_COMPARE_FILES = 32854,
    ID_EDIT_MERGE_FILES = 32869,
    ID_EDIT_BLOCK_TO_NEW_FILE = 32876,
    ID_TOOLS_CALCULATOR = 32868,
    ID_TOOLS_EDIT_CURRENT_FILE = 32820,
    ID_TOOLS_OBJECT_EDITOR = 32791,
    ID_SETTINGS_LOGGING = 32878,
    ID_PROG_PLAY = 32866,
    ID_TOOLS_OPTIONS = 32883,
    ID_BAR_TYPE = 35000,
    ID_BAR_READ = 35001,
    ID_BAR_READ_BUFFER = 35021,
    ID_BAR_DOWNLOAD = 35029,
    ID_BAR_UPLOAD = 35030,
    ID_BAR_MANUAL = 35009,
    ID_BAR_APPEND = 35010,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_SEND = 57612,
    ID_FILE_RECENT = 57616,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57666,
    ID_HELP_CONTEXT = 57669,
    ID_HELP = 57670,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE = 57651,
    ID_WINDOW_CLOSE_ALL = 32817,
    ID_WINDOW_CLOSE_ALL_NO_SAVE = 32855,
};
