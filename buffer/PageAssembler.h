#pragma once
// Builds every page of a buffer in one pass over its source, whatever the order of the
// source's records, in bounded memory and in time linear in the data; then holds the pages
// that are still in memory when the pass ends, so that they never go through a file.
//
// A page holding few bytes is kept compact, as its runs of bytes; one that grows is assembled
// whole in memory. When too many pages are whole in memory, the one used least recently among
// those mostly filled leaves for its swap file; while every page in memory is mostly empty,
// they stay, and the page asking for room is gathered in the log instead. Bytes that arrive
// later for a page that left go to the log too. The log is written
// in large pieces sorted by group of pages and merged into the pages' swap files when the pass
// ends, so every data byte is written at most twice and no page is read back more than once,
// however the records are shuffled.
//
// The pages come out as the page store would have swapped them: undefined bytes hold the
// fill word high byte first, and with the byte-order swap each byte pair is already
// exchanged. Pages that hold no defined byte cost nothing and become blank.

#include "buffer/ObjFileTypes.h"
#include "buffer/PageTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class CObjFile;

class CPageAssembler {
public:
    using PageTable = ::PageTable;

    // How much memory the pages may take.
    struct Limits {
        // Pages at most held whole in memory at once (a page is a half and its mask).
        uint32_t pagesInMemory = 256;
        // Bytes a compact page takes at most (its runs with their places) before it is made
        // whole,
        size_t compactLimit = 4096;
        // and all compact pages together.
        size_t compactBudget = 2u << 20;
        // Bytes of late fragments gathered before they are written to the log.
        size_t stagingSize = 1u << 20;
    };
    // Pages whose late fragments are merged together. Each flush of the staging buffer
    // writes a piece for every group, and the merge reads each piece on its own: fewer, larger
    // groups make fewer, larger reads of the log.
    static constexpr uint32_t kPagesPerGroup = 32;

    // The limits of assemblers made from now on (tests make them small to reach every path).
    static void SetLimits(const Limits& limits);
    static Limits GetLimits();

    // Only pages not loaded in table, from firstPage to lastPage, are produced; the others
    // keep their state. fill is the fill word; swapPairs exchanges every byte pair as the
    // byte-order step would.
    CPageAssembler(CObjFile& buffer, PageTable& table, uint16_t fill, bool swapPairs,
                   uint32_t firstPage = 0, uint32_t lastPage = UINT32_MAX);
    // Removes the log when it is still on disk.
    ~CPageAssembler();
    CPageAssembler(const CPageAssembler&) = delete;
    CPageAssembler& operator=(const CPageAssembler&) = delete;

    // count bytes at consecutive buffer addresses from address, each defined; bytes past the
    // last page are dropped. Inline: every record of a file comes through here.
    void Store(uint64_t address, const uint8_t* bytes, uint64_t count) {
        // Records in order: a run that carries on in the page being filled goes straight in.
        if (m_nFillingSlot >= 0 && address == m_nFollowAddress && address < m_nFillingEnd &&
            count <= m_nFillingEnd - address) {
            const uint32_t offset = static_cast<uint32_t>(address - (m_nFillingEnd - m_nHalf));
            PutInto(m_Slots[m_nFillingSlot], offset, bytes, static_cast<uint32_t>(count));
            m_nFollowAddress = address + count;
            return;
        }
        StoreAny(address, bytes, count);
    }
    // Ends the pass and sets the table: pages still in memory are held (PAGE_HELD), pages that
    // left memory are completed in their swap files (PAGE_SWAPPED), pages without data are
    // blank. A page whose file or log could not be written stays not loaded, so that it is
    // produced again from the source when it is needed.
    void Finish();

    // After the pass: whether a page is held, and its mask and data copied into a window half.
    bool Holds(uint32_t page) const;
    void CopyOut(uint32_t page, uint8_t* mask, uint8_t* data) const;
    // A held page written in the window comes back: true when it is held again with these
    // contents; false when the caller must keep them some other way (the hold is released).
    bool TakeBack(uint32_t page, const uint8_t* mask, const uint8_t* data);
    // The page is no longer held.
    void Release(uint32_t page);

