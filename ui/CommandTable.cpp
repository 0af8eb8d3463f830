/*
 * Ties command ids to their captions, shortcuts and icons and, for programmer commands, to one
 * cell for each device family. A cell names a rule, an optional device test and an operation.
 * Small constexpr builders make the cells, Programmer joins a full set of them to a row, and the
 * rows go into one constant vector that other code reads through Rows and Find. The table is data
 * only: no rule is evaluated and no operation run here, so a change of behaviour for one family is
 * usually a change of one cell.
 */
#include "ui/CommandTable.h"

#include "devices/DeviceTypeDlg.h"

#include <algorithm>
#include <iterator>

namespace {

using enum CommandOp;

// The device tests of the rules.
constexpr DeviceTest kCanRead = &CDeviceTypeDlg::CanRead;
// Stands in one cell only, Vireo's Erase menu item. The Erase button and the other families' cells
// go through kErase, which asks CanErase, so a change to one test does not reach the other.
constexpr DeviceTest kIsErasable = &CDeviceTypeDlg::IsErasable;
// JAM and XSVF have a menu item each, with a test each; the single Play button on the bar uses the
// combined test further down.
constexpr DeviceTest kCanPlayJam = &CDeviceTypeDlg::CanPlayJam;
constexpr DeviceTest kCanPlayXsvf = &CDeviceTypeDlg::CanPlayXsvf;
// Belongs to the Play button, which serves both kinds of file and so must be available when the
// device can play either.
constexpr DeviceTest kCanPlayJamOrXsvf = &CDeviceTypeDlg::CanPlayJamOrXsvf;

// One family's rule and operation.
constexpr FamilyCommand Off{};
// Needs neither a connection nor a device test. It serves the programmer settings and Pelican's
// Checksum button, whose menu item asks for the device test like the other families.
constexpr FamilyCommand Always(CommandOp op) { return {CommandRule::ON, nullptr, op}; }
// Leaves the test null, as this rule does not depend on the device. With NOTHING as the operation
// the cell keeps the same rule as a working command, which sets it apart from Off.
constexpr FamilyCommand OnLine(CommandOp op) { return {CommandRule::ON_LINE, nullptr, op}; }
// The test is stored, not called: the cell holds the address of a CDeviceTypeDlg member, so the
// answer can follow the device selected when the rule is evaluated.
constexpr FamilyCommand OnLineIf(DeviceTest test, CommandOp op) {
    return {CommandRule::ON_LINE_DEVICE, test, op};
}
// Differs from OnLineIf in the rule alone. Only the Play button uses it; the two Play menu items
// keep the plain rule.
constexpr FamilyCommand OffUsbIf(DeviceTest test, CommandOp op) {
    return {CommandRule::ON_LINE_DEVICE_NO_USB, test, op};
}
// Used by Run Script alone, for the three families that can also select a script.
constexpr FamilyCommand WithScript(CommandOp op) {
    return {CommandRule::ON_LINE_SCRIPT, nullptr, op};
}
constexpr FamilyCommand WithNote(CommandOp op) { return {CommandRule::DEVICE_NOTE, nullptr, op}; }
// The operation is optional because the rule and the operation are separate: Halcyon's Upload
// button carries UPLOAD under this rule, while the other families' cells in that row carry NONE.
constexpr FamilyCommand Unchanged(CommandOp op = NONE) {
    return {CommandRule::UNCHANGED, nullptr, op};
}

// The device operations, on line with a device that has them, as the button and the menu item
// share them.
constexpr FamilyCommand kBlank = OnLineIf(&CDeviceTypeDlg::CanBlankCheck, BLANK);
// For Pelican this covers the menu item only; its button has an Always cell.
constexpr FamilyCommand kChecksum = OnLineIf(&CDeviceTypeDlg::CanChecksum, CHECKSUM);
// Pelican has no Verify, so its cells in both Verify rows are Off. The same holds for Program,
// Special and Serial Numbering.
constexpr FamilyCommand kVerify = OnLineIf(&CDeviceTypeDlg::CanVerify, VERIFY);
// Serves the button for Vireo, Halcyon and Garnet, but the menu item for the last two only, as
// Vireo's item asks IsErasable.
constexpr FamilyCommand kErase = OnLineIf(&CDeviceTypeDlg::CanErase, ERASE);
constexpr FamilyCommand kProgram = OnLineIf(&CDeviceTypeDlg::CanProgram, PROGRAM);
constexpr FamilyCommand kSpecial = OnLineIf(&CDeviceTypeDlg::HasSpecialFunctions, SPECIAL);
constexpr FamilyCommand kSerial = OnLineIf(&CDeviceTypeDlg::CanSerialNumber, SERIAL_NUMBERING);
// Only Vireo and Garnet use it. For Halcyon the menu item is Off, while the button is
// OnLine(NOTHING).
constexpr FamilyCommand kManual = OnLineIf(&CDeviceTypeDlg::CanManual, MANUAL);
// Here the menu item and the button agree in all five cells, with OnLine(NOTHING) for Halcyon in
// both.
constexpr FamilyCommand kAppend = OnLineIf(&CDeviceTypeDlg::CanAppend, APPEND);

// Names for Programmer's logFile argument, so that a row does not end in a bare true or false.
// Verify, Program, Append and Download are logged with the file, from the menu and from the bar.
constexpr bool kWithFile = true;
constexpr bool kLineOnly = false;

// A programmer command: its row, the line it writes to the event log (with the active object
// file when logFile is set) and what it is for each family: none, Vireo, Halcyon, Garnet,
// Pelican. A row names every family.
template <size_t N>
CommandRow Programmer(CommandRow row, const char* logLine, bool logFile,
                      const FamilyCommand (&families)[N]) {
    // N is deduced from the braces at the call, so a row with a cell too few or too many stops the
    // build here. Without the check a short list would leave the last families at their defaults,
    // and a long one would make the copy run past the end of row.families.
    static_assert(N == kFamilies, "a programmer command has a cell for every family");
    // Set here so that the rows written as plain braces keep the default and stay outside the
    // family rules.
    row.programmer = true;
    row.logLine = logLine;
    row.logFile = logFile;
    // Cells are matched to families by position alone. Swapping two of them still compiles, so
    // keep to the order none, Vireo, Halcyon, Garnet, Pelican.
    std::copy(std::begin(families), std::end(families), row.families.begin());
    return row;
}

// The leading fields are id, caption, shortcuts, theme icon and own picture; nullptr means the
// command has none. An ampersand marks the mnemonic, and a semicolon separates two shortcuts, as
// for Cut. The icons are tried in field order: Find Next asks the theme for "go-down-search" and
// falls back to "find-next" when the theme lacks exactly that name. A menu item and its bar button
// are separate rows with separate ids, so a change to one must be weighed for the other. They do
// differ in places: Read for Pelican is Off in the menu but OnLine on the bar.
const std::vector<CommandRow> kRows = {
    // File and window
    {ID_FILE_OPEN, "&Open...", "Ctrl+O", "document-open", "open"},
    {ID_FILE_NEW, "&New...", "Ctrl+N", "document-new", "new"},
    {ID_FILE_CLOSE, "&Close", nullptr, "window-close", nullptr},
    {ID_FILE_SAVE, "&Save", "Ctrl+S", "document-save", "save"},
    {ID_FILE_SAVE_AS, "Save &As...", nullptr, "document-save-as", nullptr},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", nullptr, "document-print", nullptr},
    {ID_FILE_PRINT, "&Print...", "Ctrl+P", "document-print", "print"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", nullptr, "document-print-preview", nullptr},
    {ID_FILE_SEND, "Send...", nullptr, "mail-send", nullptr},
    {ID_APP_EXIT, "E&xit", "Ctrl+Q", "application-exit", nullptr},
    {ID_WINDOW_NEW, "&New Window", nullptr, "window-new", nullptr},
    {ID_WINDOW_CASCADE, "&Cascade", nullptr, nullptr, nullptr},
    {ID_WINDOW_TILE, "&Tile", nullptr, nullptr, nullptr},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", nullptr, nullptr, nullptr},
    {ID_WINDOW_CLOSE_ALL, "Close &All", nullptr, nullptr, nullptr},
    {ID_WINDOW_CLOSE_ALL_NO_SAVE, "Close All (&Don't Save)", nullptr, nullptr, nullptr},
    // Edit
    {ID_EDIT_UNDO, "&Undo", "Ctrl+Z", "edit-undo", "undo"},
    {ID_EDIT_GOTO, "&Goto...", "Ctrl+G", "go-jump", "goto"},
    {ID_EDIT_FIND, "&Find...", "Ctrl+F", "edit-find", "find"},
    {ID_EDIT_FIND_NEXT, "Find &Next", "F3", "go-down-search", "find-next"},
    {ID_EDIT_PATCH, "&Patch...", nullptr, nullptr, "patch"},
    {ID_EDIT_TOGGLE_EDIT_MODE, "&Toggle Edit Mode", "Ctrl+T", nullptr, "edit-mode"},
    {ID_EDIT_ADD_PAGE, "Add Pa&ge", nullptr, nullptr, "add-page"},
    {ID_EDIT_SELECT_ALL, "Select A&ll", "Ctrl+A", "edit-select-all", nullptr},
    Programmer({ID_EDIT_RAM_BUFFER, "&RAM Buffer...", nullptr, nullptr, nullptr}, nullptr,
               kLineOnly, {Off, Off, OnLine(RAM_BUFFER), Off, Off}),
    {ID_EDIT_DEFINE_BLOCK, "&Define Block...", nullptr, nullptr, "define-block"},
    {ID_EDIT_COPY, "&Copy Block", "Ctrl+C", "edit-copy", "copy"},
    {ID_EDIT_CUT, "Cu&t", "Ctrl+X;Shift+Del", "edit-cut", nullptr},
    {ID_EDIT_BLOCK_TO_NEW_FILE, "Block To New &File", "Ctrl+K", nullptr, "block-to-new"},
    {ID_EDIT_PASTE, "Pa&ste", "Ctrl+V", "edit-paste", "paste"},
    {ID_EDIT_PASTE_SPECIAL, "Paste Sp&ecial...", "Ctrl+B", nullptr, "paste-special"},
    {ID_EDIT_PATTERN_PASTE, "Pattern Pas&te", "Ctrl+E", nullptr, "pattern-paste"},
    {ID_EDIT_KILL_BLOCK, "&Kill Block", nullptr, "edit-delete", "delete"},
    {ID_EDIT_FILL_BLOCK, "F&ill Block With...", nullptr, nullptr, "fill-block"},
    {ID_EDIT_CHECKSUM_BLOCK, "Chec&ksum Block", nullptr, nullptr, "checksum-block"},
    {ID_EDIT_ARRANGE_BITS, "Arrange &Bits...", nullptr, nullptr, "arrange-bits"},
    {ID_EDIT_REVERSE_VALUES, "&Reverse Values", nullptr, nullptr, "reverse"},
    {ID_EDIT_COMPARE_FILES, "Co&mpare Files...", nullptr, nullptr, "compare-files"},
    {ID_EDIT_MERGE_FILES, "M&erge Files...", nullptr, nullptr, "merge-files"},
    // View
    {ID_VIEW_STANDARD_BAR, "&Standard Toolbar", nullptr, nullptr, nullptr},
    {ID_VIEW_EDIT_BAR, "&Edit Toolbar", nullptr, nullptr, nullptr},
    // Programmer
    {ID_PROG_COMMS_MODE, "&Comms Mode", nullptr, "view-refresh", "restart-comms"},
    Programmer(
        {ID_PROG_LAST_REPORT, "&Last Report", nullptr, nullptr, nullptr}, nullptr, kLineOnly,
        {Off, OnLine(LAST_REPORT), OnLine(LAST_REPORT), OnLine(LAST_REPORT), OnLine(NOTHING)}),
    Programmer({ID_PROG_SELECT_SCRIPT, "Select Script...", nullptr, nullptr, "select-script"},
               nullptr, kLineOnly,
               {Off, OnLine(SELECT_SCRIPT), OnLine(SELECT_SCRIPT), OnLine(SELECT_SCRIPT),
                OnLine(NOTHING)}),
    Programmer({ID_PROG_RUN_SCRIPT, "Run &Script", nullptr, "system-run", "run-script"}, nullptr,
               kLineOnly,
               {Unchanged(), WithScript(RUN_SCRIPT), WithScript(RUN_SCRIPT), WithScript(RUN_SCRIPT),
                Unchanged()}),
    Programmer({ID_PROG_PLAY_JAM, "Play &JAM File...", nullptr, "media-playback-start", "play"},
               "> Play Button", kLineOnly, {Off, OnLineIf(kCanPlayJam, PLAY), Off, Off, Off}),
    Programmer({ID_PROG_PLAY_XSVF, "Play &XSVF File", nullptr, nullptr, nullptr}, nullptr,
               kLineOnly, {Off, OnLineIf(kCanPlayXsvf, PLAY_XSVF), Off, Off, Off}),
    Programmer({ID_PROG_TYPE_MENU, "&Menu...", nullptr, nullptr, nullptr}, "> Type Button",
               kLineOnly, {OnLine(NONE), OnLine(TYPE), OnLine(TYPE), OnLine(TYPE), OnLine(TYPE)}),
    Programmer({ID_PROG_TYPE_AUTO, "&Auto...", nullptr, nullptr, "auto-type"}, nullptr, kLineOnly,
               {Off, OnLine(AUTO_TYPE), OnLine(AUTO_TYPE), Off, Off}),
    Programmer(
        {ID_PROG_FAVOURITES, "Fa&vourites...", nullptr, nullptr, "favourites"}, nullptr, kLineOnly,
        {Off, OnLine(FAVOURITES), OnLine(FAVOURITES), OnLine(FAVOURITES), OnLine(FAVOURITES)}),
    Programmer({ID_PROG_READ, "&Read", nullptr, nullptr, nullptr}, "> Read Button", kLineOnly,
               {Off, OnLineIf(kCanRead, READ), OnLineIf(kCanRead, NOTHING),
                OnLineIf(kCanRead, READ), Off}),
    Programmer({ID_PROG_BLANK, "&Blank", nullptr, nullptr, nullptr}, "> Blank Button", kLineOnly,
               {Off, kBlank, kBlank, kBlank, kBlank}),
    Programmer({ID_PROG_CHECKSUM, "&Checksum", nullptr, nullptr, nullptr}, "> Cksum Button",
               kLineOnly, {Off, kChecksum, kChecksum, kChecksum, kChecksum}),
    Programmer({ID_PROG_VERIFY, "&Verify", nullptr, nullptr, nullptr}, "> Verify Button", kWithFile,
               {Off, kVerify, kVerify, kVerify, Off}),
    Programmer({ID_PROG_COMPARE, "C&ompare", nullptr, nullptr, "compare-device"}, nullptr,
               kLineOnly,
               {Off, OnLineIf(kCanRead, COMPARE), Off, OnLineIf(kCanRead, COMPARE), Off}),
    Programmer({ID_PROG_ERASE, "&Erase", nullptr, nullptr, nullptr}, "> Erase Button", kLineOnly,
               {Off, OnLineIf(kIsErasable, ERASE), kErase, kErase, Off}),
    Programmer({ID_PROG_PROGRAM, "&Program", nullptr, nullptr, nullptr}, "> Prog Button", kWithFile,
               {Off, kProgram, kProgram, kProgram, Off}),
    Programmer({ID_PROG_SPECIAL, "&Special...", nullptr, nullptr, nullptr}, "> Special Button",
               kLineOnly, {Off, kSpecial, kSpecial, kSpecial, Off}),
    Programmer({ID_PROG_MANUAL, "&Manual...", nullptr, nullptr, nullptr}, "> Manual Button",
               kLineOnly, {Off, kManual, Off, kManual, Off}),
    Programmer({ID_PROG_APPEND, "&Append...", nullptr, nullptr, nullptr}, "> Append Button",
               kWithFile, {Off, kAppend, OnLine(NOTHING), kAppend, Off}),
    Programmer({ID_PROG_UPLOAD, "&Upload...", nullptr, nullptr, nullptr}, "> Upload Button",
               kLineOnly, {Off, Off, OnLine(UPLOAD), Off, Off}),
    Programmer({ID_PROG_DOWNLOAD, "&Download...", nullptr, nullptr, nullptr}, "> Downld Button",
               kWithFile, {Off, Off, OnLine(DOWNLOAD), Off, Off}),
    Programmer({ID_PROG_SERIAL, "Serial &Numbering...", nullptr, nullptr, nullptr},
               "> Serno Button", kLineOnly, {Off, kSerial, kSerial, kSerial, Off}),
    {ID_PROG_PLAY, "Pla&y...", nullptr, nullptr, nullptr},
    // Settings and tools
    Programmer({ID_SETTINGS_PROGRAMMER, "&Programmer...", nullptr, "preferences-system",
                "programmer-settings"},
               "> Programmer Settings Button", kLineOnly,
               {Always(NONE), Always(PROGRAMMER_SETTINGS), Always(PROGRAMMER_SETTINGS), Off,
                Always(NOTHING)}),
    {ID_SETTINGS_FILE_DEFAULTS, "&File Defaults...", nullptr, nullptr, "file-defaults"},
    {ID_SETTINGS_CURRENT_FILE, "&Current File...", nullptr, "document-properties", "current-file"},
    {ID_SETTINGS_EXTENSIONS, "File &Extensions...", nullptr, nullptr, "file-extensions"},
    {ID_SETTINGS_FILE_FORMATS, "File F&ormats...", nullptr, nullptr, "file-formats"},
    {ID_SETTINGS_COLOURS, "C&olours...", nullptr, "preferences-desktop-color", "colours"},
    {ID_SETTINGS_LOGGING, "&Logging...", nullptr, nullptr, nullptr},
    {ID_TOOLS_CALCULATOR, "&Calculator", nullptr, "accessories-calculator", "calculator"},
    // No menu of ours lists these two: a localised menu may.
    {ID_TOOLS_EDIT_CURRENT_FILE, "&Edit Current File", nullptr, "accessories-text-editor", nullptr},
    {ID_TOOLS_OBJECT_EDITOR, "Object File &Editor", nullptr, "accessories-text-editor", nullptr},
    {ID_TOOLS_OPTIONS, "&Options", nullptr, nullptr, "options"},
    // Help
    {ID_APP_TIP, "&Tip of the Day", nullptr, "help-hint", nullptr},
    {ID_HELP_INDEX, "&Index", nullptr, "help-contents", nullptr},
    // F1: the topic of the window in use. No menu lists it.
    {ID_HELP, "&Help", "F1", "help-contents", nullptr},
    Programmer({ID_HELP_DEVICE_NOTE, "&Device Note", nullptr, nullptr, "device-note"}, nullptr,
               kLineOnly,
               {Unchanged(), WithNote(DEVICE_NOTE), WithNote(DEVICE_NOTE), WithNote(DEVICE_NOTE),
                Unchanged()}),
    {ID_HELP_CONTEXT, "&What's This?", "Shift+F1", "help-whatsthis", "whats-this"},
    {ID_APP_ABOUT, "&About OSTRAVIX...", nullptr, "help-about", nullptr},
    // The programmer bar's buttons: their Alt keys are the mnemonics of their captions
    Programmer({ID_BAR_TYPE, "  &Type...", nullptr, nullptr, nullptr}, "> Type Button", kLineOnly,
               {OnLine(NONE), OnLine(TYPE), OnLine(TYPE), OnLine(TYPE), OnLine(TYPE)}),
    Programmer({ID_BAR_READ, "&Read", nullptr, nullptr, nullptr}, "> Read Button", kLineOnly,
               {Off, OnLineIf(kCanRead, READ), OnLineIf(kCanRead, NOTHING),
                OnLineIf(kCanRead, READ), OnLine(READ)}),
    Programmer({ID_BAR_READ_BUFFER, "&Read", nullptr, nullptr, nullptr}, "> ReadBuf Button",
               kLineOnly, {Unchanged(), Unchanged(), Unchanged(READ), Unchanged(), Unchanged()}),
    Programmer({ID_BAR_BLANK, "&Blank", nullptr, nullptr, nullptr}, "> Blank Button", kLineOnly,
               {Off, kBlank, kBlank, kBlank, kBlank}),
    Programmer({ID_BAR_CHECKSUM, "&Cksum", nullptr, nullptr, nullptr}, "> Cksum Button", kLineOnly,
               {Off, kChecksum, kChecksum, kChecksum, Always(CHECKSUM)}),
    Programmer({ID_BAR_VERIFY, "&Verify", nullptr, nullptr, nullptr}, "> Verify Button", kWithFile,
               {Off, kVerify, kVerify, kVerify, Off}),
    Programmer({ID_BAR_ERASE, "&Erase", nullptr, nullptr, nullptr}, "> Erase Button", kLineOnly,
               {Off, kErase, kErase, kErase, Off}),
    Programmer({ID_BAR_PROGRAM, "&Prog", nullptr, nullptr, nullptr}, "> Prog Button", kWithFile,
               {Off, kProgram, kProgram, kProgram, Off}),
    Programmer({ID_BAR_SPECIAL, "&Special...", nullptr, nullptr, nullptr}, "> Special Button",
               kLineOnly, {Off, kSpecial, kSpecial, kSpecial, Off}),
    Programmer({ID_BAR_SERIAL, " S/&N...", nullptr, nullptr, nullptr}, "> Serno Button", kLineOnly,
               {Off, kSerial, kSerial, kSerial, Off}),
    Programmer({ID_BAR_MANUAL, "&Manual...", nullptr, nullptr, nullptr}, "> Manual Button",
               kLineOnly, {Off, kManual, OnLine(NOTHING), kManual, Off}),
    Programmer({ID_BAR_DOWNLOAD, "&Downld...", nullptr, nullptr, nullptr}, "> Downld Button",
               kWithFile,
               {Unchanged(), Unchanged(), Unchanged(DOWNLOAD), Unchanged(), Unchanged()}),
    Programmer({ID_BAR_APPEND, "&Append..", nullptr, nullptr, nullptr}, "> Append Button",
               kWithFile, {Off, kAppend, OnLine(NOTHING), kAppend, Off}),
    Programmer({ID_BAR_UPLOAD, "&Upload...", nullptr, nullptr, nullptr}, "> Upload Button",
               kLineOnly, {Unchanged(), Unchanged(), Unchanged(UPLOAD), Unchanged(), Unchanged()}),
    Programmer({ID_BAR_PLAY, " Pla&y...", nullptr, nullptr, nullptr}, "> Play Button", kLineOnly,
               {Off, OffUsbIf(kCanPlayJamOrXsvf, PLAY), Off, Off, Off}),
};

} // namespace

namespace CommandTable {

// Gives the rows in the order they are written above. The vector is filled during static
// initialisation, so initialisers of other globals must not rely on it; after that it does not
// change, and references into it stay valid while the program runs.
const std::vector<CommandRow>& Rows() { return kRows; }

// Searches from the top, so if two rows had the same id the first would win and the second would
// never be found here. Give each new row an id of its own.
const CommandRow* Find(int id) {
    auto it =
        std::find_if(kRows.begin(), kRows.end(), [id](const CommandRow& r) { return r.id == id; });
    // An id without a row gives null, which callers must check before use. Otherwise the pointer
    // leads into the table itself and must not be deleted.
    return it == kRows.end() ? nullptr : &*it;
}

} // namespace CommandTable
