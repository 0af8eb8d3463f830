/*
 * Holds the bytes of one object buffer in memory, with a bit per byte telling whether it is
 * defined, and moves them between a reader, a writer and the callers. The window is either
 * resident, mapping addresses from 0 directly, or split into two halves that each hold one page of
 * the 32-bit address space, fetched by the reader on demand. Byte access loads the page first and
 * then turns the address into a window offset; fuse access indexes the window directly. Saving
 * asks the reader for the range, then passes chunk after chunk to the writer between a begin and
 * an end call. A reader must be attached before per-file settings or paging have any effect, and
 * it is destroyed before the window it works on.
 */
#include "buffer/ObjFile.h"

#include "buffer/BufferStrings.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjFileOwner.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "formats/FormatTable.h"
#include "platform/Folders.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace {

constexpr uint32_t kFileTooBig = 435;
constexpr uint32_t kTooManyFiles = 434;
constexpr size_t kShownBytes = 128;

// Copies as much of a text as the field holds, always terminated.
void CopyBounded(char* field, size_t size, const char* text) {
    if (!text)
        text = "";
    // The search stops at size - 1, so a longer text is cut there and the terminating zero still
    // has room.
    size_t n = strnlen(text, size - 1);
    std::memcpy(field, text, n);
    field[n] = 0;
}

uint64_t RoundUp16(uint64_t size) { return (size + 15) & ~uint64_t{15}; }

// The last window of the usual size let go, kept for the next buffer: files opened one after
// another then take no fresh memory from the system each time. While it waits, the address
// sanitizer treats it as freed.
class CSpareWindow {
public:
    static constexpr uint32_t kSize = CObjFile::kDataWindowSize;

    // The arrays are deleted after this body has run, so the address sanitizer must see them as
    // ordinary memory again by then.
    ~CSpareWindow() { Unpoison(); }
    // Hands over the waiting window, or returns false with both arguments untouched. Both arrays
    // are zeroed, so the taker gets the same contents as from a fresh allocation, with no byte
    // defined.
    bool Take(std::unique_ptr<uint8_t[]>& data, std::unique_ptr<uint8_t[]>& mask) {
        if (!m_pData)
            return false;
        Unpoison();
        data = std::move(m_pData);
        mask = std::move(m_pMask);
        std::memset(data.get(), 0, kSize);
        std::memset(mask.get(), 0, kSize / 8);
        return true;
    }
    // Takes ownership only when the place is empty and both arrays exist. Otherwise the arguments
    // stay with the caller, and FreeWindow then deletes them.
    void Keep(std::unique_ptr<uint8_t[]>& data, std::unique_ptr<uint8_t[]>& mask) {
        if (m_pData || !data || !mask)
            return;
        m_pData = std::move(data);
        m_pMask = std::move(mask);
        ASAN_POISON_MEMORY_REGION(m_pData.get(), kSize);
        ASAN_POISON_MEMORY_REGION(m_pMask.get(), kSize / 8);
    }

private:
    void Unpoison() {
        if (!m_pData)
            return;
        ASAN_UNPOISON_MEMORY_REGION(m_pData.get(), kSize);
        ASAN_UNPOISON_MEMORY_REGION(m_pMask.get(), kSize / 8);
    }

    std::unique_ptr<uint8_t[]> m_pData;
    std::unique_ptr<uint8_t[]> m_pMask;
};
// One spare per thread, so taking and keeping need no lock.
thread_local CSpareWindow t_SpareWindow;

// Bits from a mask that starts at bit `shift` of its first byte, re-packed so that bit 0 of
// the result is that first bit.
std::vector<uint8_t> AlignMask(const uint8_t* mask, unsigned shift, uint32_t count) {
    // With shift 3 and count 10, bits 3 to 12 of the source become bits 0 to 9 of a two-byte
    // result. Unused bits of the last byte stay 0.
    std::vector<uint8_t> out((count + 7) / 8, 0);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t bit = shift + i;
        if (mask[bit / 8] & (1u << (bit % 8)))
            out[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    return out;
}

} // namespace