    uint64_t GetFilesWritten() const { return m_nFilesWritten; }
    // A byte stored took the place of a byte of another value stored before (after Finish:
    // of any page of the pass).
    bool ValuesDiffer() const { return m_bValuesDiffer; }
    // The log of a buffer's pass: "kv%02x.log" (the file slot) in the temporary folder.
    static std::string GetLogPath(const CObjFile& buffer);
    uint32_t GetHeldCount() const;

private:
    enum Status : uint8_t {
        UNTOUCHED, // nothing stored yet
        COMPACT,   // its runs in memory
        OPEN,      // whole in memory
        ON_DISK,   // whole in its swap file; later bytes go to the log
        LOGGED,    // every byte of it is in the log
        FAILED,    // its file or log could not be written: produced again later
        KEPT,      // not to be produced: the table had it already
    };
    struct Slot {
        uint8_t* bytes = nullptr; // mask, then data: the swap file's layout
        uint32_t page = 0;
        uint64_t used = 0;
        // Bytes stored since the page came in, those stored twice counted twice.
        uint64_t stored = 0;
    };
    // Memory mapped from the system, given as it is first used.
    struct ArenaRelease {
        size_t size;
        void operator()(uint8_t* arena) const;
    };
    static std::unique_ptr<uint8_t, ArenaRelease> MapMemory(size_t size);
    // The head of a run of bytes at a place in a page, in a compact page, the staging buffer
    // and the log; its bytes follow it. Eight bytes: records are short, and the log of a
    // shuffled file holds a head for each of them. Every page number fits in 16 bits.
    static constexpr uint32_t kLongestFragment = 0x10000;
    struct Fragment {
        uint16_t page;
        uint16_t last; // the count of bytes less one
        uint32_t offset;
        // count from 1 to kLongestFragment.
        static Fragment Of(uint32_t page, uint32_t offset, uint32_t count) {
            return {static_cast<uint16_t>(page), static_cast<uint16_t>(count - 1), offset};
        }
        uint32_t Count() const { return uint32_t{last} + 1; }
    };
    // A piece of the log holding fragments of one group, in the order they came.
    struct Extent {
        uint32_t group;
        uint32_t size;
        uint64_t at;
    };

    // A run waiting for its page's lines.
    struct Pending {
        uint32_t page;
        uint32_t offset;
        uint32_t count;
        uint8_t bytes[256];
    };
    static constexpr uint32_t kQueueLength = 32;
    static_assert(kQueueLength < 256, "a page's runs in the queue are counted in a byte");
    static constexpr uint32_t kQueuedBytes = sizeof(Pending::bytes);

