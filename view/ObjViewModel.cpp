/*
 * Turns keys, mouse actions, scroll requests and menu commands into changes of the caret, the
 * block, the top of the window and the bytes or fuses of the document's buffer. Work that depends
 * on the file's extent mostly calls ReadRange first and then uses High() as its upper bound. The
 * caret's address is also the block's start, so moving one moves the other. Typing and Kill Block
 * share one order: reserve undo room, record the old value, store the new one. Top line and top
 * address describe the same place and are set together.
 */
#include "view/ObjViewModel.h"

#include "buffer/BufferBytes.h"
#include "buffer/BufferStrings.h"
#include "buffer/FileIoStrings.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "formats/FormatTable.h"
#include "formats/JedFileRead.h"
#include "platform/Log.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "view/DocumentList.h"
#include "view/ViewEdits.h"

#include <algorithm>

using ViewGeometry::Caret;
using ViewGeometry::MoveKey;
using ViewScroll::Request;

namespace {

enum : uint32_t {
    IDS_USE_ALT_KEYS = 803,
    IDS_EDIT_ASCII = 41000,
    IDS_EDIT_HEX = 41001,
    IDS_UNDO_NOT_KEPT = 60734,
};

// A count, not an address: one more than 0xFFFFFFFF, so it needs 64 bits. Subtracting an address
// from it gives the addresses left up to the top.
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
constexpr uint32_t kAddedPage = 256;

} // namespace

CObjViewModel::CObjViewModel(CObjDoc& document) : m_document(document) {}

CObjFile& CObjViewModel::Buffer() { return m_document.GetObjFile(); }

CObjFileRead* CObjViewModel::Reader() const { return m_document.GetObjFile().GetReader(); }

// ---- The file ----------------------------------------------------------------------------------

int CObjViewModel::ReaderFormat() const { return m_document.GetObjFile().GetReaderFormat(); }

// Worked out anew on each call from the format and the data width, so a change of either reaches
// scrolling, hit testing and block arithmetic with no cached copy to refresh.
ViewLayout CObjViewModel::Layout() const {
    return ViewGeometry::LayoutOf(ReaderFormat(), m_document.GetObjFile().GetDataWidth());
}

bool CObjViewModel::IsFuseMap() const {
    return CFormatTable::IsKind(ReaderFormat(), FormatKind::FuseMap);
}

bool CObjViewModel::IsText() const { return CFormatTable::IsKind(ReaderFormat(), FormatKind::Jam); }

bool CObjViewModel::IsDataFile() const { return IsDataFormat(ReaderFormat()); }

// Leaves its answer in m_hasData, which the const IsCaretShown relies on. The two local bounds are
// dropped; callers take the top from High(). Without a reader the state counts as READ_ERROR and
// the result is false.
bool CObjViewModel::ReadRange() {
    CObjFileRead* reader = Reader();
    uint32_t low = 0, high = 0;
    const int state = reader ? reader->GetAddressRange(&low, &high) : READ_ERROR;
    m_hasData = (state != READ_ERROR && state != READ_CANNOT_OPEN) || ShowsWhatWasRead();
    return m_hasData;
}

bool CObjViewModel::ShowsWhatWasRead() const {
    const CObjFileRead* reader = Reader();
    return reader && reader->GetReadState() == READ_ERROR && m_document.GetObjFile().IsRangeValid();
}

uint32_t CObjViewModel::High() const { return m_document.GetObjFile().GetHighAddress(); }

// ReadRange runs first because High() and the text index are only worth asking once the range is
// known. Only a text is counted through its index; the other layouts get zero text lines.
uint64_t CObjViewModel::LineCount() {
    const bool data = ReadRange();
    const uint64_t textLines = data && IsText() ? TextIndex().LineCount() : 0;
    return ViewGeometry::LineCount(Layout(), data, High(), textLines);
}

bool CObjViewModel::EditMode() const { return m_document.GetObjFile().GetEditFlag() != 0; }

// The length is zeroed before anything can fail, so each null return comes with a length of 0.
const uint8_t* CObjViewModel::TextData(uint64_t* length) {
    *length = 0;
    CObjFileRead* reader = Reader();
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    if (!ReadRange() || !reader)
        return nullptr;
    // One byte is asked for, just to get the pointer. The text is then read on from it, up to the
    // smaller of High() + 1 and the window size: a High() of 0x1FF gives 512 bytes if the window
    // holds that many.
    const int state = reader->GetData(0, 1, &data, &mask);
    if (state == READ_ERROR || state == READ_CANNOT_OPEN || !data)
        return nullptr;
    *length = std::min<uint64_t>(uint64_t{High()} + 1, Buffer().GetWindowSize());
    return data;
}