CObjFile::CObjFile() : m_pPageTable(std::make_unique<std::array<uint8_t, kPageCount>>()) {
    m_pPageTable->fill(PAGE_NOT_LOADED);
    // When no regular slot is free the user is told, but the buffer still gets an overflow slot,
    // because its swap file names are built from the slot number.
    if (!GetFileParams().AllocFileSlot(m_nFileSlot)) {
        ErrorBox(kTooManyFiles);
        m_nFileSlot = GetFileParams().AllocOverflowSlot();
    }
}

// The slot goes last: the swap files the reader discards carry its number in their names, and a
// slot freed earlier could be given to another buffer while they still exist.
CObjFile::~CObjFile() {
    DeleteWriter();
    DeleteReader();
    GetFileParams().FreeFileSlot(m_nFileSlot);
}

void CObjFile::SetModified() {
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
}

// ---- Window ----------------------------------------------------------------------------------

uint64_t CObjFile::ChooseWindowSize(int format, bool fromFile, uint64_t fileLength) {
    // Returns 0 for a size above the limit, which AllocWindow turns into a message. An SVF file of
    // 1000 bytes asks for 1128, rounded up to 1136: two halves of 568 bytes, each with a mask of
    // 71 bytes.
    uint64_t size = kDataWindowSize;
    switch (CFormatTable::KindOf(format)) {
    case FormatKind::FuseMap: size = kJedecWindowSize; break;
    case FormatKind::Pof:
        size = fromFile ? std::max<uint64_t>(fileLength, kJedecWindowSize) : kNewPofWindowSize;
        break;
    case FormatKind::Jam:
    case FormatKind::Svf:
    case FormatKind::Xsvf:
        // A new buffer of these kinds has no length to go by; the data window serves.
        if (fromFile)
            size = fileLength + 128;
        break;
    default: break;
    }
    // Halves and their masks must come out in whole bytes.
    size = RoundUp16(size);
    return size > kMaxWindowSize ? 0 : size;
}

bool CObjFile::AllocWindow(int format, bool fromFile, uint64_t fileLength) {
    // The old window is let go first, so one of the usual size can come straight back from the
    // spare. It also means that a failure below leaves the buffer with no window at all.
    FreeWindow();
    uint64_t size = ChooseWindowSize(format, fromFile, fileLength);
    if (size == 0) {
        ErrorBox(kFileTooBig);
        return false;
    }
    // Only the usual size can come from the spare. Other sizes are allocated zeroed, and nothrow
    // turns a lack of memory into a null pointer that is reported with the same message as an
    // oversized file.
    if (size != CSpareWindow::kSize || !t_SpareWindow.Take(m_pData, m_pMask)) {
        m_pData.reset(new (std::nothrow) uint8_t[size]());
        m_pMask.reset(new (std::nothrow) uint8_t[size / 8]());
    }
    if (!m_pData || !m_pMask) {
        FreeWindow();
        ErrorBox(kFileTooBig);
        return false;
    }
    m_nWindowSize = static_cast<uint32_t>(size);
    const uint32_t half = m_nWindowSize / 2;
    // A half that is a power of two gets its shift count, for example 15 for 0x8000 bytes. For 568
    // bytes no shift matches the division, and -1 says so.
    m_nHalfShift = (half & (half - 1)) == 0 ? std::countr_zero(half) : -1;
    m_pPageTable->fill(PAGE_NOT_LOADED);
    m_nHalfPage[0] = m_nHalfPage[1] = kNoPage;
    m_bHalfDirty[0] = m_bHalfDirty[1] = 0;
    m_bResident = false;
    return true;
}

void CObjFile::FreeWindow() {
    // The size must be looked at before it is cleared below. Keep may move the arrays out; the
    // resets then find null pointers, or delete what Keep did not want.
    if (m_nWindowSize == CSpareWindow::kSize)
        t_SpareWindow.Keep(m_pData, m_pMask);
    m_pData.reset();
    m_pMask.reset();
    m_nWindowSize = 0;
    m_nHalfShift = -1;
    m_nHalfPage[0] = m_nHalfPage[1] = kNoPage;
    m_bHalfDirty[0] = m_bHalfDirty[1] = 0;
    m_bResident = false;
}

// The last page that can be used, limited by the page table and by the 32-bit address space.
// Halves of 0x10000 bytes put address 0xFFFFFFFF in page 0xFFFF. Without a window there is no half
// size to divide by, so the answer is 0.
uint32_t CObjFile::GetLastPage() const {
    uint32_t half = GetHalfSize();
    if (half == 0)
        return 0;
    return std::min<uint32_t>(kPageCount - 1, 0xFFFFFFFFu / half);
}