    // Store for any run but one that carries on in the page being filled.
    void StoreAny(uint64_t address, const uint8_t* bytes, uint64_t count);
    void Queue(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // A run comes for the page: the pages from the lowest to the highest touched are the only
    // ones whose state the pass ends with, so the others' memory is never taken.
    void Touch(uint32_t page) {
        m_nLowestTouched = std::min(m_nLowestTouched, page);
        m_nHighestTouched = std::max(m_nHighestTouched, page);
    }
    // A run that does not follow the last one: to the log at once when its page's bytes go
    // there and none of them wait, else into the queue, its page's lines asked for when the
    // page is open.
    inline void Defer(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    void PutOldest();
    void Drain();
    // The run into its page, whatever the page's state: in line when the page is open, else by
    // PutAny, for a page that is not.
    inline void Put(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    void PutAny(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // The run into an open page's slot, which it marks used.
    inline void PutInto(Slot& slot, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // Copies bytes into a page's mask and data at offset: a record's in line, any other run
    // by CopyAny.
    inline void CopyInto(uint8_t* mask, uint8_t* data, uint32_t offset, const uint8_t* bytes,
                         uint32_t count) const;
    void CopyAny(uint8_t* mask, uint8_t* data, uint32_t offset, const uint8_t* bytes,
                 uint32_t count) const;
    // Before bytes are copied over a page image: notes whether one of them takes the place of
    // a defined byte of another value.
    void CheckRewrite(const uint8_t* mask, const uint8_t* data, uint32_t offset,
                      const uint8_t* bytes, uint32_t count) const;
    // The same for the runs a page held compact keeps, one over another.
    void CheckCompactRuns(const std::vector<uint8_t>& runs) const;
    // count bytes copied: a record's (16 to 64) sixteen at a time, the last sixteen over the
    // ones before, not through a library call.
    static void CopyRun(uint8_t* to, const uint8_t* from, uint32_t count) {
        if (count < 16 || count > 64) {
            std::memcpy(to, from, count);
            return;
        }
        for (uint32_t i = 0; i + 16 <= count; i += 16)
            std::memcpy(to + i, from + i, 16);
        std::memcpy(to + count - 16, from + count - 16, 16);
    }
    void StartImage(uint8_t* mask, uint8_t* data) const;
    // Gives every undefined byte of a whole page its fill.
    void Settle(uint8_t* image) const;
    uint8_t* MaskOf(uint8_t* image) const { return image; }
    uint8_t* DataOf(uint8_t* image) const { return image + m_nMaskBytes; }

    // Compact pages.
    bool AddCompact(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // take(offset, bytes, count) for each run of a compact page, in the order they came.
    template <typename Take> static void ForEachRun(const std::vector<uint8_t>& runs, Take take);
    // The runs copied into a page's mask and data; the bytes they hold.
    uint64_t Replay(const std::vector<uint8_t>& runs, uint8_t* mask, uint8_t* data) const;
    // A compact page's runs to the log; it is compact no more.
    void LogCompact(uint32_t page);
    void DropCompact(uint32_t page);

    // Whole pages.
    // A slot for the page, its runs replayed into it when it was compact; null when every
    // page in memory stays.
    Slot* OpenPage(uint32_t page);
    // The slot whose page leaves for its swap file to make room, -1 when none leaves.
    int32_t LeavingSlot();
    void Evict(Slot& slot);
    bool WritePage(uint32_t page, const uint8_t* image);
    bool ReadPage(uint32_t page, uint8_t* image);

    // The log.
    // The run into the staging buffer: in line when it fits there whole, else by LogAny.
    inline void Log(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    void LogAny(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // A fragment of count bytes at the end of the staging buffer, which has room for it.
    inline void Stage(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    void FlushStaging();
    void MergeGroup(uint32_t group, const std::vector<Extent>& extents, size_t from, size_t to,
                    std::vector<uint8_t*>& images);

    CObjFile& m_Buffer;
    PageTable& m_Table;
    const uint32_t m_nHalf;
    const uint32_t m_nMaskBytes;
    const uint32_t m_nLastPage;
    const int m_nShift; // -1 when the half is not a power of two
    const uint8_t m_Fill[2];
    const bool m_bSwap;
    const Limits m_Limits;
    const size_t m_nStagingSize;
    const uint32_t m_nLongestStaged;

    // What is known of every page, zero for each at first. A buffer has 65536 pages and a file
    // mostly fills a few: the arrays lie in one mapping whose memory the system gives as it is
    // first touched, so a small file costs no more than the pages it uses.
    std::unique_ptr<uint8_t, ArenaRelease> m_pPageState;
    uint8_t* m_Status = nullptr;
    uint8_t* m_Logged = nullptr;   // the page has fragments in the log
    uint8_t* m_QueuedOf = nullptr; // the page's runs waiting in the queue
    int32_t* m_SlotOf = nullptr;   // the slot of an open page
    // The place of a compact page's runs in m_Compacts, plus one; 0 for none.
    int32_t* m_CompactOf = nullptr;
    // No page touched while the lowest is above the highest.
    uint32_t m_nLowestTouched = UINT32_MAX;
    uint32_t m_nHighestTouched = 0;
    // Pages the table had before the pass, or outside the pages asked for, left as they were.
    uint32_t m_nKept = 0;
    // The pages asked for.
    const uint32_t m_nFirstProduced;
    const uint32_t m_nLastProduced;
    std::unique_ptr<Pending[]> m_Queue = std::make_unique<Pending[]>(kQueueLength);
    uint32_t m_nQueueHead = 0;
    uint32_t m_nQueued = 0;
    // The buffer address after the last run stored.
    uint64_t m_nFollowAddress = UINT64_MAX;
    // The slot of the page that runs in order are filling, -1 for none, and where it ends.
    int32_t m_nFillingSlot = -1;
    uint64_t m_nFillingEnd = 0;
    std::unique_ptr<uint8_t, ArenaRelease> m_pArena;
    std::vector<Slot> m_Slots;
    uint64_t m_nClock = 0;

    std::vector<std::vector<uint8_t>> m_Compacts;
    std::vector<int32_t> m_FreeCompacts;
    size_t m_nCompactBytes = 0;

    std::unique_ptr<uint8_t[]> m_pStaging;
    std::unique_ptr<uint8_t[]> m_pSorted;
    size_t m_nStaged = 0;
    std::vector<uint64_t> m_GroupBytes;
    std::vector<Extent> m_Extents;
    int m_nLogFd = -1;
    uint64_t m_nLogSize = 0;
    bool m_bLogFailed = false;
    uint64_t m_nFilesWritten = 0;
    mutable bool m_bValuesDiffer = false;
};

inline void CPageAssembler::CopyInto(uint8_t* mask, uint8_t* data, uint32_t offset,
                                     const uint8_t* bytes, uint32_t count) const {
    if (m_bSwap || count < 16 || count > 57 || offset / 8 + 8 > m_nMaskBytes) {
        CopyAny(mask, data, offset, bytes, count);
        return;
    }
    // A record's bytes, and the mask bits in one 64-bit word.
    uint64_t word;
    std::memcpy(&word, mask + offset / 8, sizeof word);
    uint64_t bits = ((uint64_t{1} << count) - 1) << (offset % 8);
    if constexpr (std::endian::native == std::endian::big)
        bits = __builtin_bswap64(bits);
    if ((word & bits) != 0)
        CheckRewrite(mask, data, offset, bytes, count);
    CopyRun(data + offset, bytes, count);
    word |= bits;
    std::memcpy(mask + offset / 8, &word, sizeof word);
}

inline void CPageAssembler::PutInto(Slot& slot, uint32_t offset, const uint8_t* bytes,
                                    uint32_t count) {
    slot.used = ++m_nClock;
    slot.stored += count;
    CopyInto(MaskOf(slot.bytes), DataOf(slot.bytes), offset, bytes, count);
}