// Built on first use and kept until ResetTop or ForgetOldContents clears it. When the text cannot
// be had, an index over no text is built, so callers get a valid reference either way.
const CTextLineIndex& CObjViewModel::TextIndex() {
    if (!m_textIndex.IsBuilt()) {
        uint64_t length = 0;
        const uint8_t* text = TextData(&length);
        m_textIndex.Build(text, text ? length : 0);
    }
    return m_textIndex;
}

// ---- Bytes for drawing -------------------------------------------------------------------------

bool CObjViewModel::FetchBytes(uint32_t first, uint64_t count, ViewText::ShownBytes& out) {
    // Emptied before the first test, so a false return never leaves bytes of an earlier fetch
    // behind.
    out = {};
    out.first = first;
    CObjFileRead* reader = Reader();
    CObjFile& buffer = Buffer();
    if (!reader || !buffer.HasWindow())
        return false;
    // A resident window holds the file from 0; a paged one holds a page pair at a time.
    const bool resident = CObjFileRead::IsWholeFileFormat(reader->GetFormat());
    const uint64_t window = buffer.GetWindowSize();
    // In a resident window the room shrinks as first moves up and is 0 from the window's end on;
    // the comparison keeps the unsigned subtraction from wrapping. In a paged one it is half the
    // window, wherever first lies.
    const uint64_t room = resident ? (first < window ? window - first : 0) : buffer.GetHalfSize();
    // The third limit stops at the top of the address space: from 0xFFFFFFF0 at most 16 bytes are
    // left.
    count = std::min({count, room, kAddressSpace - first});
    // Nothing to show here is a success with empty vectors, distinct from the false of a failed
    // read.
    if (count == 0)
        return true;
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    const int state = reader->GetData(first, static_cast<uint32_t>(count), &data, &mask);
    if (state == READ_ERROR && ShowsWhatWasRead()) {
        // The window's bytes as the operations take them, byte by byte: the reader gives
        // nothing of a file it could not load whole.
        out.values.resize(count);
        out.defined.resize(count);
        for (uint64_t i = 0; i < count; ++i) {
            int defined = 0;
            out.values[i] = buffer.GetByte(static_cast<uint32_t>(first + i), &defined);
            out.defined[i] = defined != 0;
        }
        return true;
    }
    if (state == READ_ERROR || state == READ_CANNOT_OPEN || !data)
        return false;
    out.values.assign(data, data + count);
    out.defined.resize(count);
    // The mask has one bit per address, lowest bit first, and its first byte holds the bit of
    // first, which need not be bit 0. With first = 0x13 the offset is 3: byte 0 is tested in bit 3
    // of mask[0], byte 5 in bit 0 of mask[1]. Without a mask every byte counts as defined.
    const uint32_t bit = first % 8;
    for (uint64_t i = 0; i < count; ++i)
        out.defined[i] = !mask || (mask[(bit + i) / 8] >> ((bit + i) % 8) & 1);
    return true;
}

bool CObjViewModel::FetchFuseBytes(uint32_t firstFuse, uint64_t rows, std::vector<uint8_t>& out) {
    out.clear();
    CObjFileRead* reader = Reader();
    CObjFile& buffer = Buffer();
    if (!reader || !buffer.HasWindow())
        return false;
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    const int state = reader->GetData(firstFuse, 1, &data, &mask);
    if (state == READ_ERROR || state == READ_CANNOT_OPEN || !data)
        return false;
    // Eight fuses share a byte and a row of 32 takes four. Fuse 64 starts at byte 8; in a window
    // of 20 bytes, ten rows would want 40 bytes but get the 12 that are left.
    const uint64_t start = firstFuse / 8;
    const uint64_t window = buffer.GetWindowSize();
    const uint64_t count = std::min(rows * 4, start < window ? window - start : 0);
    out.assign(data, data + count);
    return true;
}

// ---- Window metrics ----------------------------------------------------------------------------

void CObjViewModel::SetMetrics(int charWidth, int lineHeight, int clientWidth, int clientHeight) {
    // Both cell sizes are kept at 1 or more because they serve as divisors, as in VisibleRows.
    m_charWidth = std::max(charWidth, 1);
    m_lineHeight = std::max(lineHeight, 1);
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
}

int CObjViewModel::VisibleRows() const { return std::max(0, m_clientHeight / m_lineHeight); }