bool CObjFile::GetWindow(uint8_t** data, uint32_t* size) {
    if (!m_pData)
        return false;
    if (!m_pReader) {
        // Without a reader there is no page store: the window is all the buffer has.
        MakeResident();
    } else if (!m_bResident) {
        // Whoever takes the window reads or writes it from address 0.
        LoadFor(0);
        if (!m_bResident) {
            // The caller counts addresses from the start of the window, so the first half has to
            // hold page 0. It may also write through the pointer without SetByte, so every half
            // that holds a page is marked edited beforehand.
            if (m_nHalfPage[0] != 0)
                return false;
            for (int half = 0; half < 2; ++half)
                if (m_nHalfPage[half] != kNoPage)
                    m_bHalfDirty[half] = kHalfEdited;
        }
    }
    if (data)
        *data = m_pData.get();
    if (size)
        *size = m_nWindowSize;
    return true;
}

void CObjFile::ClearWindow() {
    if (m_pData)
        std::memset(m_pData.get(), 0, m_nWindowSize);
}

// Switches from paging to direct mapping: an address below the window size is from now on its own
// offset. The page numbers and edit marks are dropped, as they describe halves that no longer
// stand for pages.
void CObjFile::MakeResident() {
    m_bResident = true;
    m_nHalfPage[0] = m_nHalfPage[1] = kNoPage;
    m_bHalfDirty[0] = m_bHalfDirty[1] = 0;
    if (m_pReader)
        m_pReader->SetWindowBase(0);
}

void CObjFile::LoadFor(uint32_t address) {
    if (!m_pReader || !m_pData || m_bResident)
        return;
    // A file whose format could not be found has no bytes: read in the format its extension
    // guessed, it would show what it does not hold.
    if (m_bFormatUndetected)
        return;
    // These formats are read in one go, so the address plays no part.
    if (CObjFileRead::IsWholeFileFormat(m_pReader->GetFormat())) {
        m_pReader->LoadWholeFile();
        return;
    }
    uint32_t page = PageOf(address);
    // Nothing to do when a half already holds the page, which keeps runs of neighbouring accesses
    // cheap. The limit on the page also keeps the product below from overflowing 32 bits.
    if (page == m_nHalfPage[0] || page == m_nHalfPage[1] || page > GetLastPage())
        return;
    m_pReader->LoadPagesForByte(page * GetHalfSize());
}

// Gives the place of an address in the window, or -1 when it is not there; it loads nothing. With
// halves of 0x8000 bytes, address 0x1A010 lies in page 3 at 0x2010. If the second half holds that
// page, the offset is 0xA010.
int64_t CObjFile::WindowOffset(uint32_t address) const {
    if (!m_pData)
        return -1;
    if (m_bResident)
        return address < m_nWindowSize ? static_cast<int64_t>(address) : -1;
    const uint32_t half = GetHalfSize();
    const uint32_t page = PageOf(address);
    if (page == m_nHalfPage[0])
        return address - page * half;
    if (page == m_nHalfPage[1])
        return static_cast<int64_t>(half) + (address - page * half);
    return -1;
}

// For reading only. Where no half holds the page, it falls back on the reader's window base.
// Writers use WindowOffset instead, since a byte put into a half without a page would belong to no
// page.
int64_t CObjFile::ReadOffset(uint32_t address) const {
    int64_t k = WindowOffset(address);
    if (k >= 0 || m_bResident || !m_pReader || !m_pData)
        return k;
    // A half that holds no page (its swap file failed) still shows its fill.
    uint64_t base = m_pReader->GetWindowBase();
    if (address >= base && address - base < m_nWindowSize)
        return static_cast<int64_t>(address - base);
    return -1;
}

// ---- Bytes and fuses -------------------------------------------------------------------------

uint8_t CObjFile::GetByte(uint32_t address, int* defined) {
    // Loading comes first, since the offset is only meaningful for a page in the window. For an
    // address that stays outside, kOutsideByte is returned and *defined is not written, so a
    // caller that needs it must preset it.
    LoadFor(address);
    int64_t k = ReadOffset(address);
    if (k < 0)
        return kOutsideByte;
    if (defined)
        *defined = (m_pMask[k / 8] >> (k % 8)) & 1;
    return m_pData[k];
}

