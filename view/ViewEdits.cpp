/*
 * Carries out the edit commands over addresses counted from the caret, or from a patch's own
 * offsets. A changing command calls Begin, opens a progress run and passes each value to Write,
 * which counts it in m_run; the loop ends when the user stops it or Write returns false. The
 * pastes and patches reserve their undo records themselves, while Fill, Reverse and Arrange rely
 * on a reservation made beforehand. Commands that need the old bytes get them through ReadBytes,
 * which shows the error message itself, so callers just return.
 */
#include "view/ViewEdits.h"

#include "buffer/BufferBytes.h"
#include "buffer/ObjDoc.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "view/ArrangeBitsDlg.h"
#include "view/BlockChecksums.h"
#include "view/ClipboardBlock.h"
#include "view/FindDlg.h"
#include "view/ObjViewModel.h"

#include <algorithm>
#include <cstring>

namespace {

enum : uint32_t {
    IDS_COMMAND_STOPPED = 60731,
    IDS_EDIT_NOT_KEPT = 60733,
    IDS_NO_ROOM_ON_CLIPBOARD = 441,
    IDS_NOT_FOUND = 443,
    IDS_PASTE_PAST_HIGH = 444,
    IDS_SEARCHED_RANGE = 60730,
};

// Bytes read at a time by the commands that walk a block (a multiple of every element size).
constexpr uint64_t kChunk = 0x100000;

} // namespace

CViewEdits::CViewEdits(CObjViewModel& model) : m_model(model) {}

CObjFile& CViewEdits::Buffer() { return m_model.Buffer(); }

// The reason text decides the message: it is empty when the user stopped the command, and filled
// by Write when a byte was not kept.
std::string CViewEdits::Run::StoppedText() const {
    const std::string done = std::to_string(written);
    const std::string all = std::to_string(total);
    if (notKept.empty())
        return Format(LoadString(IDS_COMMAND_STOPPED).c_str(), name.c_str(), done.c_str(),
                      all.c_str());
    return Format(LoadString(IDS_EDIT_NOT_KEPT).c_str(), name.c_str(), notKeptAt, notKept.c_str(),
                  done.c_str(), all.c_str());
}

// Clears the whole record, so a reason left by an earlier command cannot show up in this one.
// Commands that may be refused first begin with a total of 0: written and total are then equal,
// and Stopped() is false for a command that never started.
void CViewEdits::Begin(const char* name, uint64_t total) {
    m_run = {};
    m_run.name = name;
    m_run.total = total;
}

bool CViewEdits::Write(uint64_t address, uint8_t value) {
    const auto at = static_cast<uint32_t>(address);
    if (m_model.IsFuseMap()) {
        // The old fuse has to be recorded before SetFuse overwrites it.
        m_model.RecordUndo(at);
        Buffer().SetFuse(at, value != 0);
    } else if (!m_model.WriteByte(at, value, 1)) {
        m_run.notKeptAt = at;
        m_run.notKept = Buffer().NotKeptWhy();
        return false;
    }
    // Reached only after a successful write, so the address that was not kept is left out of the
    // count.
    ++m_run.written;
    return true;
}

// Called once after the loop, also when it was cut short, because the fuses written until then
// stay.
void CViewEdits::Written() {
    if (m_model.IsFuseMap())
        m_model.UpdateFuseChecksum();
}

bool CViewEdits::ReadBytes(uint64_t address, uint64_t count, uint8_t* out,
                           const std::string& command) {
    // Starts at the first address asked for, so the message has an address to name even if the
    // read sets none.
    uint32_t failedAt = static_cast<uint32_t>(address);
    if (ReadBufferBytes(Buffer(), static_cast<uint32_t>(address), count, out, &failedAt))
        return true;
    ErrorBoxFormatted(UnreadableText(m_model.Document().GetTitle(), failedAt, command, &Buffer()));
    return false;
}

