/*
 * Holds the fixed list of the program's commands and answers look-ups by identifier. A row puts
 * the identifier next to its caption, its shortcut keys, the name of a theme icon and the letters
 * for a drawn tile, with null where the command has none. Rows hands out the whole list in its
 * written order, and Find a pointer to one row of it. Both lead into the same constant table, so
 * no row is copied and a pointer to one stays good until the program's statics are destroyed at
 * exit.
 */
#include "app/CommandTable.h"

#include <algorithm>

namespace {

// The values go by position: a gap in the middle needs nullptr, or the next value moves into its
// place. The identifier is the key and must occur once. The letters need not be unique: CD stands
// for both 32855 and 32860. An & marks the key letter of a caption, so Cu&t answers to T, and a
// semicolon parts two shortcuts, as in Ctrl+X;Shift+Del. Some identifiers are written out
// elsewhere too, such as 32854 and 32869 in CompareMergeCommandId, so a number changed here must
// change there as well.
const std::vector<CommandRow> kRows = {
    // File and window
    {57601, "&Open...", "Ctrl+O", "document-open", "Op"},
    {32852, "&New...", "Ctrl+N", "document-new", "Nw"},
    {57602, "&Close", nullptr, "window-close", "Cl"},
    {57603, "&Save", "Ctrl+S", "document-save", "Sv"},
    {57604, "Save &As...", nullptr, "document-save-as", "SA"},
    {57606, "P&rint Setup...", nullptr, "document-print", "PS"},
    {57607, "&Print...", "Ctrl+P", "document-print", "Pr"},
    {57609, "Print Pre&view", nullptr, "document-print-preview", "PV"},
    {57612, "Send...", nullptr, "mail-send", "Se"},
    {57665, "E&xit", "Ctrl+Q", "application-exit", "Ex"},
    {57648, "&New Window", nullptr, "window-new", "NW"},
    {57650, "&Cascade", nullptr, nullptr, "Ca"},
    {57651, "&Tile", nullptr, nullptr, "Ti"},
    {57649, "&Arrange Icons", nullptr, nullptr, "AI"},
    {32817, "Close &All", nullptr, nullptr, "CA"},
    {32855, "Close All (&Don't Save)", nullptr, nullptr, "CD"},
    // Edit
    {57643, "&Undo", "Ctrl+Z", "edit-undo", "Un"},
    {32822, "&Goto...", "Ctrl+G", "go-jump", "Go"},
    {57636, "&Find...", "Ctrl+F", "edit-find", "Fi"},
    {32885, "Find &Next", "F3", "go-down-search", "FN"},
    {32824, "&Patch...", nullptr, nullptr, "Pa"},
    {32827, "&Toggle Edit Mode", "Ctrl+T", nullptr, "Ed"},
    {32838, "Add Pa&ge", nullptr, nullptr, "AP"},
    {32842, "Select A&ll", "Ctrl+A", "edit-select-all", "SL"},
    {32814, "&RAM Buffer...", nullptr, nullptr, "RB"},
    {32829, "&Define Block...", nullptr, nullptr, "DB"},
    {57634, "&Copy Block", "Ctrl+C", "edit-copy", "Cp"},
    {57635, "Cu&t", "Ctrl+X;Shift+Del", "edit-cut", "Ct"},
    {32876, "Block To New &File", "Ctrl+K", nullptr, "BN"},
    {57637, "Pa&ste", "Ctrl+V", "edit-paste", "Ps"},
    {57639, "Paste Sp&ecial...", "Ctrl+B", nullptr, "P+"},
    {32871, "Pattern Pas&te", "Ctrl+E", nullptr, "PP"},
    {32834, "&Kill Block", nullptr, "edit-delete", "KB"},
    {32836, "F&ill Block With...", nullptr, nullptr, "FB"},
    {32846, "Chec&ksum Block", nullptr, nullptr, "CS"},
    {32848, "Arrange &Bits...", nullptr, nullptr, "AB"},
    {32881, "&Reverse Values", nullptr, nullptr, "RV"},
    {32854, "Co&mpare Files...", nullptr, nullptr, "CF"},
    {32869, "M&erge Files...", nullptr, nullptr, "MF"},
    // View
    {32851, "&Standard Toolbar", nullptr, nullptr, nullptr},
    {32850, "&Edit Toolbar", nullptr, nullptr, nullptr},
    // Programmer
    {32795, "&Comms Mode", nullptr, "view-refresh", "CM"},
    {32779, "&Last Report", nullptr, nullptr, "LR"},
    {32811, "Select Script...", nullptr, nullptr, "SS"},
    {32780, "Run &Script", nullptr, "system-run", "RS"},
    {32864, "Play &JAM File...", nullptr, "media-playback-start", "JA"},
    {32859, "Play &XSVF File", nullptr, nullptr, "XS"},
    {32792, "&Menu...", nullptr, nullptr, "Ty"},
    {32793, "&Auto...", nullptr, nullptr, "AT"},
    {32884, "Fa&vourites...", nullptr, nullptr, "Fv"},
    {32782, "&Read", nullptr, nullptr, "Rd"},
    {32783, "&Blank", nullptr, nullptr, "Bl"},
    {32784, "&Checksum", nullptr, nullptr, "Ck"},
    {32785, "&Verify", nullptr, nullptr, "Vf"},
    {32860, "C&ompare", nullptr, nullptr, "CD"},
    {32786, "&Erase", nullptr, nullptr, "Er"},
    {32787, "&Program", nullptr, nullptr, "Pg"},
    {32788, "&Special...", nullptr, nullptr, "Sp"},
    {32789, "&Manual...", nullptr, nullptr, "Ma"},
    {32790, "&Append...", nullptr, nullptr, "Ap"},
    {32815, "&Upload...", nullptr, nullptr, "Ul"},
    {32816, "&Download...", nullptr, nullptr, "Dl"},
    {32797, "Serial &Numbering...", nullptr, nullptr, "SN"},
    {32866, "Pla&y...", nullptr, nullptr, "Pl"},
    // Settings and tools
    {32775, "&Programmer...", nullptr, "preferences-system", "PS"},
    {32772, "&File Defaults...", nullptr, nullptr, "FD"},
    {32773, "&Current File...", nullptr, "document-properties", "CF"},
    {32774, "File &Extensions...", nullptr, nullptr, "Ex"},
    {32821, "File F&ormats...", nullptr, nullptr, "FF"},
    {32796, "C&olours...", nullptr, "preferences-desktop-color", "Co"},
    {32878, "&Logging...", nullptr, nullptr, "Lg"},
    {32868, "&Calculator", nullptr, "accessories-calculator", "="},
    // No menu of ours lists these two: a localised menu may.
    {32820, "&Edit Current File", nullptr, "accessories-text-editor", "EF"},
    {32791, "Object File &Editor", nullptr, "accessories-text-editor", "OE"},
    {32883, "&Options", nullptr, nullptr, "Op"},
    // Help
    {118, "&Tip of the Day", nullptr, "help-hint", "?"},
    {57666, "&Index", nullptr, "help-contents", "?"},
    // F1: the topic of the window in use. No menu lists it.
    {57670, "&Help", "F1", "help-contents", "?"},
    {32794, "&Device Note", nullptr, "help-about", "DN"},
    {57669, "&What's This?", "Shift+F1", "help-whatsthis", "?"},
    {57664, "&About OSTRAVIX...", nullptr, "help-about", "i"},
    // The programmer bar's buttons: their Alt keys are the mnemonics of their captions
    {35000, "  &Type...", nullptr, nullptr, nullptr},
    {35001, "&Read", nullptr, nullptr, nullptr},
    {35021, "&Read", nullptr, nullptr, nullptr},
    {35002, "&Blank", nullptr, nullptr, nullptr},
    {35003, "&Cksum", nullptr, nullptr, nullptr},
    {35004, "&Verify", nullptr, nullptr, nullptr},
    {35005, "&Erase", nullptr, nullptr, nullptr},
    {35006, "&Prog", nullptr, nullptr, nullptr},
    {35007, "&Special...", nullptr, nullptr, nullptr},
    {35008, " S/&N...", nullptr, nullptr, nullptr},
    {35009, "&Manual...", nullptr, nullptr, nullptr},
    {35029, "&Downld...", nullptr, nullptr, nullptr},
    {35010, "&Append..", nullptr, nullptr, nullptr},
    {35030, "&Upload...", nullptr, nullptr, nullptr},
    {35011, " Pla&y...", nullptr, nullptr, nullptr},
};

} // namespace

namespace CommandTable {

// The table is filled during static initialisation, whose order across source files is not fixed.
// Neither this nor Find may therefore be called while another file's global is being initialised.
const std::vector<CommandRow>& Rows() { return kRows; }

// Walks the rows from the top, because they are grouped by menu and not sorted by number: 57601
// stands before 32852, so a binary search would miss rows. If an identifier stood in two rows, the
// first would hide the second.
const CommandRow* Find(int id) {
    auto it =
        std::find_if(kRows.begin(), kRows.end(), [id](const CommandRow& r) { return r.id == id; });
    // An unknown identifier gives null, so a caller has to test the result before using it. The
    // pointer leads into the table and is not the caller's to delete.
    return it == kRows.end() ? nullptr : &*it;
}

} // namespace CommandTable
