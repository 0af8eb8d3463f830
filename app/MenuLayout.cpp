/*
 * Holds the main window's menu bars and toolbars as constant tables of command identifiers, with
 * no handlers or widgets. Small builders turn identifier lists into entries, the menus that
 * several bars share are made first, and each bar then copies them in. Menus picks the table for a
 * kind of window, while the two toolbar lists are the same for every kind. The tables are filled
 * at program start in the order they are written, so what a bar copies must stand above it, and
 * the start-up code of another source file must not rely on them.
 */
#include "app/MenuLayout.h"

#include "ui/CommandId.h"

namespace {

constexpr CommandId kSeparator = ID_NONE;
// This and the next identifier are placeholders: each marks the place of a list that changes while
// the program runs, so the table can't hold its entries.
constexpr CommandId kRecentFiles = ID_FILE_RECENT;
constexpr CommandId kWindowList = ID_WINDOW_LIST;

MenuEntry Cmd(int id) { return {id, {}, {}}; }
// A submenu has no command of its own, so its id is 0; a reader knows it from a separator by its
// title and entries.
MenuEntry Sub(const char* title, std::vector<MenuEntry> entries) {
    return {0, title, std::move(entries)};
}
// Keeps the order given, separators included, and makes a flat list; a submenu has to be pushed
// separately, as ProgrammerMenu does.
std::vector<MenuEntry> Ids(std::initializer_list<int> ids) {
    std::vector<MenuEntry> entries;
    for (int id : ids)
        entries.push_back(Cmd(id));
    return entries;
}

// The Alt keys of the programmer bar (T, R, B, C, V, E, P, S, N, M, A) are its commands, so
// no menu title takes one of them.
std::vector<MenuEntry> ProgrammerMenu(bool objectWindow) {
    // The common head ends with a separator, so the next group needs none in front of it, whether
    // that is the object window's pair or the Type submenu.
    std::vector<MenuEntry> menu = Ids({ID_PROG_COMMS_MODE, kSeparator, ID_PROG_LAST_REPORT,
                                       ID_PROG_SELECT_SCRIPT, ID_PROG_RUN_SCRIPT, kSeparator});
    // The pair brings its own closing separator. The menu has 22 entries without this group (6 in
    // the head, the submenu and 15 commands) and 25 with it.
    if (objectWindow) {
        for (int id : {ID_PROG_PLAY_JAM, ID_PROG_PLAY_XSVF, kSeparator})
            menu.push_back(Cmd(id));
    }
    // This T works inside the opened menu and is no title on the bar, so it takes no Alt key from
    // the programmer bar.
    menu.push_back(Sub("&Type", Ids({ID_PROG_TYPE_MENU, ID_PROG_TYPE_AUTO})));
    for (int id :
         {ID_PROG_FAVOURITES, ID_PROG_READ, ID_PROG_BLANK, ID_PROG_CHECKSUM, ID_PROG_VERIFY,
          ID_PROG_COMPARE, ID_PROG_ERASE, ID_PROG_PROGRAM, ID_PROG_SPECIAL, ID_PROG_MANUAL,
          ID_PROG_APPEND, ID_PROG_UPLOAD, ID_PROG_DOWNLOAD, ID_PROG_SERIAL, ID_PROG_PLAY})
        menu.push_back(Cmd(id));
    return menu;
}

// The two lists differ in one entry: a document adds the current file's settings in third place, 7
// entries against 6. A command added for both cases has to go into both lists.
std::vector<MenuEntry> SettingsMenu(bool document) {
    return document
               ? Ids({ID_SETTINGS_PROGRAMMER, ID_SETTINGS_FILE_DEFAULTS, ID_SETTINGS_CURRENT_FILE,
                      ID_SETTINGS_EXTENSIONS, ID_SETTINGS_FILE_FORMATS, ID_SETTINGS_COLOURS,
                      ID_SETTINGS_LOGGING})
               : Ids({ID_SETTINGS_PROGRAMMER, ID_SETTINGS_FILE_DEFAULTS, ID_SETTINGS_EXTENSIONS,
                      ID_SETTINGS_FILE_FORMATS, ID_SETTINGS_COLOURS, ID_SETTINGS_LOGGING});
}

// The bars take copies of these shared menus, so a change here reaches each bar that names them.
// Defined below the bars, they would still be empty when copied.
const std::vector<MenuEntry> kViewMenu = Ids({ID_VIEW_STANDARD_BAR, ID_VIEW_EDIT_BAR});
const std::vector<MenuEntry> kToolsMenu = Ids({ID_TOOLS_CALCULATOR});
const std::vector<MenuEntry> kHelpMenu =
    Ids({ID_APP_TIP, kSeparator, ID_HELP_INDEX, ID_HELP_DEVICE_NOTE, kSeparator, ID_APP_ABOUT});
// Goes only into the two bars that have a document window; the list of open windows comes last,
// where it can grow.
const std::vector<MenuEntry> kWindowMenu =
    Ids({ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE, ID_WINDOW_CLOSE_ALL,
         ID_WINDOW_CLOSE_ALL_NO_SAVE, ID_WINDOW_ARRANGE, kWindowList});

// Edit, View, Programmer, Settings and Tools have no ampersand because E, V, P, S and T belong to
// the programmer bar. That leaves F and H here, and W in the bars with a Window menu.
const std::vector<MenuTitle> kNoDocument = {
    {"&File", Ids({ID_FILE_OPEN, ID_FILE_NEW, kSeparator, ID_FILE_PRINT_SETUP, kSeparator,
                   kRecentFiles, kSeparator, ID_APP_EXIT})},
    {"Edit", Ids({ID_EDIT_RAM_BUFFER})},
    {"View", kViewMenu},
    {"Programmer", ProgrammerMenu(false)},
    {"Settings", SettingsMenu(false)},
    {"Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

// The fullest bar: it alone has the commands that change or copy blocks of data, and the longer
// form of the Programmer menu.
const std::vector<MenuTitle> kObjectWindow = {
    {"&File", Ids({ID_FILE_OPEN, ID_FILE_NEW, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                   kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                   kSeparator, kRecentFiles, kSeparator, ID_APP_EXIT})},
    {"Edit", Ids({ID_EDIT_UNDO,
                  ID_EDIT_GOTO,
                  ID_EDIT_FIND,
                  ID_EDIT_FIND_NEXT,
                  ID_EDIT_PATCH,
                  ID_EDIT_TOGGLE_EDIT_MODE,
                  ID_EDIT_ADD_PAGE,
                  ID_EDIT_SELECT_ALL,
                  kSeparator,
                  ID_EDIT_RAM_BUFFER,
                  ID_EDIT_DEFINE_BLOCK,
                  ID_EDIT_COPY,
                  ID_EDIT_BLOCK_TO_NEW_FILE,
                  ID_EDIT_PASTE,
                  ID_EDIT_PASTE_SPECIAL,
                  ID_EDIT_PATTERN_PASTE,
                  ID_EDIT_KILL_BLOCK,
                  ID_EDIT_FILL_BLOCK,
                  ID_EDIT_CHECKSUM_BLOCK,
                  ID_EDIT_ARRANGE_BITS,
                  ID_EDIT_REVERSE_VALUES,
                  kSeparator,
                  ID_EDIT_COMPARE_FILES,
                  ID_EDIT_MERGE_FILES})},
    {"View", kViewMenu},
    {"Programmer", ProgrammerMenu(true)},
    {"&Window", kWindowMenu},
    {"Settings", SettingsMenu(true)},
    {"Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

// Edit shrinks to what suits text, and File gains the send command, which no other bar has.
// Programmer takes its short form, but Settings keeps the document form.
const std::vector<MenuTitle> kReportWindow = {
    {"&File", Ids({ID_FILE_OPEN, ID_FILE_NEW, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                   kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                   kSeparator, kRecentFiles, kSeparator, ID_FILE_SEND, kSeparator, ID_APP_EXIT})},
    {"Edit", Ids({ID_EDIT_UNDO, ID_EDIT_GOTO, ID_EDIT_FIND, ID_EDIT_SELECT_ALL, kSeparator,
                  ID_EDIT_RAM_BUFFER, kSeparator, ID_EDIT_COMPARE_FILES})},
    {"View", kViewMenu},
    {"Programmer", ProgrammerMenu(false)},
    {"&Window", kWindowMenu},
    {"Settings", SettingsMenu(true)},
    {"Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

// The bar stays the same whatever window is active, so it can show a button such as
// ID_PROG_PLAY_JAM while the menus lack that command. ID_TOOLS_OPTIONS and ID_HELP_CONTEXT appear
// in none of the menus here, so this list is their only place.
const std::vector<int> kStandardToolbar = {ID_FILE_NEW,
                                           ID_FILE_OPEN,
                                           ID_FILE_SAVE,
                                           ID_FILE_PRINT,
                                           kSeparator,
                                           ID_TOOLS_OPTIONS,
                                           ID_SETTINGS_PROGRAMMER,
                                           ID_SETTINGS_FILE_DEFAULTS,
                                           ID_SETTINGS_EXTENSIONS,
                                           ID_SETTINGS_COLOURS,
                                           ID_PROG_TYPE_AUTO,
                                           ID_PROG_FAVOURITES,
                                           ID_HELP_DEVICE_NOTE,
                                           kSeparator,
                                           ID_PROG_PLAY_JAM,
                                           kSeparator,
                                           ID_PROG_SELECT_SCRIPT,
                                           ID_PROG_RUN_SCRIPT,
                                           kSeparator,
                                           ID_PROG_COMMS_MODE,
                                           kSeparator,
                                           ID_HELP_CONTEXT};

// Each command here is also in the object window's menus, so the bar adds shortcuts and no command
// of its own.
const std::vector<int> kEditToolbar = {ID_EDIT_UNDO,
                                       ID_EDIT_GOTO,
                                       ID_EDIT_FIND,
                                       ID_EDIT_FIND_NEXT,
                                       ID_EDIT_COPY,
                                       ID_EDIT_PASTE,
                                       ID_EDIT_PASTE_SPECIAL,
                                       ID_EDIT_PATTERN_PASTE,
                                       kSeparator,
                                       ID_SETTINGS_CURRENT_FILE,
                                       ID_EDIT_TOGGLE_EDIT_MODE,
                                       ID_EDIT_PATCH,
                                       ID_EDIT_ADD_PAGE,
                                       kSeparator,
                                       ID_EDIT_DEFINE_BLOCK,
                                       ID_EDIT_KILL_BLOCK,
                                       ID_EDIT_FILL_BLOCK,
                                       ID_EDIT_CHECKSUM_BLOCK,
                                       ID_EDIT_REVERSE_VALUES,
                                       ID_EDIT_ARRANGE_BITS,
                                       kSeparator,
                                       ID_PROG_COMPARE,
                                       ID_EDIT_COMPARE_FILES,
                                       ID_EDIT_BLOCK_TO_NEW_FILE,
                                       ID_EDIT_MERGE_FILES,
                                       kSeparator,
                                       ID_TOOLS_CALCULATOR};

} // namespace

namespace MenuLayout {

const std::vector<MenuTitle>& Menus(Bar bar) {
    switch (bar) {
    // The references returned stay valid until the program ends, so a caller may keep them without
    // copying.
    case OBJECT_WINDOW: return kObjectWindow;
    case REPORT_WINDOW: return kReportWindow;
    // Takes NO_DOCUMENT and also any value outside the enumeration.
    default: return kNoDocument;
    }
}

const std::vector<int>& StandardToolbar() { return kStandardToolbar; }
const std::vector<int>& EditToolbar() { return kEditToolbar; }

} // namespace MenuLayout