// The bytes read here are thrown away; what counts is that each chunk could be read. The progress
// run is local, so it is gone before the command opens its own for the writing.
bool CViewEdits::BlockReadable(const std::string& command) {
    const uint64_t start = m_model.GetCaret().address;
    const uint64_t m = m_model.BlockSize();
    CProgressRun run(m_model.Progress(), command, m);
    std::vector<uint8_t> bytes;
    for (uint64_t done = 0; done < m; done += kChunk) {
        if (!run.At(done))
            return false;
        bytes.resize(std::min(kChunk, m - done));
        if (!ReadBytes(start + done, bytes.size(), bytes.data(), command))
            return false;
    }
    return true;
}

// The caller passes the last address in 64 bits. Two values pasted at 0xFFFFFFFF end at
// 0x100000000, which fails the test, where a 32-bit sum would wrap to 0 and pass.
bool CViewEdits::FitsBelowHigh(uint64_t lastAddress) {
    m_model.ReadRange();
    if (lastAddress <= m_model.High())
        return true;
    ErrorBox(IDS_PASTE_PAST_HIGH);
    return false;
}

// ---- Clipboard ---------------------------------------------------------------------------------

std::optional<std::vector<uint8_t>> CViewEdits::CopyBlock() {
    uint32_t start = 0, end = 0;
    m_model.GetBlockRange(start, end);
    const uint64_t n = m_model.BlockSize();
    // Tested before the vector is made, so a block that is too large costs no allocation.
    if (n > ClipboardBlock::kMaxValues) {
        ErrorBox(IDS_NO_ROOM_ON_CLIPBOARD);
        return std::nullopt;
    }
    CWaitCursor wait;
    CProgressRun run(m_model.Progress(), "Copy Block", n);
    std::vector<uint8_t> values(n);
    for (uint64_t done = 0; done < n; done += kChunk) {
        if (!run.At(done))
            return std::nullopt;
        const uint64_t count = std::min(kChunk, n - done);
        if (m_model.IsFuseMap()) {
            for (uint64_t i = 0; i < count; ++i)
                values[done + i] =
                    static_cast<uint8_t>(Buffer().GetFuse(static_cast<uint32_t>(start + done + i)));
        } else {
            // Fill where a page could not be read is not the block.
            if (!ReadBytes(start + done, count, values.data() + done, "Copy Block"))
                return std::nullopt;
        }
    }
    return values;
}

bool CViewEdits::Paste(const std::vector<uint8_t>& values) {
    Begin("Paste", 0);
    const uint64_t caret = m_model.GetCaret().address;
    const uint64_t n = values.size();
    // The order matters: n is tested first because n - 1 would wrap for an empty list, and the
    // range comes before the reservation, so a paste that cannot fit asks no undo question.
    if (n == 0 || !FitsBelowHigh(caret + n - 1) || !m_model.ReserveUndo(CUndoRing::KIND_PASTE, n))
        return false;
    CWaitCursor wait;
    Begin("Paste", n);
    CProgressRun run(m_model.Progress(), m_run.name, n);
    for (uint64_t k = 0; k < n && run.At(k); ++k)
        if (!Write(caret + k, values[k]))
            break;
    Written();
    // True also for a paste stopped part way; LastRun tells the two apart.
    return true;
}

bool CViewEdits::PatternPaste(const std::vector<uint8_t>& values) {
    Begin("Pattern Paste", 0);
    const uint64_t m = m_model.BlockSize();
    // The test for an empty list also guards the remainder in the loop below, which would divide
    // by zero.
    if (!m_model.ReserveUndo(CUndoRing::KIND_PASTE, m) || values.empty())
        return false;
    const uint64_t start = m_model.GetCaret().address;
    CWaitCursor wait;
    Begin("Pattern Paste", m);
    CProgressRun run(m_model.Progress(), m_run.name, m);
    // The last repeat is cut off at the block's end: three values over eight addresses give 0 1 2
    // 0 1 2 0 1.
    for (uint64_t k = 0; k < m && run.At(k); ++k)
        if (!Write(start + k, values[k % values.size()]))
            break;
    Written();
    return true;
}