// At least one row, even in a window too low for any. ScrollToCaret needs this: once the caret's
// own line is the top, IsCaretLineVisible is sure to hold.
int CObjViewModel::DataRows() const {
    return std::max(1, ViewGeometry::IsDump(Layout()) ? VisibleRows() - 1 : VisibleRows());
}

void CObjViewModel::SetMode(int mode) {
    if (mode >= 1 && mode <= 5)
        m_mode = mode;
}

// ---- Scrolling ---------------------------------------------------------------------------------

void CObjViewModel::ResetTop() {
    // The text index goes as well, so the next TextIndex() call reads the lines from the new
    // contents.
    m_topLine = 0;
    m_topAddress = 0;
    m_textIndex.Clear();
}

void CObjViewModel::SetTopLine(uint64_t line) {
    m_topLine = line;
    const uint64_t address =
        IsText() ? TextIndex().LineOffset(line) : line * ViewGeometry::AddressesPerLine(Layout());
    m_topAddress = static_cast<uint32_t>(std::min<uint64_t>(address, kAddressSpace - 1));
}

// The caret stays where it is and may leave the screen. True means there was data, not that the
// top moved.
bool CObjViewModel::Scroll(Request request, int position) {
    if (!ReadRange())
        return false;
    SetTopLine(ViewScroll::NewTopLine(request, m_topLine, LineCount(), position));
    return true;
}

// Positive steps go up, negative ones down, so a result of -3 makes three LineDown requests. The
// count moves towards 0 even if Scroll finds no data, so the loop ends in that case too.
void CObjViewModel::Wheel(int delta) {
    for (int lines = ViewScroll::WheelLines(m_wheelRemainder, delta); lines != 0;)
        if (lines > 0) {
            Scroll(Request::LineUp);
            --lines;
        } else {
            Scroll(Request::LineDown);
            ++lines;
        }
}

int CObjViewModel::ScrollPosition() { return ViewScroll::PositionOfLine(m_topLine, LineCount()); }

bool CObjViewModel::IsCaretLineVisible() const {
    const uint64_t shown = uint64_t(DataRows()) * ViewGeometry::AddressesPerLine(Layout());
    // The first test must come first: for a caret above the top the unsigned difference would wrap
    // to a huge number. With ten rows of 16 addresses from 0x100, 0x19F is visible and 0x1A0 is
    // not.
    return m_topAddress <= m_caret.address && m_caret.address - m_topAddress < shown;
}

void CObjViewModel::ScrollToCaret() {
    if (IsText())
        return;
    const uint32_t perLine = ViewGeometry::AddressesPerLine(Layout());
    m_caret.digit = 0;
    // Rounds down to the start of the caret's window of 256 addresses, which the mask can do
    // because that size is a power of two. Caret 0x12A5 gives 0x1200; if only 128 addresses fit on
    // screen, 0xA5 lies beyond them and the top becomes 0x12A0 with 16 addresses a line.
    m_topAddress = m_caret.address & ~(ViewGeometry::kCaretWindow - 1);
    // A window too small for the caret's 256 addresses starts at the caret's line.
    if (!IsCaretLineVisible())
        m_topAddress = m_caret.address - m_caret.address % perLine;
    m_topLine = m_topAddress / perLine;
}

// Does nothing while the line is on screen, so an ordinary step keeps both the top and the caret's
// digit, which ScrollToCaret would reset.
void CObjViewModel::KeepCaretVisible() {
    if (!IsCaretLineVisible())
        ScrollToCaret();
}

// ---- Caret and block ---------------------------------------------------------------------------

bool CObjViewModel::IsCaretShown() const {
    // Uses m_hasData as the last ReadRange left it and does not ask the reader itself.
    return m_mode == 1 && !m_blockDefined && !IsText() && m_hasData &&
           m_caret.address >= m_topAddress && IsCaretLineVisible();
}

ViewGeometry::Cell CObjViewModel::CaretCell() const {
    return ViewGeometry::CaretCell(Layout(), m_caret, m_topAddress);
}

ViewText::Selection CObjViewModel::Block() const {
    return {m_blockDefined, m_caret.address, m_blockEnd};
}

void CObjViewModel::GetBlockRange(uint32_t& start, uint32_t& end) const {
    start = m_caret.address;
    // m_blockEnd is the address where the last element starts, not its last byte. With elements of
    // 4 bytes, a last element at 0xFC gives an end of 0xFF.
    end = m_blockEnd + ViewGeometry::ElementSize(Layout()) - 1;
}

