#include "ui/CommandTable.h"

#include <algorithm>

namespace {

const std::vector<CommandRow> kRows = {
    // File and window
    {57601, "&Open...", "Ctrl+O", "document-open", "open"},
    {32852, "&New...", "Ctrl+N", "document-new", "new"},
    {57602, "&Close", nullptr, "window-close", nullptr},
    {57603, "&Save", "Ctrl+S", "document-save", "save"},
    {57604, "Save &As...", nullptr, "document-save-as", nullptr},
    {57606, "P&rint Setup...", nullptr, "document-print", nullptr},
    {57607, "&Print...", "Ctrl+P", "document-print", "print"},
    {57609, "Print Pre&view", nullptr, "document-print-preview", nullptr},
    {57612, "Send...", nullptr, "mail-send", nullptr},
    {57665, "E&xit", "Ctrl+Q", "application-exit", nullptr},
    {57648, "&New Window", nullptr, "window-new", nullptr},
    {57650, "&Cascade", nullptr, nullptr, nullptr},
    {57651, "&Tile", nullptr, nullptr, nullptr},
    {57649, "&Arrange Icons", nullptr, nullptr, nullptr},
    {32817, "Close &All", nullptr, nullptr, nullptr},
    {32855, "Close All (&Don't Save)", nullptr, nullptr, nullptr},
    // Edit
    {57643, "&Undo", "Ctrl+Z", "edit-undo", "undo"},
    {32822, "&Goto...", "Ctrl+G", "go-jump", "goto"},
    {57636, "&Find...", "Ctrl+F", "edit-find", "find"},
    {32885, "Find &Next", "F3", "go-down-search", "find-next"},
    {32824, "&Patch...", nullptr, nullptr, "patch"},
    {32827, "&Toggle Edit Mode", "Ctrl+T", nullptr, "edit-mode"},
    {32838, "Add Pa&ge", nullptr, nullptr, "add-page"},
    {32842, "Select A&ll", "Ctrl+A", "edit-select-all", nullptr},
    {32814, "&RAM Buffer...", nullptr, nullptr, nullptr},
    {32829, "&Define Block...", nullptr, nullptr, "define-block"},
    {57634, "&Copy Block", "Ctrl+C", "edit-copy", "copy"},
    {57635, "Cu&t", "Ctrl+X;Shift+Del", "edit-cut", nullptr},
    {32876, "Block To New &File", "Ctrl+K", nullptr, "block-to-new"},
    {57637, "Pa&ste", "Ctrl+V", "edit-paste", "paste"},
    {57639, "Paste Sp&ecial...", "Ctrl+B", nullptr, "paste-special"},
    {32871, "Pattern Pas&te", "Ctrl+E", nullptr, "pattern-paste"},
    {32834, "&Kill Block", nullptr, "edit-delete", "delete"},
    {32836, "F&ill Block With...", nullptr, nullptr, "fill-block"},
    {32846, "Chec&ksum Block", nullptr, nullptr, "checksum-block"},
    {32848, "Arrange &Bits...", nullptr, nullptr, "arrange-bits"},
    {32881, "&Reverse Values", nullptr, nullptr, "reverse"},
    {32854, "Co&mpare Files...", nullptr, nullptr, "compare-files"},
    {32869, "M&erge Files...", nullptr, nullptr, "merge-files"},
    // View
    {32851, "&Standard Toolbar", nullptr, nullptr, nullptr},
    {32850, "&Edit Toolbar", nullptr, nullptr, nullptr},
    // Programmer
    {32795, "&Comms Mode", nullptr, "view-refresh", "restart-comms"},
    {32779, "&Last Report", nullptr, nullptr, nullptr},
    {32811, "Select Script...", nullptr, nullptr, "select-script"},
    {32780, "Run &Script", nullptr, "system-run", "run-script"},
    {32864, "Play &JAM File...", nullptr, "media-playback-start", "play"},
    {32859, "Play &XSVF File", nullptr, nullptr, nullptr},
    {32792, "&Menu...", nullptr, nullptr, nullptr},
    {32793, "&Auto...", nullptr, nullptr, "auto-type"},
    {32884, "Fa&vourites...", nullptr, nullptr, "favourites"},
    {32782, "&Read", nullptr, nullptr, nullptr},
    {32783, "&Blank", nullptr, nullptr, nullptr},
    {32784, "&Checksum", nullptr, nullptr, nullptr},
    {32785, "&Verify", nullptr, nullptr, nullptr},
    {32860, "C&ompare", nullptr, nullptr, "compare-device"},
    {32786, "&Erase", nullptr, nullptr, nullptr},
    {32787, "&Program", nullptr, nullptr, nullptr},
    {32788, "&Special...", nullptr, nullptr, nullptr},
    {32789, "&Manual...", nullptr, nullptr, nullptr},
    {32790, "&Append...", nullptr, nullptr, nullptr},
    {32815, "&Upload...", nullptr, nullptr, nullptr},
    {32816, "&Download...", nullptr, nullptr, nullptr},
    {32797, "Serial &Numbering...", nullptr, nullptr, nullptr},
    {32866, "Pla&y...", nullptr, nullptr, nullptr},
    // Settings and tools
    {32775, "&Programmer...", nullptr, "preferences-system", "programmer-settings"},
    {32772, "&File Defaults...", nullptr, nullptr, "file-defaults"},
    {32773, "&Current File...", nullptr, "document-properties", "current-file"},
    {32774, "File &Extensions...", nullptr, nullptr, "file-extensions"},
    {32821, "File F&ormats...", nullptr, nullptr, "file-formats"},
    {32796, "C&olours...", nullptr, "preferences-desktop-color", "colours"},
    {32878, "&Logging...", nullptr, nullptr, nullptr},
    {32868, "&Calculator", nullptr, "accessories-calculator", "calculator"},
    // No menu of ours lists these two: a localised menu may.
    {32820, "&Edit Current File", nullptr, "accessories-text-editor", nullptr},
    {32791, "Object File &Editor", nullptr, "accessories-text-editor", nullptr},
    {32883, "&Options", nullptr, nullptr, "options"},
    // Help
    {118, "&Tip of the Day", nullptr, "help-hint", nullptr},
    {57666, "&Index", nullptr, "help-contents", nullptr},
    // F1: the topic of the window in use. No menu lists it.
    {57670, "&Help", "F1", "help-contents", nullptr},
    {32794, "&Device Note", nullptr, nullptr, "device-note"},
    {57669, "&What's This?", "Shift+F1", "help-whatsthis", "whats-this"},
    {57664, "&About OSTRAVIX...", nullptr, "help-about", nullptr},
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

const std::vector<CommandRow>& Rows() { return kRows; }

const CommandRow* Find(int id) {
    auto it =
        std::find_if(kRows.begin(), kRows.end(), [id](const CommandRow& r) { return r.id == id; });
    return it == kRows.end() ? nullptr : &*it;
}

} // namespace CommandTable