// Brings the page of an address into the window for a write. On failure it returns false and
// leaves the reason in m_sNotKept, for the caller to show.
bool CObjFile::MakeWritable(uint32_t address) {
    if (WindowOffset(address) >= 0)
        return true;
    // Whoever writes says what a page that found no room stopped; the store keeps quiet.
    const bool writesHeld = m_pReader && m_pReader->HoldPageWriteMessages(true);
    // The earlier settings are put back after the load, so a caller that already holds the
    // messages keeps them held.
    const bool readsHeld = m_pReader && m_pReader->HoldPageReadMessages(true);
    const uint64_t failures = GetLoadFailures();
    LoadFor(address);
    if (m_pReader) {
        m_pReader->HoldPageWriteMessages(writesHeld);
        m_pReader->HoldPageReadMessages(readsHeld);
    }
    if (WindowOffset(address) >= 0)
        return true;
    // A failure count that moved during the load means the page store failed, and its own reason
    // is used. It also implies a reader, as the count is 0 both times without one. An unchanged
    // count means the address lies outside the window.
    m_sNotKept = GetLoadFailures() != failures
                     ? m_pReader->GetPageFailure()
                     : Format(LoadString(IDS_OUTSIDE_WINDOW).c_str(), m_nWindowSize);
    return false;
}

// Stores a byte and its defined bit, and returns 1 only when the byte was kept. With paging, the
// half it went into is marked edited; a resident window has no pages to mark.
int CObjFile::SetByte(uint32_t address, uint8_t value, int defined) {
    const int64_t k = MakeWritable(address) ? WindowOffset(address) : -1;
    if (k >= 0) {
        m_pData[k] = value;
        uint8_t bit = static_cast<uint8_t>(1u << (k % 8));
        if (defined)
            m_pMask[k / 8] |= bit;
        else
            m_pMask[k / 8] &= static_cast<uint8_t>(~bit);
        if (!m_bResident)
            m_bHalfDirty[k < GetHalfSize() ? 0 : 1] = kHalfEdited;
    }
    SetModified();
    return k >= 0 ? 1 : 0;
}

void CObjFile::SetFuse(uint32_t n, int value) {
    // Fuses are packed from the lowest bit up, straight from the start of the window with no page
    // lookup: fuse 19 is bit 3 of byte 2. Numbers beyond the limit or the window change no bit.
    if (n < kFuseLimit && m_pData && n / 8 < m_nWindowSize) {
        uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
        if (value)
            m_pData[n / 8] |= bit;
        else
            m_pData[n / 8] &= static_cast<uint8_t>(~bit);
    }
    SetModified();
}

int CObjFile::GetFuse(uint32_t n) const {
    if (n >= kFuseLimit || !m_pData || n / 8 >= m_nWindowSize)
        return 0;
    return (m_pData[n / 8] >> (n % 8)) & 1;
}

// ---- Address range ---------------------------------------------------------------------------

void CObjFile::IncludeRange(uint32_t low, uint32_t high) {
    // The first range is taken as it is, because the stored addresses mean nothing before. Later
    // ones only widen it: 0x100 to 0x1FF joined with 0x80 to 0x8F gives 0x80 to 0x1FF, gap
    // included.
    if (!m_bRangeValid) {
        m_nLowAddress = low;
        m_nHighAddress = high;
    } else {
        m_nHighAddress = std::max(m_nHighAddress, high);
        m_nLowAddress = std::min(m_nLowAddress, low);
    }
    m_bRangeValid = 1;
}

// Replaces the range, where IncludeRange would widen it.
uint32_t CObjFile::SetRange(uint32_t low, uint32_t high) {
    m_nLowAddress = low;
    m_nHighAddress = high;
    m_bRangeValid = 1;
    return high;
}

void CObjFile::SetRangeKnown(int known) {
    if (m_pReader)
        m_pReader->SetRangeKnown(known);
}

// ---- Texts -----------------------------------------------------------------------------------

void CObjFile::AppendDescription(uint32_t id) { AppendDescriptionText(LoadString(id).c_str()); }