uint64_t CObjViewModel::BlockSize() const {
    uint32_t start = 0, end = 0;
    GetBlockRange(start, end);
    // A reversed range counts as empty. The widening comes before the + 1, so a block over all
    // addresses gives 2^32 rather than 0.
    return end < start ? 0 : uint64_t{end} - start + 1;
}

// lastElement has to be the start address of an element, since GetBlockRange adds the element's
// width to it. The caret keeps its column.
void CObjViewModel::SetBlock(uint32_t start, uint32_t lastElement) {
    m_caret.address = start;
    m_caret.digit = 0;
    m_blockEnd = lastElement;
    m_blockDefined = true;
}

void CObjViewModel::GoTo(uint32_t element, int column) {
    ClearBlock();
    m_caret.column = column == 1 ? 1 : 0;
    // Multiplied in 64 bits so a large element number is clipped to High() and does not wrap:
    // element 0x80000000 of 4 bytes would come out as 0 in 32 bits.
    m_caret.address = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{element} * ViewGeometry::ElementSize(Layout()), High()));
    ScrollToCaret();
}

// ---- Keys and mouse ----------------------------------------------------------------------------

void CObjViewModel::MoveByKey(MoveKey key) {
    if (IsText()) {
        // A text has no caret: the keys scroll it.
        static constexpr std::pair<ViewGeometry::MoveKey, Request> kTextKeys[] = {
            {MoveKey::Up, Request::LineUp},     {MoveKey::Down, Request::LineDown},
            {MoveKey::PageUp, Request::PageUp}, {MoveKey::PageDown, Request::PageDown},
            {MoveKey::Home, Request::Top},      {MoveKey::End, Request::Bottom},
        };
        for (const auto& [k, request] : kTextKeys)
            if (k == key)
                Scroll(request);
        return;
    }
    // The caret already stands at the block's start, so a movement key goes on from there. The
    // block is dropped even if there turns out to be no data.
    ClearBlock();
    if (!ReadRange())
        return;
    m_caret = ViewGeometry::MoveByKey(Layout(), m_caret, key, High());
    KeepCaretVisible();
}

std::optional<Caret> CObjViewModel::PointAt(int x, int y) {
    if (!ReadRange())
        return std::nullopt;
    return ViewGeometry::HitAt(Layout(), x, y, m_charWidth, m_lineHeight, m_topAddress, High());
}

// Spans the block between the anchor, which stays put, and the point. The lower address becomes
// the caret and the higher one the end, so dragging upwards works too: anchor 0x40 and a hit at
// 0x20 give a block from 0x20 to 0x40.
void CObjViewModel::ExtendBlockTo(int x, int y) {
    const auto hit = PointAt(x, y);
    if (!hit)
        return;
    // Back on the very spot of the press there is no block. In a dump another digit of the same
    // element is already a different spot and selects that one element; a fuse map ignores the
    // digit.
    const bool sameDigit = IsFuseMap() || hit->digit == m_anchor.digit;
    if (hit->address == m_anchor.address && hit->column == m_anchor.column && sameDigit) {
        ClearBlock();
        return;
    }
    m_caret.address = std::min(hit->address, m_anchor.address);
    m_blockEnd = std::max(hit->address, m_anchor.address);
    m_blockDefined = true;
}

void CObjViewModel::PressAt(int x, int y, bool shift) {
    // With shift the anchor of the last plain press is kept and the block is stretched to the new
    // point; no drag begins.
    if (shift) {
        m_dragAmount = ViewScroll::DragScrollAmount(y, m_lineHeight, VisibleRows());
        ExtendBlockTo(x, y);
        return;
    }
    m_dragging = true;
    ClearBlock();
    if (const auto hit = PointAt(x, y))
        m_caret = *hit;
    // Taken from the caret, not from the hit, so a press that meets no element still leaves an
    // anchor: the caret's present place.
    m_anchor = m_caret;
}

void CObjViewModel::DragTo(int x, int y) {
    if (!m_dragging)
        return;
    m_dragAmount = ViewScroll::DragScrollAmount(y, m_lineHeight, VisibleRows());
    ExtendBlockTo(x, y);
}

void CObjViewModel::ReleaseAt(int x, int y) {
    if (!m_dragging)
        return;
    // The last move has to come before the flag is cleared, as DragTo ignores calls outside a
    // drag. The amount is zeroed after it, because DragTo sets it again and DragTick would go on
    // scrolling.
    DragTo(x, y);
    m_dragging = false;
    m_dragAmount = 0;
}

