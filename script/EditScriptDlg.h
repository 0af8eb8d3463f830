#pragma once
// "Edit Script": the script file of a programmer family edited inside the program. It loads
// the family's active script (or starts a new one with the HEADING prototype), saves it under
// its name or a new one, and offers the "Prototype Command Generator": statement prototypes
// inserted at the caret. This is the dialog's state and rules; the text and its modified flag
// live in the window's editor, which passes them in (CEditScriptWindow, script/ui).
//
// Saving goes through a temporary file renamed over the script, so a failed save leaves the
// file whole; a failure is reported and the dialog stays open with its text, as it does when
// the Save As that an OK or a Yes needs is cancelled.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class IScriptController;

struct ScriptPrototype {
    uint32_t nameId; // the name in the list (8500 to 8564)
    uint32_t textId; // the lines inserted (8000 to 8064)
};

class CEditScriptDlg {
public:
    // Larger scripts are left to another editor.
    static constexpr uint64_t kMaxScriptSize = 60000;

    explicit CEditScriptDlg(IScriptController& owner);

    // The family's script may be edited here: no script yet, or a regular file of at most 60000
    // bytes, read whole. Otherwise message 459 (it cannot be opened or read: a folder, a FIFO,
    // a failed read) or 149 (too large) and false; a FIFO is refused without waiting on it.
    bool CheckScriptSize();
    // Opening: the caption and the text the editor starts with (the file as CheckScriptSize
    // read it); the text is modified for a new script (the HEADING prototype), not for a file.
    void OnInitDialog();
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetInitialText() const { return m_initialText; }
    bool IsInitiallyModified() const { return m_initiallyModified; }

    // Save: the text under the script's name, or Save As when it has none. True when the file
    // was written (the editor is then no longer modified).
    bool OnSave(const std::string& text);
    // Save As: a name chosen in the file dialog, its extension made ".SCR", becomes the
    // family's script and the file is written. False when cancelled or not written.
    bool OnSaveAs(const std::string& text);
    // OK: a modified text is saved first; true when the dialog may close.
    bool OnOK(const std::string& text, bool modified);
    // Cancel, Esc or the close box: a modified text asks "Do you want to save script?" (Yes
    // saves, No drops the changes, Cancel stays); true when the dialog may close.
    bool OnCancel(const std::string& text, bool modified);

    // The prototypes, in the order of their names' ids (the list shows them sorted).
    static std::span<const ScriptPrototype> Prototypes();
    // The text a prototype inserts: complete lines, each ending with CR LF.
    static std::string PrototypeText(const ScriptPrototype& prototype);
    // The path Save As makes of a chosen name: its last extension replaced with ".SCR".
    static std::string ScriptPathFor(const std::string& chosen);
    // The line counter's text for a line numbered from 1.
    static std::string LineCounterText(int line);

private:
    bool SaveFile(const std::string& text);
    struct Loaded {
        std::optional<std::string> text; // none: not a regular file, or not read to its end
        bool tooLarge = false;           // larger than kMaxScriptSize (then not read)
    };
    // The script file whole, when it is a regular file of at most kMaxScriptSize bytes that
    // can be read to its end.
    Loaded ReadScript() const;

    IScriptController& m_owner;
    std::string m_caption;
    std::string m_initialText;
    // The file as CheckScriptSize read it, so the editor shows what was checked.
    std::optional<std::string> m_loaded;
    bool m_initiallyModified = false;
    // The file's line ends are CR LF; a text written back keeps them.
    bool m_crlf = false;
};