void CObjFile::AppendDescriptionText(const char* text) {
    if (!text)
        return;
    size_t have = strnlen(m_szDescription, kDescriptionSize - 1);
    size_t add = std::strlen(text);
    // A text that does not fit whole is left out rather than cut. The copy of add + 1 bytes below
    // includes the terminating zero.
    if (have + add >= kDescriptionSize)
        return;
    std::memcpy(m_szDescription + have, text, add + 1);
}

void CObjFile::AppendDescriptionBytes(const uint8_t* bytes, size_t n) {
    std::string shown;
    // Stops at the first zero byte or after 128 bytes, whichever comes first. The dots follow in
    // either case, and alone when bytes is null.
    for (size_t i = 0; bytes && i < std::min(n, kShownBytes) && bytes[i] != 0; ++i)
        shown += static_cast<char>(bytes[i]);
    AppendDescriptionText(shown.c_str());
    AppendDescriptionText("...");
}

void CObjFile::AppendDescriptionIdBytes(uint32_t id, const uint8_t* bytes, size_t n) {
    AppendDescription(id);
    AppendDescriptionBytes(bytes, n);
}

void CObjFile::SetDescription(const char* text) {
    CopyBounded(m_szDescription, kDescriptionSize, text);
}
void CObjFile::SetHeaderText(const char* text) { CopyBounded(m_szHeader, kHeaderSize, text); }
void CObjFile::SetCreatorText(const char* text) { CopyBounded(m_szCreator, kCreatorSize, text); }
void CObjFile::SetDeviceNameText(const char* text) {
    CopyBounded(m_szDeviceName, kDeviceNameSize, text);
}
void CObjFile::SetCommentText(const char* text) { CopyBounded(m_szComment, kCommentSize, text); }

// ---- Format ----------------------------------------------------------------------------------

void CObjFile::SetFormat(int code) {
    m_nFormat = code;
    // The settings code is derived here, so both fields change together as long as the format is
    // set through this method.
    m_nBaseFormat = CFormatTable::SettingsCode(code);
}

int CObjFile::GetReaderFormat() const { return m_pReader ? m_pReader->GetFormat() : 0; }

const char* CObjFile::GetPathName() const { return m_pReader ? m_pReader->GetPath() : ""; }

bool CObjFile::HasSource() const {
    return m_pReader && m_pReader->GetReadState() != READ_NO_SOURCE;
}

bool CObjFile::IsLoadFailed() const { return m_pReader && m_pReader->IsLoadFailed(); }

uint64_t CObjFile::GetLoadFailures() const { return m_pReader ? m_pReader->GetLoadFailures() : 0; }

// ---- Per-file settings -----------------------------------------------------------------------

void CObjFile::SetByteSelect(int value) {
    if (m_pReader)
        m_pReader->SetByteSelect(value);
}
int CObjFile::GetByteSelect() const { return m_pReader ? m_pReader->GetByteSelect() : 0; }
void CObjFile::SetPolarity(int value) {
    if (m_pReader)
        m_pReader->SetPolarity(value);
}
int CObjFile::GetPolarity() const { return m_pReader ? m_pReader->GetPolarity() : 0; }
void CObjFile::SetFileAddress(uint32_t value) {
    if (m_pReader)
        m_pReader->SetFileAddress(value);
}
uint32_t CObjFile::GetFileAddress() const { return m_pReader ? m_pReader->GetFileAddress() : 0; }
void CObjFile::SetFillMode(int value) {
    if (m_pReader)
        m_pReader->SetFillMode(value);
}
int CObjFile::GetFillMode() const { return m_pReader ? m_pReader->GetFillMode() : 0; }
void CObjFile::SetFillValue(uint16_t value) {
    if (m_pReader)
        m_pReader->SetFillValue(value);
}
uint16_t CObjFile::GetFillValue() const { return m_pReader ? m_pReader->GetFillValue16() : 0; }

// ---- Reader and writer -----------------------------------------------------------------------

void CObjFile::AttachReader(std::unique_ptr<CObjFileRead> reader) {
    // Replacing a reader goes through DeleteReader, because assigning alone would leave the window
    // with pages of the old source. A first reader leaves an existing window alone.
    if (m_pReader)
        DeleteReader();
    m_pReader = std::move(reader);
}

void CObjFile::AttachWriter(std::unique_ptr<CObjFileWrite> writer) {
    m_pWriter = std::move(writer);
}

