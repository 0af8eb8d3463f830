#pragma once
// Builds every page of a buffer in one pass over its source, whatever the order of the
// source's records, in bounded memory and in time linear in the data.
//
// A page is first assembled in memory. When too many pages are open, the one used least
// recently goes to its swap file; bytes that arrive later for a page already on disk are
// appended, with their place, to the log of its group of pages, and each log is merged into
// its pages' swap files when the pass ends. So every data byte is written to disk at most
// twice, and no page is read back more than once, however the records are shuffled.
//
// The pages come out as the page store would have swapped them: undefined bytes hold the
// fill word high byte first, and with the byte-order swap each byte pair is already
// exchanged. Pages that hold no defined byte cost nothing and become blank.

#include "buffer/ObjFileTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CObjFile;

class CPageAssembler {
public:
    using PageTable = std::array<uint8_t, 65536>;

    // Pages at most held in memory at once (a page is a half and its mask).
    static constexpr uint32_t kPagesInMemory = 256;
    // Bytes of late fragments gathered before they are appended to the logs.
    static constexpr size_t kStagingSize = 2u << 20;
    // Pages whose late fragments share one log.
    static constexpr uint32_t kPagesPerLog = 16;

    // Only pages not loaded in table are produced; the others keep their state. fill is the
    // fill word; swapPairs exchanges every byte pair as the byte-order step would.
    CPageAssembler(CObjFile& buffer, PageTable& table, uint16_t fill, bool swapPairs);
    // Removes any log still on disk.
    ~CPageAssembler();
    CPageAssembler(const CPageAssembler&) = delete;
    CPageAssembler& operator=(const CPageAssembler&) = delete;

    // count bytes at consecutive buffer addresses from address, each defined; bytes past the
    // last page are dropped.
    void Store(uint64_t address, const uint8_t* bytes, uint64_t count);
    // Writes every page to its swap file and sets the table: pages holding data swapped,
    // pages without data blank. A page whose file could not be written stays not loaded, so
    // that it is produced again from the source when it is needed.
    void Finish();

    uint64_t GetFilesWritten() const { return m_nFilesWritten; }

private:
    enum Status : uint8_t {
        UNTOUCHED, // nothing stored yet
        OPEN,      // assembled in memory
        ON_DISK,   // in its swap file; later bytes go to its log
        FAILED,    // its file could not be written: produced again later
        KEPT,      // not to be produced: the table had it already
    };
    struct Slot {
        std::unique_ptr<uint8_t[]> bytes; // mask, then data: the swap file's layout
        uint32_t page = 0;
        uint64_t used = 0;
    };
    struct Fragment {
        uint32_t page;
        uint32_t offset;
        uint32_t count;
    };

    void Put(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    // Copies bytes into a page image (mask, then data) at offset.
    void CopyInto(uint8_t* image, uint32_t offset, const uint8_t* bytes, uint32_t count) const;
    Slot& OpenPage(uint32_t page);
    void StartImage(uint8_t* image) const;
    bool WritePage(uint32_t page, const uint8_t* image);
    bool ReadPage(uint32_t page, uint8_t* image);
    void Log(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count);
    void FlushStaging();
    // Merges a group's log into the swap files of its pages.
    void MergeLog(uint32_t group, std::vector<uint8_t*>& images);
    void FailGroup(uint32_t group);
    std::string LogPath(uint32_t group) const;

    CObjFile& m_Buffer;
    PageTable& m_Table;
    const uint32_t m_nHalf;
    const uint32_t m_nMaskBytes;
    const uint32_t m_nLastPage;
    const int m_nShift; // -1 when the half is not a power of two
    const uint8_t m_Fill[2];
    const bool m_bSwap;

    std::vector<uint8_t> m_Status;
    std::vector<int32_t> m_SlotOf;
    std::vector<uint8_t> m_Logged; // the page has fragments in its group's log
    std::vector<Slot> m_Slots;
    uint64_t m_nClock = 0;
    int32_t m_nLastSlot = -1;

    std::unique_ptr<uint8_t[]> m_pStaging;
    size_t m_nStaged = 0;
    std::vector<uint8_t> m_GroupHasLog;
    std::vector<uint8_t> m_GroupFailed;
    uint64_t m_nFilesWritten = 0;
};