bool CViewEdits::PasteSpecial(const std::vector<uint8_t>& values, int skip) {
    const uint64_t caret = m_model.GetCaret().address;
    const uint64_t n = values.size();
    // A skip of 1 makes the step 2: three values from 0x100 go to 0x100, 0x102 and 0x104, and the
    // addresses between keep their contents. The undo group therefore needs n records, not the
    // whole span.
    const uint64_t step = static_cast<uint64_t>(skip) + 1;
    Begin("Paste Special", 0);
    // The last value goes to caret + (n - 1) * step.
    if (n == 0 || !FitsBelowHigh(caret + (n - 1) * step) ||
        !m_model.ReserveUndo(CUndoRing::KIND_PASTE, n))
        return false;
    CWaitCursor wait;
    Begin("Paste Special", n);
    CProgressRun run(m_model.Progress(), m_run.name, n);
    for (uint64_t k = 0; k < n && run.At(k); ++k)
        if (!Write(caret + k * step, values[k]))
            break;
    Written();
    return true;
}

bool CViewEdits::ApplyPatch(const IpsPatch::Patch& patch, uint64_t& written) {
    written = 0;
    const uint64_t total = patch.Length();
    Begin("Patch", 0);
    if (!m_model.ReserveUndo(CUndoRing::KIND_PATCH, total))
        return false;
    CWaitCursor wait;
    Begin("Patch", total);
    CProgressRun run(m_model.Progress(), m_run.name, total);
    // The count runs on across the records, so it also serves as the progress position. Returning
    // from the inner loop skips its increment, which leaves written at the number of values that
    // were kept.
    for (const IpsPatch::Record& record : patch.records)
        for (uint64_t k = 0; k < record.Length(); ++k, ++written) {
            if (!run.At(written) || !Write(uint64_t{record.offset} + k, record.At(k)))
                return true;
        }
    return true;
}

// ---- Block commands ----------------------------------------------------------------------------

bool CViewEdits::ReserveBlock(int kind) {
    return m_model.ReserveUndo(kind, m_model.BlockSize()) != 0;
}

void CViewEdits::Fill(uint32_t value) {
    const uint64_t start = m_model.GetCaret().address;
    const uint64_t m = m_model.BlockSize();
    const uint32_t size = ViewGeometry::ElementSize(m_model.Layout());
    CWaitCursor wait;
    Begin("Fill Block", m);
    CProgressRun run(m_model.Progress(), m_run.name, m);
    for (uint64_t k = 0; k < m && run.At(k); ++k) {
        // The element's bytes from the most significant one.
        const uint32_t shift = 8 * (size - 1 - k % size);
        if (!Write(start + k,
                   m_model.IsFuseMap() ? value != 0 : static_cast<uint8_t>(value >> shift)))
            break;
    }
    Written();
}

bool CViewEdits::Reverse() {
    const uint64_t start = m_model.GetCaret().address;
    const uint64_t size = ViewGeometry::ElementSize(m_model.Layout());
    const uint64_t elements = m_model.BlockSize() / size;
    Begin("Reverse Values", 0);
    // Nothing to exchange: the total stays 0, so the run does not count as stopped.
    if (elements < 2)
        return true;
    CWaitCursor wait;
    if (!BlockReadable(m_run.name))
        return false;
    // Each pair of elements changes places: the middle one of an odd count stays.
    Begin("Reverse Values", elements / 2 * 2 * size);
    // Progress counts pairs while m_run counts addresses: five elements of two bytes make two
    // pairs, but eight addresses to change.
    CProgressRun run(m_model.Progress(), m_run.name, elements / 2);
    // Elements lo.. from the bottom and ..hi from the top change places a chunk at a time, so
    // that the two ends of a large block are not paged in turn for every element.
    uint64_t lo = 0, hi = elements - 1;
    std::vector<uint8_t> low, high;
    while (lo < hi && run.At(lo)) {
        // At most half of what is left, so the two ranges never overlap. With lo = 0 and hi = 4
        // that is two pairs: elements 0 and 1 change with 3 and 4, then lo and hi meet at 2 and
        // the loop ends.
        const uint64_t pairs = std::min(kChunk / size, (hi - lo + 1) / 2);
        const uint64_t bytes = pairs * size;
        low.resize(bytes);
        high.resize(bytes);
        // Both ends are read before either is written, since the first loop of writes destroys the
        // low values that the second one needs.
        const uint64_t lowAt = start + lo * size;
        const uint64_t highAt = start + (hi - pairs + 1) * size;
        // Read whole just before, so only a page spoiled since stops it here.
        if (!ReadBytes(lowAt, bytes, low.data(), m_run.name) ||
            !ReadBytes(highAt, bytes, high.data(), m_run.name))
            return false;
        // Only the order of the elements is turned round; the bytes inside each keep theirs. Two
        // pairs of two-byte elements with A B C D in high are written as C D A B.
        for (uint64_t e = 0; e < pairs; ++e)
            for (uint64_t b = 0; b < size; ++b)
                if (!Write(lowAt + e * size + b, high[(pairs - 1 - e) * size + b]))
                    return true;
        for (uint64_t e = 0; e < pairs; ++e)
            for (uint64_t b = 0; b < size; ++b)
                if (!Write(highAt + e * size + b, low[(pairs - 1 - e) * size + b]))
                    return true;
        lo += pairs;
        hi -= pairs;
    }
    return true;
}