void CObjFile::DeleteReader() {
    // The reader discards the swap files while the window's bookkeeping is still there.
    m_pReader.reset();
    FreeWindow();
}

void CObjFile::DeleteWriter() { m_pWriter.reset(); }

void CObjFile::SetSourcePath(const char* path) {
    if (m_pReader)
        m_pReader->SetSourcePath(path);
}

void CObjFile::SetOutputPath(const char* path) {
    if (m_pWriter)
        m_pWriter->SetOutputPath(path);
}

// The writing calls return 0 when no writer is attached, the same value callers here treat as a
// failed write.
int CObjFile::BeginFuses() { return m_pWriter ? m_pWriter->BeginFuses() : 0; }
int CObjFile::BeginData(uint32_t low, uint32_t high) {
    return m_pWriter ? m_pWriter->BeginData(low, high) : 0;
}
int CObjFile::WriteFuses() { return m_pWriter ? m_pWriter->WriteFuses() : 0; }
int CObjFile::WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count) {
    return m_pWriter ? m_pWriter->WriteData(data, mask, count) : 0;
}
int CObjFile::End() { return m_pWriter ? m_pWriter->End() : 0; }

// ---- Saving ----------------------------------------------------------------------------------

int CObjFile::WriteTo(const char* path) {
    if (!m_pWriter)
        return 0;
    // The writer's format decides, not the buffer's own, since a buffer can be saved in another
    // format than it was read in.
    int format = m_pWriter->GetFormat();
    const FormatKind kind = CFormatTable::KindOf(format);
    return kind == FormatKind::FuseMap || kind == FormatKind::Pof ? SaveFuses(path)
                                                                  : SaveData(path);
}

int CObjFile::SaveData(const char* path) {
    if (!m_pWriter || !m_pReader || !m_pData)
        return 0;
    uint32_t low = 0;
    uint32_t high = 0;
    // The range is settled before the writer is given the path, so a source that cannot be read is
    // refused before any output begins.
    int state = m_pReader->GetAddressRange(&low, &high);
    if (state == READ_ERROR || state == READ_CANNOT_OPEN) {
        // Writing nothing over the user's file would lose it; say why nothing was saved.
        ErrorBox(SaveRefusal());
        return 0;
    }
    // A resident window has no bytes beyond its end, so the range is cut to what it can deliver.
    if (m_bResident && high >= m_nWindowSize)
        high = m_nWindowSize - 1;
    if (low > high)
        return 0;
    m_pWriter->SetOutputPath(path);
    if (!m_pWriter->BeginData(low, high))
        return 0;
    uint32_t half = GetHalfSize();
    uint32_t address = low;
    for (;;) {
        // Pages without a defined byte are passed over unread where the format writes nothing
        // for holes: a sparse image costs what its data cost, not its span.
        uint64_t empty = m_bResident ? 0 : EmptyBytesFrom(address, high);
        // If the writer declines to skip, it needs bytes for the holes too, and the empty pages go
        // through the normal path below.
        if (empty > 0 && m_pWriter->SkipHoles(static_cast<uint32_t>(empty))) {
            if (uint64_t{address} + empty > high)
                break;
            address += static_cast<uint32_t>(empty);
            continue;
        }
        // Counted in 64 bits: a range from 0 to 0xFFFFFFFF has 0x100000000 bytes, which 32 bits
        // would turn into 0. The end test of the loop is widened for the same reason.
        uint64_t left = uint64_t{high} - address + 1;
        // A chunk must fit the window. With halves of 0x8000 bytes, a start at 0x9000 gives up to
        // 0xF000 bytes: the rest of page 1 and all of page 2. The next chunk then starts on a page
        // boundary and can fill both halves.
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(
            left, m_bResident ? m_nWindowSize - address : m_nWindowSize - address % half));
        uint8_t* data = nullptr;
        uint8_t* mask = nullptr;
        state = m_pReader->GetData(address, count, &data, &mask);
        if (state == READ_ERROR || state == READ_CANNOT_OPEN) {
            // A chunk that cannot be read would leave a hole in the saved file: give it up.
            // A parse failure has shown its message; a page the window could not take has
            // been reported once already, so say here that the save failed.
            m_pWriter->End();
            std::remove(path);
            // The read state separates the two cases: an error state means the parse failed, while
            // any other state means that only this page could not be had.
            int now = m_pReader->GetReadState();
            if (now != READ_ERROR && now != READ_CANNOT_OPEN)
                SayNotSavedWhole(address);
            return 0;
        }
        m_pWriter->SwapBytePairs();
        // The mask byte given holds the first byte's bit at its window offset mod 8.
        unsigned shift = static_cast<unsigned>((data - m_pData.get()) % 8);
        std::vector<uint8_t> aligned;
        const uint8_t* chunkMask = mask;
        if (mask && shift != 0) {
            aligned = AlignMask(mask, shift, count);
            chunkMask = aligned.data();
        }
        int written = m_pWriter->WriteData(data, chunkMask, count);
        // Undoes the swap made before the write. It comes before the result is checked, so a
        // failed write does not leave the pairs swapped.
        m_pWriter->SwapBytePairs();
        if (!written)
            return 0;
        if (uint64_t{address} + count > high)
            break;
        address += count;
    }
    return m_pWriter->End() ? 1 : 0;
}

