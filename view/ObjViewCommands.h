#pragma once
// The Edit menu's clipboard, patch, block, find and go-to commands of one object view: each
// opens its dialog, exchanges with the clipboard or a patch file, lets CViewEdits do the work
// on the view's model and redraws the view. The find pattern lives as long as the view, so
// that Find Next repeats the last search. The rules say when each command is enabled.

#include "view/FindDlg.h"
#include "view/ViewEdits.h"
#include "view/ui/ProgressWindow.h"

#include <optional>
#include <vector>

class CObjView;
class CObjViewModel;

class CObjViewCommands {
public:
    explicit CObjViewCommands(CObjView& view);
    ~CObjViewCommands();

    void OnEditCopy();
    void OnEditPaste();
    void OnEditPatternPaste();
    void OnEditPasteSpecial();
    void OnEditPatch();
    void OnEditFillBlock();
    void OnEditReverseValues();
    void OnEditArrangeBits();
    void OnEditChecksumBlock();
    void OnEditFind();
    void OnEditFindNext();
    void OnEditGoto();

    bool CanCopy() const;
    // The pastes also need values on the clipboard to paste.
    bool CanPaste() const;
    bool CanPatternPaste() const;
    bool CanPasteSpecial() const { return CanPaste(); }
    bool CanPatch() const;
    bool CanFill() const;
    // Reverse Values and Arrange Bits.
    bool CanRearrange() const;
    bool CanChecksum() const;
    bool CanFind() const;
    bool CanFindNext() const;
    bool CanGoto() const;

    const CFindDlg& FindPattern() const { return m_find; }
    CViewEdits& Edits() { return m_edits; }

private:
    CObjViewModel& Model() const;
    // The values on the clipboard: its private data, else its text read as hexadecimal bytes;
    // none when it holds neither, or no value.
    static std::optional<std::vector<uint8_t>> ReadClipboard();
    static bool ClipboardHasValues();
    // ReadClipboard, with message 440 when there is nothing to paste.
    std::optional<std::vector<uint8_t>> ClipboardValues();
    // Says what a changing command left behind when the user stopped it part way.
    void SayIfStopped();
    // Element width of the view in bits.
    int ElementBits() const;

    CObjView& m_view;
    CProgressWindow m_progress;
    CViewEdits m_edits;
    CFindDlg m_find;
};