bool CViewEdits::Arrange(const CArrangeBitsDlg& map) {
    const uint64_t start = m_model.GetCaret().address;
    const uint64_t m = m_model.BlockSize();
    const uint64_t size = ViewGeometry::ElementSize(m_model.Layout());
    CWaitCursor wait;
    Begin("Arrange Bits", 0);
    if (!BlockReadable(m_run.name))
        return false;
    Begin("Arrange Bits", m);
    CProgressRun run(m_model.Progress(), m_run.name, m);
    std::vector<uint8_t> bytes;
    for (uint64_t done = 0; done < m && run.At(done); done += kChunk) {
        // A chunk is a multiple of the element size, so no element is split between two chunks.
        bytes.resize(std::min(kChunk, m - done));
        if (!ReadBytes(start + done, bytes.size(), bytes.data(), m_run.name))
            return false;
        // Bytes at the end of the block that do not fill an element are left as they are.
        for (uint64_t e = 0; e + size <= bytes.size(); e += size) {
            uint32_t value = 0;
            for (uint64_t b = 0; b < size; ++b)
                value = value << 8 | bytes[e + b];
            // The map works on the element as one number, first byte most significant: 0x12 0x34
            // goes in as 0x1234, and the result is written back in the same byte order.
            value = map.Arrange(value);
            for (uint64_t b = 0; b < size; ++b)
                if (!Write(start + done + e + b,
                           static_cast<uint8_t>(value >> (8 * (size - 1 - b)))))
                    return true;
        }
    }
    return true;
}

// Does not call Begin, since it changes nothing: LastRun still describes the last changing
// command. The chunks go into one sum object in address order.
std::optional<std::string> CViewEdits::ChecksumText() {
    const uint64_t start = m_model.GetCaret().address;
    const uint64_t m = m_model.BlockSize();
    CBlockChecksums sums(static_cast<int>(ViewGeometry::ElementSize(m_model.Layout())));
    CWaitCursor wait;
    CProgressRun run(m_model.Progress(), "Checksum Block", m);
    std::vector<uint8_t> bytes;
    for (uint64_t done = 0; done < m; done += kChunk) {
        if (!run.At(done))
            return std::nullopt;
        bytes.resize(std::min(kChunk, m - done));
        // A sum over fill where pages could not be read would be shown as the block's.
        if (!ReadBytes(start + done, bytes.size(), bytes.data(), "Checksum Block"))
            return std::nullopt;
        sums.Add(bytes.data(), bytes.size());
    }
    return sums.Text();
}

// ---- Find --------------------------------------------------------------------------------------

