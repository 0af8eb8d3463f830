#pragma once
// Everything an object view does apart from drawing, in standard C++: the display mode, the
// top of the window, the caret and the block, the movement keys, mouse clicks and drags in
// character cells, typed entry in the hex, ASCII and fuse columns, Delete, the block commands
// of the Edit menu, edit mode and the undo ring. CObjView (the widget) forwards its events
// here and draws what this holds; tests drive it without a window.
//
// Pixels enter only through the metrics the widget gives (character width, line height,
// client size); every address is worked in 64 bits where it could pass the top of the space.

#include "platform/Progress.h"
#include "view/TextLineIndex.h"
#include "view/UndoRing.h"
#include "view/ViewLayout.h"
#include "view/ViewScroll.h"
#include "view/ViewText.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CObjDoc;
class CObjFile;
class CObjFileRead;
class IObjDocView;

class CObjViewModel {
public:
    explicit CObjViewModel(CObjDoc& document);

    CObjDoc& Document() { return m_document; }
    CObjFile& Buffer();

    // ---- The file --------------------------------------------------------------------------
    int ReaderFormat() const;
    ViewLayout Layout() const;
    bool IsFuseMap() const;
    // Neither a fuse map, a POF file nor a JAM/STAPL source.
    bool IsDataFile() const;
    bool IsText() const;
    // Asks the reader for the range: whether the file holds data to show.
    bool ReadRange();
    uint32_t High() const;
    // Lines of the document in its layout (reads the range first).
    uint64_t LineCount();
    // The buffer's edit flag, shared by every view of the document.
    bool EditMode() const;
    // The lines of a JAM/STAPL source, indexed once per document update.
    const CTextLineIndex& TextIndex();
    // The text of a JAM/STAPL source as the resident window holds it; its length bounds every
    // read of it.
    const uint8_t* TextData(uint64_t* length);

    // ---- Bytes for drawing -------------------------------------------------------------------
    // Up to count bytes from first with their defined bits, never more than the reader's window
    // holds at once; false when the file cannot be read.
    bool FetchBytes(uint32_t first, uint64_t count, ViewText::ShownBytes& out);
    // The fuse bytes of rows from firstFuse on (a multiple of 32), bounded by the window.
    bool FetchFuseBytes(uint32_t firstFuse, uint64_t rows, std::vector<uint8_t>& out);

    // ---- Window metrics ------------------------------------------------------------------------
    void SetMetrics(int charWidth, int lineHeight, int clientWidth, int clientHeight);
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    // Whole text rows of the client area.
    int VisibleRows() const;

    // ---- Display mode --------------------------------------------------------------------------
    int Mode() const { return m_mode; }
    // 1 to 5; other values are ignored.
    void SetMode(int mode);

    // ---- Scrolling ---------------------------------------------------------------------------
    uint64_t TopLine() const { return m_topLine; }
    uint32_t TopAddress() const { return m_topAddress; }
    // A document update: back to the top.
    void ResetTop();
    // A request of the scroll bar (position for the thumb); false without data.
    bool Scroll(ViewScroll::Request request, int position = 0);
    // The wheel: whole steps scroll a line each, the rest is kept for the next movement.
    void Wheel(int delta);
    // The thumb's position on the 0..256 scale for the top line.
    int ScrollPosition();
    // Makes the caret's window the top of the view (the caret's line when the window is
    // smaller than that); the digit goes back to 0.
    void ScrollToCaret();
    // Whether the caret's line is on screen.
    bool IsCaretLineVisible() const;

    // ---- Caret and block -----------------------------------------------------------------------
    const ViewGeometry::Caret& GetCaret() const { return m_caret; }
    void SetCaret(const ViewGeometry::Caret& caret) { m_caret = caret; }
    // Whether the caret is drawn: in mode 1 of a dump or fuse map, without a block, on screen.
    bool IsCaretShown() const;
    // Its cell (when shown).
    ViewGeometry::Cell CaretCell() const;
    ViewText::Selection Block() const;
    bool IsBlockDefined() const { return m_blockDefined; }
    void ClearBlock() { m_blockDefined = false; }
    uint32_t GetBlockEnd() const { return m_blockEnd; }
    // The block's first and last byte (the last element widened to its last byte); callers
    // check that a block is defined.
    void GetBlockRange(uint32_t& start, uint32_t& end) const;
    // The bytes (fuses) of the block, in 64 bits: a block may span the whole address space.
    uint64_t BlockSize() const;
    // Defines the block from start to its last element, the caret on its first digit.
    void SetBlock(uint32_t start, uint32_t lastElement);
    // Go To: the caret to an element and column, the block cleared, the caret's window shown.
    void GoTo(uint32_t element, int column);

    // ---- Keys and mouse ------------------------------------------------------------------------
    void MoveByKey(ViewGeometry::MoveKey key);
    void PressAt(int x, int y, bool shift);
    void DragTo(int x, int y);
    void ReleaseAt(int x, int y);
    bool IsDragging() const { return m_dragging; }
    int DragScrollAmount() const { return m_dragAmount; }
    // The drag timer: scrolls while the pointer is outside and extends the block.
    void DragTick();
    void DoubleClickAt(int x, int y);