void CObjViewModel::DragTick() {
    // The amount's sign gives the direction and its size the speed: -1 to -3 scroll a line up and
    // anything lower a page, 1 to 3 a line down and 4 or more a page. The block is extended after
    // the scroll, so that it takes in the lines just brought in. The half line height aims at the
    // middle of a row, and dumps go one row lower to pass their column header.
    if (m_dragAmount < 0) {
        Scroll(m_dragAmount < -3 ? Request::PageUp : Request::LineUp);
        // The first element of the top line.
        if (IsFuseMap())
            ExtendBlockTo(9 * m_charWidth, m_lineHeight / 2);
        else
            ExtendBlockTo(11 * m_charWidth, m_lineHeight + m_lineHeight / 2);
    } else if (m_dragAmount > 0) {
        Scroll(m_dragAmount < 4 ? Request::LineDown : Request::PageDown);
        // One line below the window's bottom edge.
        ExtendBlockTo(11 * m_charWidth, m_clientHeight + m_lineHeight);
    }
}

void CObjViewModel::DoubleClickAt(int x, int y) {
    const auto hit = PointAt(x, y);
    if (!hit)
        return;
    // A block of one element: start and end are the same address, and GetBlockRange widens it to
    // the element's bytes.
    m_caret = {hit->address, 0, hit->column};
    m_blockEnd = hit->address;
    m_blockDefined = true;
}

// ---- Editing -----------------------------------------------------------------------------------

uint64_t CObjViewModel::CaretByte() const {
    // In the hex column two digits make a byte, in the ASCII column each place is one. From
    // address 0x10, digit 3 means byte 0x11 in hex and 0x13 in ASCII. The sum is 64 bits wide
    // because it can pass the top address near the end of the space.
    return uint64_t{m_caret.address} + (m_caret.column == 0 ? m_caret.digit / 2 : m_caret.digit);
}

// In edit mode a text takes no characters and says nothing. The message appears only without a
// block, when edit mode is off or the display mode is not 1.
void CObjViewModel::TypeChar(int code) {
    if (EditMode() && !m_blockDefined && m_mode == 1) {
        if (IsDataFile())
            TypeDataChar(code);
        else if (IsFuseMap())
            TypeFuseChar(code);
        return;
    }
    if (!m_blockDefined)
        MessageBoxId(IDS_USE_ALT_KEYS, MsgButtons::Ok, MsgIcon::Information);
}

void CObjViewModel::TypeDataChar(int code) {
    // The tests for range and digit come before ReserveUndo, so a refused character leaves the
    // undo ring untouched.
    if (!ReadRange())
        return;
    const uint64_t address = CaretByte();
    // A part element at the end of the range has digits past the highest address.
    if (address > High())
        return;
    const auto at = static_cast<uint32_t>(address);
    uint8_t value = static_cast<uint8_t>(code);
    if (m_caret.column == 0) {
        const int digit = HexDigitValue(code);
        if (digit < 0)
            return;
        const uint8_t old = Buffer().GetByte(at);
        // A hex digit replaces half of the byte and keeps the other half. Typing A over 0x3C gives
        // 0xAC on the first digit of the byte and 0x3A on the second.
        value = m_caret.digit % 2 == 0 ? static_cast<uint8_t>(digit << 4 | (old & 0x0F))
                                       : static_cast<uint8_t>((old & 0xF0) | digit);
    }
    if (!ReserveUndo(CUndoRing::KIND_TYPED, 1))
        return;
    // A character the window could not keep leaves the caret on it.
    if (!WriteByte(at, value, 1)) {
        ErrorBoxFormatted(NotKeptText("Typing", at, Buffer().NotKeptWhy()));
        return;
    }
    m_caret = ViewGeometry::StepForward(Layout(), m_caret, High());
    KeepCaretVisible();
}

void CObjViewModel::TypeFuseChar(int code) {
    if (!ReadRange())
        return;
    // ReserveUndo stands last in the condition, so room is reserved only for a 0 or 1 on a fuse
    // that exists.
    if ((code == '0' || code == '1') && m_caret.address <= High() &&
        ReserveUndo(CUndoRing::KIND_TYPED, 1)) {
        // Must precede SetFuse: Record is given the buffer and the address but no value, so the
        // old fuse has to be still in place.
        RecordUndo(m_caret.address);
        Buffer().SetFuse(m_caret.address, code == '1');
        m_caret = ViewGeometry::StepForward(Layout(), m_caret, High());
        KeepCaretVisible();
    }
    UpdateFuseChecksum();
}