void CViewEdits::PreloadPattern(CFindDlg& find) {
    const uint32_t size = ViewGeometry::ElementSize(m_model.Layout());
    find.SetElementBits(static_cast<int>(8 * size));
    // Cleared before the test for a block, so without one the pattern stays empty.
    find.Clear();
    if (!m_model.IsBlockDefined())
        return;
    const uint64_t caret = m_model.GetCaret().address;
    // The block's end is inclusive, hence the added 1: two-byte elements from 0x10 to an end of
    // 0x16 or 0x17 count as four. A longer block gives only its first elements.
    const uint64_t count =
        std::min<uint64_t>(CFindDlg::kMaxElements, (m_model.GetBlockEnd() - caret) / size + 1);
    for (uint64_t i = 0; i < count; ++i) {
        // Room for the largest element, as its value must fit the 32 bits below.
        uint8_t bytes[4] = {};
        // Fill is no pattern of the block: Find opens with none.
        if (!ReadBytes(caret + i * size, size, bytes, "Find")) {
            find.Clear();
            return;
        }
        uint32_t value = 0;
        for (uint32_t b = 0; b < size; ++b)
            value = value << 8 | bytes[b];
        find.SetPatternValue(static_cast<int>(i), value);
    }
    find.SetPatternLength(static_cast<int>(count));
}

bool CViewEdits::Search(const CFindDlg& find, bool fromCaret) {
    const std::vector<uint8_t> pattern = find.PatternBytes();
    if (pattern.empty())
        return false;
    CWaitCursor wait;
    m_model.ReadRange();
    const uint64_t size = ViewGeometry::ElementSize(m_model.Layout());
    // Moving on by a whole element keeps the search in step with the caret and off the match
    // already shown there.
    const uint64_t first = m_model.GetCaret().address + (fromCaret ? 0 : size);
    // A match may end on the highest address itself.
    const uint64_t end = uint64_t{m_model.High()} + 1;
    const uint64_t length = pattern.size();
    // After the last element, first can lie beyond end; the unsigned difference would then be
    // huge, so the total is 0.
    CProgressRun run(m_model.Progress(), "Find", end > first ? end - first : 0);
    std::vector<uint8_t> bytes;
    // Each chunk holds the starts of one step and the bytes their matches run on into.
    for (uint64_t at = first; at + length <= end; at += kChunk) {
        if (!run.At(at - first))
            return false;
        // For a pattern of four bytes the chunk is three longer than its step, so a match starting
        // on the step's last byte is still seen whole.
        bytes.resize(std::min(kChunk + length - 1, end - at));
        if (!ReadBytes(at, bytes.size(), bytes.data(), "Find"))
            return false;
        for (const uint8_t* from = bytes.data();;) {
            const auto* hit = static_cast<const uint8_t*>(
                memmem(from, static_cast<size_t>(bytes.data() + bytes.size() - from),
                       pattern.data(), pattern.size()));
            if (!hit || static_cast<uint64_t>(hit - bytes.data()) >= kChunk)
                break;
            const auto offset = static_cast<uint64_t>(hit - bytes.data());
            // Only matches a whole number of elements from the starting address count. With
            // two-byte elements, a hit at offset 3 is passed over.
            if (offset % size == 0) {
                const uint64_t found = at + offset;
                // The block's end is given as the address of the match's last element: four bytes
                // found at 0x20 in two-byte elements make a block from 0x20 to 0x22.
                m_model.SetBlock(static_cast<uint32_t>(found),
                                 static_cast<uint32_t>(found + length - size));
                MessageBeep(BeepKind::Asterisk);
                m_model.ScrollToCaret();
                return true;
            }
            // Goes on one byte later, not after the whole hit, because a match in step may overlap
            // one that was not.
            from = hit + 1;
        }
    }
    // Closed by hand, since run itself lives until the function returns, after the message. In the
    // text below, a start past the top is shown as the highest address: with High at 0xFF and
    // first at 0x100, both ends read 0xFF.
    run.End();
    // Not an error: the values are not there. Find Next does not wrap round, so the text says
    // where the search looked.
    MessageBoxText(LoadString(IDS_NOT_FOUND) + "\n\n" +
                       Format(LoadString(IDS_SEARCHED_RANGE).c_str(),
                              static_cast<unsigned>(std::min<uint64_t>(first, end - 1)),
                              static_cast<unsigned>(end - 1)),
                   MsgButtons::Ok, MsgIcon::Information);
    return false;
}