void CObjFile::SayNotSavedWhole(uint32_t address) const {
    // A page file that failed has said so in its own box; a lost version has not.
    if (m_pReader && m_pReader->IsVersionLost())
        ErrorBoxFormatted(NotSavedWholeText(address, m_pReader->GetPageFailure()));
    else
        ErrorBox(IDS_SAVE_INCOMPLETE);
}

std::string CObjFile::NotSavedWholeText(uint32_t address, const std::string& why) {
    return Format(LoadString(IDS_SAVE_NOT_WHOLE).c_str(), address, why.c_str());
}

// Counts the bytes from an address to the end of the run of empty pages it lies in, never past
// high. With halves of 0x8000 bytes, address 0x9000 and pages 1 and 2 empty, the run ends at
// 0x18000 and the result is 0xF000. It is 0 when the first page already holds data.
uint64_t CObjFile::EmptyBytesFrom(uint32_t address, uint32_t high) const {
    uint32_t page = PageOf(address);
    const uint32_t last = std::min(PageOf(high), GetLastPage());
    while (page <= last && m_pReader->IsPageEmpty(page))
        ++page;
    if (page == PageOf(address))
        return 0;
    uint64_t end = std::min<uint64_t>(uint64_t{page} * GetHalfSize(), uint64_t{high} + 1);
    return end - address;
}

// Chooses the message: a source that failed to read is told apart from a buffer that has nothing
// to save.
uint32_t CObjFile::SaveRefusal() const {
    int state = m_pReader ? m_pReader->GetReadState() : READ_NO_SOURCE;
    return state == READ_ERROR || state == READ_CANNOT_OPEN ? IDS_UNREADABLE_NOT_SAVED
                                                            : IDS_NOTHING_TO_SAVE;
}

int CObjFile::SaveFuses(const char* path) {
    if (!m_pWriter || !m_pReader)
        return 0;
    int state = m_pReader->GetReadState();
    if (state == READ_ERROR || state == READ_CANNOT_OPEN) {
        ErrorBox(SaveRefusal());
        return 0;
    }
    m_pWriter->SetOutputPath(path);
    if (!m_pWriter->BeginFuses())
        return 0;
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    // Asks for no bytes; the call is made for its state, so that a map that cannot be read is
    // noticed before WriteFuses.
    state = m_pReader->GetData(0, 0, &data, &mask);
    if (state == READ_ERROR || state == READ_CANNOT_OPEN) {
        // The map could not be read (its message was shown): no half-made file replaces it.
        m_pWriter->End();
        std::remove(path);
        return 0;
    }
    if (!m_pWriter->WriteFuses())
        return 0;
    return m_pWriter->End() ? 1 : 0;
}

// ---- Page store state ------------------------------------------------------------------------

PageState CObjFile::GetPageState(uint32_t page) const {
    // A page beyond the table counts as not loaded, so callers need no range check of their own.
    return page < kPageCount ? static_cast<PageState>((*m_pPageTable)[page]) : PAGE_NOT_LOADED;
}

std::string CObjFile::GetSwapFilePath(uint32_t page) const {
    // Slot and page together make the name distinct: slot 3 and page 0x1A give kv03001a.tmp in the
    // temporary folder.
    return GetTempFolder() + Format("kv%02x%04x.tmp", m_nFileSlot, page);
}