void CObjViewModel::UpdateFuseChecksum() {
    CObjFile& buffer = Buffer();
    if (!buffer.GetData())
        return;
    const uint16_t fuses =
        CJedFileRead::SumFuseBytes(buffer.GetData(), buffer.GetWindowSize(), buffer.GetFuseCount());
    const uint16_t eField = CJedFileRead::SumEBytes(buffer.GetData(), buffer.GetWindowSize(),
                                                    buffer.GetFuseCount(), buffer.GetEBits());
    // The sum of both parts is cut to 16 bits: 0xFFF0 and 0x0020 give 0x0010.
    buffer.SetFuseChecksum(static_cast<uint16_t>(fuses + eField));
}

void CObjViewModel::DeleteKey() {
    if (m_blockDefined && EditMode()) {
        KillBlock();
        return;
    }
    if (!EditMode()) {
        MessageBeep(BeepKind::Asterisk);
        return;
    }
    if (!IsDataFile() || !ReadRange())
        return;
    const uint64_t address = CaretByte();
    const auto at = static_cast<uint32_t>(address);
    // The byte becomes 0xFF and is marked undefined, as Kill Block does for a whole range. Past
    // High() nothing is stored, yet the caret still steps on.
    if (address <= High() && !Buffer().SetByte(at, 0xFF, 0)) {
        ErrorBoxFormatted(NotKeptText("Delete", at, Buffer().NotKeptWhy()));
        return;
    }
    // Moves on by a whole byte: one place in the ASCII column, two digits in the hex column.
    const int steps = m_caret.column == 1 ? 1 : 2;
    for (int i = 0; i < steps; ++i)
        m_caret = ViewGeometry::StepForward(Layout(), m_caret, High());
    KeepCaretVisible();
}

bool CObjViewModel::CanToggleColumn() const { return !m_blockDefined && !IsFuseMap(); }

void CObjViewModel::ToggleColumn() {
    if (!CanToggleColumn())
        return;
    // A place in the ASCII column covers two hex digits, so digit 5 becomes place 2, and going
    // back gives digit 4, the first of that byte. In the Bytes layout both columns start at 0.
    const bool bytes = Layout() == ViewLayout::Bytes;
    if (m_caret.column == 1) {
        m_caret.column = 0;
        m_caret.digit = bytes ? 0 : m_caret.digit * 2;
    } else {
        // A byte has one place in the ASCII column.
        m_caret.column = 1;
        m_caret.digit = bytes ? 0 : m_caret.digit / 2;
    }
}

std::string CObjViewModel::ToggleColumnText() const {
    return LoadString(m_caret.column == 1 ? IDS_EDIT_HEX : IDS_EDIT_ASCII);
}

bool CObjViewModel::SetEditMode(bool on) {
    // Logs what was asked for, before it is known whether edit mode can be had.
    EventLog().Write(Format("Edit (%s) %s", m_document.GetTitle().c_str(), on ? "ON" : "OFF"),
                     LOG_LINE);
    bool done = true;
    // Edited and saved, a window over a file another program has replaced since would put the
    // old contents back over it.
    if (on)
        m_document.FollowFileOnDisk(CObjDoc::Follow::Ask);
    // Switching off only clears the flag. Switching on sets it last, after the load and the
    // reopening for edit have been checked; a buffer without a reader has neither to check and
    // gets the flag at once.
    if (!on) {
        Buffer().SetEditFlag(0);
    } else if (Reader() && Reader()->IsLoadFailed() && !Reader()->HoldsNoData()) {
        // Its window holds only part of the file: edited and saved, the rest would be lost.
        done = false;
        MessageBoxText(
            Format(LoadString(IDS_NOT_WHOLE_NOT_EDITED).c_str(), m_document.GetTitle().c_str()),
            MsgButtons::Ok, MsgIcon::Exclamation);
    } else if (Reader() && !Reader()->ReopenForEdit()) {
        done = false;
        MessageBoxId(IDS_FILE_IN_USE, MsgButtons::Ok, MsgIcon::Exclamation);
    } else {
        Buffer().SetEditFlag(1);
    }
    // An empty buffer gets a first page to type into; an empty file is typed into as a new
    // buffer is.
    if (EditMode() && !ReadRange()) {
        if (Reader())
            Reader()->TakeEmptySource();
        Buffer().IncludeRange(0, 0xFF);
        // Asked again because the range has just grown, which brings m_hasData up to date for the
        // caret.
        ReadRange();
    }
    return done;
}

void CObjViewModel::SelectAll() {
    ReadRange();
    m_caret.address = 0;
    // Aligned because GetBlockRange adds an element's width: with 4-byte elements an end left at
    // 0x1FF would be widened to 0x202, past the data.
    m_blockEnd = ViewGeometry::AlignToElement(High(), Layout());
    m_blockDefined = true;
}