    // ---- Editing -----------------------------------------------------------------------------
    // A typed character (its code 0..255).
    void TypeChar(int code);
    void DeleteKey();
    // Between the hex and the ASCII column.
    bool CanToggleColumn() const;
    void ToggleColumn();
    // The menu text of the column switch: where it goes.
    std::string ToggleColumnText() const;
    // Recomputes a fuse map's checksum after its fuses changed.
    void UpdateFuseChecksum();
    // The "Enable Edit" button: false when the file is held by another program (message 464).
    bool SetEditMode(bool on);
    void SelectAll();
    bool CanAddPage() const;
    void AddPage();
    // The range dialog's values: the highest element and the block or caret in element units.
    uint32_t MaxElement() const;
    void BlockInElements(uint32_t& from, uint32_t& to) const;
    // Define Block with OK: the elements from and to (from <= to).
    void DefineBlock(uint32_t fromElement, uint32_t toElement);
    bool CanKillBlock() const;
    void KillBlock();
    bool CanUndo() const;
    void Undo();
    // For the commands that change the buffer (see CUndoRing).
    int ReserveUndo(int kind, uint64_t count);
    int RecordUndo(uint32_t address);
    // Records the address's old byte in the undo ring, then stores the new one. False when the
    // window could not keep it (NotKeptWhy says why): nothing changed, and the record goes too.
    [[nodiscard]] bool WriteByte(uint32_t address, uint8_t value, int defined);
    const CUndoRing& UndoRing() const { return m_undo; }
    // Where long commands report how far they came and learn that the user stopped them.
    void SetProgress(IProgress* progress) { m_progress = progress; }
    IProgress* Progress() const { return m_progress; }

    // ---- The window, for the widget that draws and prints it -----------------------------------
    // The widget reaches its document only through these: what it draws or prints is what the
    // model gives.
    void AttachView(IObjDocView* view);
    void DetachView(IObjDocView* view);
    const std::string& Title() const;
    const std::string& PathName() const;
    bool IsModified() const;
    void EditCurrentFileSettings();
    // What the panes and the mode buttons show of the file besides its bytes.
    struct FileFacts {
        int formatVariant = 0;
        uint16_t fuseChecksum = 0;
        uint32_t eBits = 0;
        int userSigBits = 0;
    };
    FileFacts Facts() const;
    // The texts of display modes 2 (the file information), 3 (a fuse map's E field: empty for
    // any other file) and 4 (a fuse map's or POF file's header: empty for any other).
    std::string Description() const;
    std::string EFieldText();
    std::string HeaderText() const;
    // A repaint shows no box (one would run the program's events inside the painting): a page
    // it cannot bring in is said where its bytes would be. What it held back, and whether
    // pages could not come from the window's version (the window then follows its file), once
    // it is over.
    struct PaintEnd {
        std::string held;
        bool versionLost = false;
    };
    PaintEnd PaintQuietly(const std::function<void()>& paint);
    // Before a print: the window as its file is now (asked where it holds changes), every byte
    // it stands for to be had; false after one box, and nothing is printed.
    bool ReadyToPrint();
    // What a print says that stopped at an address it could not read.
    std::string UnprintedText(uint32_t address) const;

    // ---- The file on disk ----------------------------------------------------------------------
    // Another program changed the file since the window read it.
    bool FileChangedOnDisk();
    // The window follows the file its name holds now (asking where it holds changes).
    void FollowFile();
    // Why the window's bytes cannot be shown where they stand: the page it could not bring in
    // (its page file, and why). Empty where the file itself gave nothing (its information says
    // why).
    std::string UnshownWhy() const;
    // The file was read again: the undo ring, the block and the text index belonged to the old
    // contents.
    void ForgetOldContents();

private:
    CObjFileRead* Reader() const;
    // A file not loaded whole, of which something was read, shows what its window holds: the
    // bytes an operation takes from it when the user lets it.
    bool ShowsWhatWasRead() const;
    // Rows of the client area that show data (the dumps' first row is the column header).
    int DataRows() const;
    void SetTopLine(uint64_t line);
    // The element under a point of the window; none without data.
    std::optional<ViewGeometry::Caret> PointAt(int x, int y);
    void ExtendBlockTo(int x, int y);
    void TypeDataChar(int code);
    void TypeFuseChar(int code);
    // After a step or a change: scroll when the caret left the screen.
    void KeepCaretVisible();
    // The byte a digit of the caret stands on.
    uint64_t CaretByte() const;

    CObjDoc& m_document;
    int m_mode = 1;
    uint64_t m_topLine = 0;
    uint32_t m_topAddress = 0;
    bool m_hasData = false;
    ViewGeometry::Caret m_caret;
    ViewGeometry::Caret m_anchor;
    uint32_t m_blockEnd = 0;
    bool m_blockDefined = false;
    bool m_dragging = false;
    int m_dragAmount = 0;
    int m_wheelRemainder = 0;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    CTextLineIndex m_textIndex;
    CUndoRing m_undo;
    IProgress* m_progress = nullptr;
};