bool CObjViewModel::CanAddPage() const { return EditMode() && !IsFuseMap(); }

void CObjViewModel::AddPage() {
    ReadRange();
    // Extends the range by 256 addresses, from 0xFF to 0x1FF for instance, and stops at the
    // highest address where the sum would pass it.
    const uint64_t high = std::min<uint64_t>(uint64_t{High()} + kAddedPage, kAddressSpace - 1);
    Buffer().IncludeRange(0, static_cast<uint32_t>(high));
}

uint32_t CObjViewModel::MaxElement() const { return High() / ViewGeometry::ElementSize(Layout()); }

void CObjViewModel::BlockInElements(uint32_t& from, uint32_t& to) const {
    const uint32_t size = ViewGeometry::ElementSize(Layout());
    from = m_caret.address / size;
    // Without a block both values name the caret's element.
    to = (m_blockDefined ? m_blockEnd : m_caret.address) / size;
}

// The reverse of BlockInElements. Numbers up to MaxElement() keep both products at or below
// High(), so they fit 32 bits.
void CObjViewModel::DefineBlock(uint32_t fromElement, uint32_t toElement) {
    const uint32_t size = ViewGeometry::ElementSize(Layout());
    m_caret.address = fromElement * size;
    m_blockEnd = toElement * size;
    m_blockDefined = true;
    ScrollToCaret();
}

bool CObjViewModel::CanKillBlock() const { return m_blockDefined && !IsFuseMap() && EditMode(); }

void CObjViewModel::KillBlock() {
    // Edit mode is not tested here; a caller checks it first, as DeleteKey does.
    if (IsFuseMap() || !m_blockDefined)
        return;
    uint32_t start = 0, end = 0;
    GetBlockRange(start, end);
    // Room for the whole block is reserved in one go before the first byte changes, so a refusal
    // leaves the block as it was. A block from 0x10 to 0x1F asks for 16.
    if (end < start || !ReserveUndo(CUndoRing::KIND_KILL, uint64_t{end} - start + 1))
        return;
    CWaitCursor wait;
    CViewEdits::Run done;
    done.name = "Kill Block";
    done.total = uint64_t{end} - start + 1;
    CProgressRun run(m_progress, done.name, done.total);
    // The counter is 64 bits wide so that a block ending at 0xFFFFFFFF ends the loop; a 32-bit one
    // would wrap to 0 and never pass the end. When run.At returns false the loop stops, and the
    // bytes killed so far stay killed.
    for (uint64_t a = start; a <= end && run.At(a - start); ++a, ++done.written) {
        if (!WriteByte(static_cast<uint32_t>(a), 0xFF, 0)) {
            done.notKeptAt = static_cast<uint32_t>(a);
            done.notKept = Buffer().NotKeptWhy();
            run.End();
            MessageBoxText(done.StoppedText(), MsgButtons::Ok, MsgIcon::Exclamation);
            return;
        }
    }
}

bool CObjViewModel::CanUndo() const { return !m_undo.IsEmpty() && EditMode(); }

void CObjViewModel::Undo() {
    if (m_undo.IsEmpty())
        return;
    CWaitCursor wait;
    // Starts at the caret, so the caret keeps its place if the ring reports no other address.
    uint32_t address = m_caret.address;
    bool stopped = false;
    m_undo.Undo(Buffer(), IsFuseMap(), &address, &stopped);
    if (stopped)
        ErrorBoxFormatted(
            Format(LoadString(IDS_UNDO_NOT_KEPT).c_str(), address, Buffer().NotKeptWhy().c_str()));
    // In a data file the caret must stand on an element's start, while an undone byte may lie
    // inside one. The block is cleared next because moving the caret has moved its start.
    m_caret.address = IsDataFile() ? ViewGeometry::AlignToElement(address, Layout()) : address;
    ClearBlock();
    if (IsFuseMap())
        UpdateFuseChecksum();
    ScrollToCaret();
}

int CObjViewModel::ReserveUndo(int kind, uint64_t count) { return m_undo.Reserve(kind, count); }

int CObjViewModel::RecordUndo(uint32_t address) {
    return m_undo.Record(Buffer(), IsFuseMap(), address);
}

// Reserves no room itself: callers do that once for their whole run, one byte for a typed
// character or the full size for Kill Block.
bool CObjViewModel::WriteByte(uint32_t address, uint8_t value, int defined) {
    // The old value is read where the new one goes: a page the window cannot take gives none.
    if (!Buffer().MakeWritable(address))
        return false;
    RecordUndo(address);
    if (Buffer().SetByte(address, value, defined))
        return true;
    // Takes back the record just made, so a later Undo does not meet an entry for a byte that
    // never changed.
    m_undo.Unrecord();
    return false;
}

// ---- The file on disk --------------------------------------------------------------------------

// ---- The window, for the widget --------------------------------------------------------------

void CObjViewModel::AttachView(IObjDocView* view) { m_document.AddView(view); }

void CObjViewModel::DetachView(IObjDocView* view) { m_document.RemoveView(view); }

const std::string& CObjViewModel::Title() const { return m_document.GetTitle(); }

const std::string& CObjViewModel::PathName() const { return m_document.GetPathName(); }

bool CObjViewModel::IsModified() const { return m_document.IsModified(); }

void CObjViewModel::EditCurrentFileSettings() { m_document.EditCurrentFileSettings(); }

CObjViewModel::FileFacts CObjViewModel::Facts() const {
    CObjFile& buffer = m_document.GetObjFile();
    const CObjFileRead* reader = buffer.GetReader();
    // Without a reader the format variant is 0; the other facts come from the buffer and need
    // none.
    return {reader ? reader->GetFormatVariant() : 0, buffer.GetFuseChecksum(), buffer.GetEBits(),
            buffer.GetUserSigBits()};
}

std::string CObjViewModel::Description() const { return m_document.GetObjFile().GetDescription(); }

std::string CObjViewModel::EFieldText() {
    CObjFile& buffer = Buffer();
    if (!IsFuseMap() || !buffer.GetData())
        return {};
    const uint64_t start = CJedFileRead::EAreaStart(buffer.GetFuseCount());
    const uint64_t window = buffer.GetWindowSize();
    // If the E area would start past the window, the length is 0 and the pointer is held at the
    // window's end: start 120 in a window of 100 gives offset 100 and no bytes.
    const uint64_t bytes = start < window ? window - start : 0;
    return ViewText::EFieldText(buffer.GetData() + std::min(start, window), bytes,
                                buffer.GetEBits());
}

std::string CObjViewModel::HeaderText() const {
    if (!IsFuseMap() && !CFormatTable::IsKind(ReaderFormat(), FormatKind::Pof))
        return {};
    return m_document.GetObjFile().GetHeaderText();
}

CObjViewModel::PaintEnd CObjViewModel::PaintQuietly(const std::function<void()>& paint) {
    CObjFile& buffer = Buffer();
    // Noted before painting so that versionLost is reported only when this repaint itself met a
    // new load failure, not for one left from earlier.
    const uint64_t failures = buffer.GetLoadFailures();
    {
        // Holds messages back only within these braces, so the hold has ended before the held text
        // is collected below.
        const CHeldPageMessages quiet(buffer, CHeldPageMessages::Which::WritesReadsAndParses);
        paint();
    }
    CObjFileRead* reader = Reader();
    PaintEnd end;
    if (reader)
        end.held = reader->TakeHeldMessage();
    end.versionLost = reader && reader->IsVersionLost() && buffer.GetLoadFailures() != failures;
    return end;
}

bool CObjViewModel::ReadyToPrint() {
    // Comes before the read check, so the check covers the contents that would be printed.
    m_document.FollowFileOnDisk(CObjDoc::Follow::Ask);
    uint32_t failedAt = 0;
    std::string why;
    if (CanReadWhole(Buffer(), failedAt, why))
        return true;
    // A parse that failed has said why in its own box.
    if (!why.empty())
        ErrorBoxFormatted(UnprintedText(failedAt));
    return false;
}

std::string CObjViewModel::UnprintedText(uint32_t address) const {
    return UnreadableText(m_document.GetTitle(), address, "Print", &m_document.GetObjFile());
}

bool CObjViewModel::FileChangedOnDisk() { return m_document.IsFileChangedOnDisk(); }

void CObjViewModel::FollowFile() { m_document.FollowFileOnDisk(CObjDoc::Follow::Ask); }

std::string CObjViewModel::UnshownWhy() const {
    const CObjFileRead* reader = Reader();
    return reader && !reader->IsLoadFailed() ? reader->GetPageFailure() : std::string();
}

void CObjViewModel::ForgetOldContents() {
    m_undo.Clear();
    ClearBlock();
    // Cleared before LineCount() below, which for a text would otherwise count the old lines. The
    // top stays where it was if the new contents still reach that far, so a reread does not make
    // the view jump.
    m_textIndex.Clear();
    if (m_topLine >= LineCount())
        ResetTop();
}
