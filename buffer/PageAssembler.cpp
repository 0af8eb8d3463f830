#include "buffer/PageAssembler.h"

#include "buffer/ObjFile.h"
#include "buffer/PageTable.h"
#include "buffer/SwapFile.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Sets the bits [from, from + count) of a mask, least significant bit first.
void SetBits(uint8_t* mask, uint32_t from, uint32_t count) {
    while (count > 0 && from % 8 != 0) {
        mask[from / 8] |= static_cast<uint8_t>(1u << (from % 8));
        ++from;
        --count;
    }
    // A record's few mask bytes are set in place, a page's many by memset.
    uint8_t* at = mask + from / 8;
    uint32_t bytes = count / 8;
    if (bytes > 64) {
        std::memset(at, 0xFF, bytes);
    } else {
        const uint64_t ones = ~uint64_t{0};
        for (; bytes >= 8; bytes -= 8, at += 8)
            std::memcpy(at, &ones, 8);
        for (; bytes > 0; --bytes)
            *at++ = 0xFF;
    }
    from += count / 8 * 8;
    for (count %= 8; count > 0; --count, ++from)
        mask[from / 8] |= static_cast<uint8_t>(1u << (from % 8));
}

// Whether any of the bits [from, from + count) of a mask is set.
bool AnyBitSet(const uint8_t* mask, uint32_t from, uint32_t count) {
    const uint32_t end = from + count;
    for (; from < end && from % 8 != 0; ++from)
        if (mask[from / 8] >> (from % 8) & 1)
            return true;
    for (; from + 8 <= end; from += 8)
        if (mask[from / 8] != 0)
            return true;
    for (; from < end; ++from)
        if (mask[from / 8] >> (from % 8) & 1)
            return true;
    return false;
}

// Inlined into each processor's version below.
[[gnu::always_inline]] inline uint64_t CountBitsIn(const uint8_t* mask, uint32_t bytes) {
    uint64_t count = 0;
    uint32_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, mask + i, sizeof word);
        count += static_cast<uint64_t>(std::popcount(word));
    }
    for (; i < bytes; ++i)
        count += static_cast<uint64_t>(std::popcount(mask[i]));
    return count;
}

#if defined(__GNUC__) && defined(__x86_64__)
// A page's mask is counted each time it leaves memory: with the processor's own instruction
// where it has one, not a library call for each word.
__attribute__((target("popcnt"))) uint64_t CountBitsPopcnt(const uint8_t* mask, uint32_t bytes) {
    return CountBitsIn(mask, bytes);
}

bool HasPopcnt() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt");
}
const bool kHasPopcnt = HasPopcnt();

uint64_t CountBits(const uint8_t* mask, uint32_t bytes) {
    return kHasPopcnt ? CountBitsPopcnt(mask, bytes) : CountBitsIn(mask, bytes);
}
#else
uint64_t CountBits(const uint8_t* mask, uint32_t bytes) { return CountBitsIn(mask, bytes); }
#endif

CPageAssembler::Limits g_Limits;

} // namespace

void CPageAssembler::ArenaRelease::operator()(uint8_t* arena) const { ::munmap(arena, size); }

std::unique_ptr<uint8_t, CPageAssembler::ArenaRelease> CPageAssembler::MapMemory(size_t size) {
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return std::unique_ptr<uint8_t, ArenaRelease>(static_cast<uint8_t*>(memory),
                                                  ArenaRelease{size});
}

void CPageAssembler::SetLimits(const Limits& limits) { g_Limits = limits; }

CPageAssembler::Limits CPageAssembler::GetLimits() { return g_Limits; }

CPageAssembler::CPageAssembler(CObjFile& buffer, PageTable& table, uint16_t fill, bool swapPairs,
                               uint32_t firstPage, uint32_t lastPage)
    : m_Buffer(buffer), m_Table(table), m_nHalf(buffer.GetHalfSize()),
      m_nMaskBytes(buffer.GetHalfSize() / 8), m_nLastPage(buffer.GetLastPage()),
      m_nShift(std::has_single_bit(m_nHalf) ? std::countr_zero(m_nHalf) : -1),
      m_Fill{static_cast<uint8_t>(fill >> 8), static_cast<uint8_t>(fill)}, m_bSwap(swapPairs),
      m_Limits(g_Limits),
      m_nStagingSize(std::max<size_t>(m_Limits.stagingSize, 4 * sizeof(Fragment))),
      // A fragment never takes more than half the staging buffer.
      m_nLongestStaged(
          std::min(static_cast<uint32_t>(m_nStagingSize / 2 - sizeof(Fragment)), kLongestFragment)),
      m_nFirstProduced(firstPage), m_nLastProduced(std::min(lastPage, m_nLastPage)),
      m_GroupBytes(m_nLastPage / kPagesPerGroup + 1, 0) {
    const size_t pages = size_t{m_nLastPage} + 1;
    m_pPageState = MapMemory(pages * (3 + 2 * sizeof(int32_t)));
    m_SlotOf = reinterpret_cast<int32_t*>(m_pPageState.get());
    m_CompactOf = m_SlotOf + pages;
    m_Status = reinterpret_cast<uint8_t*>(m_CompactOf + pages);
    m_Logged = m_Status + pages;
    m_QueuedOf = m_Logged + pages;
    static_assert(UNTOUCHED == 0, "a page's status starts zero");
    auto keep = [&](uint32_t page) {
        if (page <= m_nLastPage && m_Status[page] != KEPT) {
            m_Status[page] = KEPT;
            ++m_nKept;
        }
    };
    for (uint8_t state : {PAGE_BLANK, PAGE_SWAPPED, PAGE_HELD})
        ForEachPageIn(m_Table, state, keep);
    for (uint32_t page = 0; page < std::min<size_t>(m_nFirstProduced, pages); ++page)
        keep(page);
    for (uint64_t page = uint64_t{m_nLastProduced} + 1; page < pages; ++page)
        keep(static_cast<uint32_t>(page));
}

CPageAssembler::~CPageAssembler() {
    if (m_nLogFd >= 0) {
        ::close(m_nLogFd);
        ::unlink(GetLogPath(m_Buffer).c_str());
    }
}

std::string CPageAssembler::GetLogPath(const CObjFile& buffer) {
    return GetTempFolder() + Format("kv%02x.log", buffer.GetFileSlot());
}

// ---- Storing ---------------------------------------------------------------------------------

inline void CPageAssembler::Put(uint32_t page, uint32_t offset, const uint8_t* bytes,
                                uint32_t count) {
    // Mostly the page is open: a waiting run's lines were fetched while it waited.
    if (m_Status[page] == OPEN) {
        PutInto(m_Slots[m_SlotOf[page]], offset, bytes, count);
        return;
    }
    PutAny(page, offset, bytes, count);
}

inline void CPageAssembler::Stage(uint32_t page, uint32_t offset, const uint8_t* bytes,
                                  uint32_t count) {
    const Fragment head = Fragment::Of(page, offset, count);
    std::memcpy(m_pStaging.get() + m_nStaged, &head, sizeof head);
    CopyRun(m_pStaging.get() + m_nStaged + sizeof head, bytes, count);
    m_nStaged += sizeof head + count;
    // Each group's share of the staging buffer, for the flush to sort it in one pass.
    m_GroupBytes[page / kPagesPerGroup] += sizeof head + count;
}

inline void CPageAssembler::Log(uint32_t page, uint32_t offset, const uint8_t* bytes,
                                uint32_t count) {
    // A record's run mostly goes into the staging buffer as it is.
    if (m_pStaging && !m_bLogFailed && count - 1 < m_nLongestStaged &&
        m_nStaged + sizeof(Fragment) + count <= m_nStagingSize) {
        Stage(page, offset, bytes, count);
        m_Logged[page] = 1;
        return;
    }
    LogAny(page, offset, bytes, count);
}

inline void CPageAssembler::Defer(uint32_t page, uint32_t offset, const uint8_t* bytes,
                                  uint32_t count) {
    Touch(page);
    if ((m_Status[page] == LOGGED || m_Status[page] == ON_DISK) && m_QueuedOf[page] == 0) {
        // Bytes for the log have no line to wait for; with none of the page's own waiting,
        // they keep their order going there at once.
        Log(page, offset, bytes, count);
        return;
    }
    if (m_nQueued == kQueueLength)
        PutOldest();
    Pending& next = m_Queue[(m_nQueueHead + m_nQueued) % kQueueLength];
    next.page = page;
    next.offset = offset;
    next.count = count;
    CopyRun(next.bytes, bytes, count);
    ++m_nQueued;
    ++m_QueuedOf[page];
    if (m_Status[page] == OPEN) {
        const uint8_t* image = m_Slots[m_SlotOf[page]].bytes;
        __builtin_prefetch(image + offset / 8, 1);
        __builtin_prefetch(image + m_nMaskBytes + offset, 1);
        __builtin_prefetch(image + m_nMaskBytes + offset + count - 1, 1);
    }
}

void CPageAssembler::StoreAny(uint64_t address, const uint8_t* bytes, uint64_t count) {
    m_nFillingSlot = -1;
    // A record out of order wholly in one page, the bulk of a shuffled file, is deferred as
    // Queue would, without going through it.
    if (m_nShift >= 0 && count - 1 < kQueuedBytes && address != m_nFollowAddress) {
        const uint64_t page = address >> m_nShift;
        const auto offset = static_cast<uint32_t>(address & (m_nHalf - 1));
        if (page <= m_nLastPage && count <= m_nHalf - offset) {
            m_nFollowAddress = address + count;
            Defer(static_cast<uint32_t>(page), offset, bytes, static_cast<uint32_t>(count));
            return;
        }
    }
    while (count > 0) {
        uint64_t page = m_nShift >= 0 ? address >> m_nShift : address / m_nHalf;
        if (page > m_nLastPage)
            return;
        uint32_t offset = static_cast<uint32_t>(address - page * m_nHalf);
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, m_nHalf - offset));
        Queue(static_cast<uint32_t>(page), offset, bytes, n);
        address += n;
        bytes += n;
        count -= n;
    }
}

void CPageAssembler::Queue(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count) {
    // Records in any order land all over the pages in memory, and each would wait for its
    // line: a few dozen wait in a queue while their lines are fetched, then go in order. A run
    // that carries on where the last one ended finds its lines coming already and goes
    // straight in, after those waiting.
    Touch(page);
    const uint64_t start = uint64_t{page} * m_nHalf + offset;
    const bool follows = start == m_nFollowAddress;
    m_nFollowAddress = start + count;
    // The page being filled is this run's page or none: a run that crosses into a page kept
    // compact, or one whose slot the run's page took, must not leave the old page named.
    m_nFillingSlot = -1;
    if (follows || count > kQueuedBytes) {
        Drain();
        Put(page, offset, bytes, count);
        if (follows && m_Status[page] == OPEN) {
            // The runs after it may go straight in while they carry on in this page.
            m_nFillingSlot = m_SlotOf[page];
            m_nFillingEnd = uint64_t{page + 1} * m_nHalf;
        }
        return;
    }
    Defer(page, offset, bytes, count);
}

void CPageAssembler::PutOldest() {
    Pending& oldest = m_Queue[m_nQueueHead];
    m_nQueueHead = (m_nQueueHead + 1) % kQueueLength;
    --m_nQueued;
    --m_QueuedOf[oldest.page];
    Put(oldest.page, oldest.offset, oldest.bytes, oldest.count);
}

void CPageAssembler::Drain() {
    while (m_nQueued > 0)
        PutOldest();
}

void CPageAssembler::PutAny(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count) {
    switch (m_Status[page]) {
    case UNTOUCHED:
    case COMPACT:
        if (AddCompact(page, offset, bytes, count)) {
            m_Status[page] = COMPACT;
            return;
        }
        if (Slot* slot = OpenPage(page)) {
            PutInto(*slot, offset, bytes, count);
            return;
        }
        // Every page in memory is still being gathered: this one is gathered in the log.
        LogCompact(page);
        Log(page, offset, bytes, count);
        m_Status[page] = m_bLogFailed ? FAILED : LOGGED;
        return;
    case ON_DISK:
    case LOGGED: Log(page, offset, bytes, count); return;
    default: return;
    }
}

void CPageAssembler::CheckRewrite(const uint8_t* mask, const uint8_t* data, uint32_t offset,
                                  const uint8_t* bytes, uint32_t count) const {
    // Swapped in pairs, the bytes land within the pairs their offsets touch.
    const uint32_t from = m_bSwap ? offset & ~1u : offset;
    const uint32_t to = m_bSwap ? std::min((offset + count + 1) & ~1u, m_nHalf) : offset + count;
    if (m_bValuesDiffer || !AnyBitSet(mask, from, to - from))
        return;
    for (uint32_t i = 0; i < count && !m_bValuesDiffer; ++i) {
        const uint32_t k = m_bSwap ? (offset + i) ^ 1u : offset + i;
        if ((mask[k / 8] >> (k % 8) & 1) && data[k] != bytes[i])
            m_bValuesDiffer = true;
    }
}

void CPageAssembler::CheckCompactRuns(const std::vector<uint8_t>& runs) const {
    struct Run {
        uint32_t offset;
        uint32_t count;
        const uint8_t* bytes;
    };
    std::vector<Run> all;
    ForEachRun(runs, [&](uint32_t offset, const uint8_t* bytes, uint32_t count) {
        all.push_back({offset, count, bytes});
    });
    std::sort(all.begin(), all.end(),
              [](const Run& a, const Run& b) { return a.offset < b.offset; });
    for (size_t i = 0; i < all.size() && !m_bValuesDiffer; ++i)
        for (size_t j = i + 1; j < all.size() && all[j].offset < all[i].offset + all[i].count;
             ++j) {
            const uint32_t end =
                std::min(all[i].offset + all[i].count, all[j].offset + all[j].count);
            for (uint32_t k = all[j].offset; k < end; ++k)
                if (all[i].bytes[k - all[i].offset] != all[j].bytes[k - all[j].offset])
                    m_bValuesDiffer = true;
        }
}

void CPageAssembler::CopyAny(uint8_t* mask, uint8_t* data, uint32_t offset, const uint8_t* bytes,
                             uint32_t count) const {
    CheckRewrite(mask, data, offset, bytes, count);
    if (!m_bSwap) {
        std::memcpy(data + offset, bytes, count);
        SetBits(mask, offset, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t k = (offset + i) ^ 1u;
        data[k] = bytes[i];
        mask[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    }
}

void CPageAssembler::StartImage(uint8_t* mask, uint8_t* data) const {
    std::memset(mask, 0, m_nMaskBytes);
    if (m_Fill[0] == m_Fill[1]) {
        std::memset(data, m_Fill[0], m_nHalf);
        return;
    }
    for (uint32_t k = 0; k < m_nHalf; ++k)
        data[k] = m_Fill[k & 1];
}

void CPageAssembler::Settle(uint8_t* image) const {
    const uint8_t* mask = MaskOf(image);
    uint8_t* data = DataOf(image);
    auto fillOne = [&](uint32_t k) { data[k] = m_Fill[k & 1]; };
    uint32_t i = 0;
    for (; i + 8 <= m_nMaskBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, mask + i, sizeof word);
        if (word == ~uint64_t{0})
            continue;
        const uint32_t first = i * 8;
        if (word == 0 && m_Fill[0] == m_Fill[1]) {
            std::memset(data + first, m_Fill[0], 64);
            continue;
        }
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        for (uint64_t holes = ~word; holes != 0; holes &= holes - 1)
            fillOne(first + static_cast<uint32_t>(std::countr_zero(holes)));
    }
    for (uint32_t k = i * 8; k < m_nHalf; ++k)
        if ((mask[k / 8] >> (k % 8) & 1) == 0)
            fillOne(k);
}

// ---- Compact pages ---------------------------------------------------------------------------

bool CPageAssembler::AddCompact(uint32_t page, uint32_t offset, const uint8_t* bytes,
                                uint32_t count) {
    int32_t index = m_CompactOf[page] - 1;
    const size_t need = sizeof(Fragment) + count;
    const size_t size = index >= 0 ? m_Compacts[index].size() : 0;
    const size_t capacity = index >= 0 ? m_Compacts[index].capacity() : 0;
    if (size + need > m_Limits.compactLimit || count > kLongestFragment)
        return false;
    // Memory is counted as allocated, so the budget holds whatever the pages' sizes.
    const size_t grown =
        size + need <= capacity ? capacity : std::max<size_t>({2 * capacity, size + need, 64});
    if (m_nCompactBytes + (grown - capacity) > m_Limits.compactBudget)
        return false;
    if (index < 0) {
        if (!m_FreeCompacts.empty()) {
            index = m_FreeCompacts.back();
            m_FreeCompacts.pop_back();
        } else {
            index = static_cast<int32_t>(m_Compacts.size());
            m_Compacts.emplace_back();
        }
        m_CompactOf[page] = index + 1;
    }
    std::vector<uint8_t>& runs = m_Compacts[index];
    runs.reserve(grown);
    m_nCompactBytes += runs.capacity() - capacity;
    const Fragment head = Fragment::Of(page, offset, count);
    const auto* raw = reinterpret_cast<const uint8_t*>(&head);
    runs.insert(runs.end(), raw, raw + sizeof head);
    runs.insert(runs.end(), bytes, bytes + count);
    return true;
}

template <typename Take>
void CPageAssembler::ForEachRun(const std::vector<uint8_t>& runs, Take take) {
    for (size_t at = 0; at + sizeof(Fragment) <= runs.size();) {
        Fragment head;
        std::memcpy(&head, runs.data() + at, sizeof head);
        take(head.offset, runs.data() + at + sizeof head, head.Count());
        at += sizeof head + head.Count();
    }
}

uint64_t CPageAssembler::Replay(const std::vector<uint8_t>& runs, uint8_t* mask,
                                uint8_t* data) const {
    uint64_t stored = 0;
    ForEachRun(runs, [&](uint32_t offset, const uint8_t* bytes, uint32_t count) {
        CopyInto(mask, data, offset, bytes, count);
        stored += count;
    });
    return stored;
}

void CPageAssembler::LogCompact(uint32_t page) {
    if (m_Status[page] != COMPACT)
        return;
    ForEachRun(m_Compacts[m_CompactOf[page] - 1],
               [&](uint32_t offset, const uint8_t* bytes, uint32_t count) {
                   Log(page, offset, bytes, count);
               });
    DropCompact(page);
}

void CPageAssembler::DropCompact(uint32_t page) {
    const int32_t index = m_CompactOf[page] - 1;
    if (index < 0)
        return;
    m_nCompactBytes -= m_Compacts[index].capacity();
    std::vector<uint8_t>().swap(m_Compacts[index]);
    m_FreeCompacts.push_back(index);
    m_CompactOf[page] = 0;
}

// ---- Whole pages -----------------------------------------------------------------------------

CPageAssembler::Slot* CPageAssembler::OpenPage(uint32_t page) {
    int32_t index = -1;
    const uint32_t slots = std::max<uint32_t>(m_Limits.pagesInMemory, 1);
    const bool fresh = m_Slots.size() < slots;
    if (fresh) {
        if (!m_pArena) {
            // Huge pages where the system gives them: records in any order land all over
            // the pages, and with small pages nearly every one would miss the TLB.
            const size_t size = size_t{slots} * (m_nMaskBytes + m_nHalf);
            m_pArena = MapMemory(size);
            ::madvise(m_pArena.get(), size, MADV_HUGEPAGE);
        }
        m_Slots.push_back(
            Slot{m_pArena.get() + m_Slots.size() * size_t{m_nMaskBytes + m_nHalf}, 0, 0, 0});
        index = static_cast<int32_t>(m_Slots.size() - 1);
    } else {
        index = LeavingSlot();
        if (index < 0)
            return nullptr;
        Evict(m_Slots[index]);
    }
    Slot& slot = m_Slots[index];
    uint8_t* image = slot.bytes;
    // Only the mask starts clear: the undefined bytes get the fill when the page is complete
    // (Settle), and most pages end with none. A slot not used before is clear already.
    if (!fresh)
        std::memset(MaskOf(image), 0, m_nMaskBytes);
    slot.stored = 0;
    if (m_Status[page] == COMPACT) {
        slot.stored = Replay(m_Compacts[m_CompactOf[page] - 1], MaskOf(image), DataOf(image));
        DropCompact(page);
    }
    slot.page = page;
    slot.used = ++m_nClock;
    m_Status[page] = OPEN;
    m_SlotOf[page] = index;
    return &slot;
}

int32_t CPageAssembler::LeavingSlot() {
    // The page used least recently among those at least half full leaves: in a file of ordered
    // records it is complete. A page mostly empty is still being gathered from all over the
    // source (records shuffled): it stays, and when every page in memory is such a one, the
    // page asking for room is gathered in the log, so that no page is written twice. The
    // bytes stored count overwritten ones twice: a page that looks half full is counted
    // exactly before it leaves.
    for (;;) {
        int32_t oldest = -1;
        for (size_t i = 0; i < m_Slots.size(); ++i) {
            const Slot& slot = m_Slots[i];
            if (slot.stored * 2 >= m_nHalf && (oldest < 0 || slot.used < m_Slots[oldest].used))
                oldest = static_cast<int32_t>(i);
        }
        // Without a log every page that leaves goes to its swap file.
        if (oldest < 0 && m_bLogFailed)
            oldest = static_cast<int32_t>(
                std::min_element(m_Slots.begin(), m_Slots.end(),
                                 [](auto& a, auto& b) { return a.used < b.used; }) -
                m_Slots.begin());
        if (oldest < 0 || m_bLogFailed)
            return oldest;
        Slot& slot = m_Slots[oldest];
        slot.stored = CountBits(MaskOf(slot.bytes), m_nMaskBytes);
        if (slot.stored * 2 >= m_nHalf)
            return oldest;
    }
}

void CPageAssembler::Evict(Slot& slot) {
    Settle(slot.bytes);
    m_Status[slot.page] = WritePage(slot.page, slot.bytes) ? ON_DISK : FAILED;
    m_SlotOf[slot.page] = -1;
}

bool CPageAssembler::WritePage(uint32_t page, const uint8_t* image) {
    if (!CSwapFile::Write(m_Buffer.GetSwapFilePath(page), image, m_nMaskBytes, image + m_nMaskBytes,
                          m_nHalf))
        return false;
    ++m_nFilesWritten;
    return true;
}

bool CPageAssembler::ReadPage(uint32_t page, uint8_t* image) {
    return CSwapFile::Read(m_Buffer.GetSwapFilePath(page), image, m_nMaskBytes,
                           image + m_nMaskBytes, m_nHalf) == CSwapFile::READ_WHOLE;
}

// ---- The log ---------------------------------------------------------------------------------

void CPageAssembler::LogAny(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count) {
    if (m_bLogFailed) {
        m_Status[page] = FAILED;
        return;
    }
    if (!m_pStaging) {
        m_pStaging = std::make_unique<uint8_t[]>(m_nStagingSize);
        m_pSorted = std::make_unique<uint8_t[]>(m_nStagingSize);
    }
    while (count > 0) {
        const uint32_t n = std::min(count, m_nLongestStaged);
        if (m_nStaged + sizeof(Fragment) + n > m_nStagingSize)
            FlushStaging();
        Stage(page, offset, bytes, n);
        offset += n;
        bytes += n;
        count -= n;
    }
    m_Logged[page] = 1;
}

void CPageAssembler::FlushStaging() {
    if (m_nStaged == 0)
        return;
    if (m_nLogFd < 0 && !m_bLogFailed) {
        // A file left by an earlier buffer of this slot goes first: a new file is never
        // truncated, so ext4 does not push it to the disk when it is closed.
        const std::string path = GetLogPath(m_Buffer);
        ::unlink(path.c_str());
        m_nLogFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        m_bLogFailed = m_nLogFd < 0;
    }
    // The fragments are sorted by group, each group's in the order they came, and written in
    // one piece; each group's part is one extent of the log.
    const uint8_t* staged = m_pStaging.get();
    auto groupAt = [&](size_t at) {
        Fragment head;
        std::memcpy(&head, staged + at, sizeof head);
        return std::pair<uint32_t, size_t>(head.page / kPagesPerGroup, sizeof head + head.Count());
    };
    uint64_t place = 0;
    for (uint32_t group = 0; group < m_GroupBytes.size(); ++group) {
        const uint64_t bytes = m_GroupBytes[group];
        if (bytes == 0)
            continue;
        m_Extents.push_back({group, static_cast<uint32_t>(bytes), m_nLogSize + place});
        m_GroupBytes[group] = place;
        place += bytes;
    }
    for (size_t at = 0; at < m_nStaged;) {
        auto [group, size] = groupAt(at);
        CopyRun(m_pSorted.get() + m_GroupBytes[group], staged + at, static_cast<uint32_t>(size));
        m_GroupBytes[group] += size;
        at += size;
    }
    std::fill(m_GroupBytes.begin(), m_GroupBytes.end(), 0);
    if (!m_bLogFailed && !WriteAll(m_nLogFd, m_pSorted.get(), m_nStaged))
        m_bLogFailed = true;
    m_nLogSize += m_nStaged;
    m_nStaged = 0;
}

void CPageAssembler::MergeGroup(uint32_t group, const std::vector<Extent>& extents, size_t from,
                                size_t to, std::vector<uint8_t*>& images) {
    const uint32_t first = group * kPagesPerGroup;
    const uint32_t last = std::min(first + kPagesPerGroup - 1, m_nLastPage);
    auto merging = [&](uint32_t page) {
        return m_Logged[page] && (m_Status[page] == ON_DISK || m_Status[page] == LOGGED);
    };
    for (uint32_t page = first; page <= last; ++page) {
        if (!merging(page))
            continue;
        uint8_t* image = images[page - first];
        // A page gathered wholly in the log gets its fill when its fragments are in (Settle).
        if (m_Status[page] == LOGGED)
            std::memset(MaskOf(image), 0, m_nMaskBytes);
        else if (!ReadPage(page, image))
            m_Status[page] = FAILED;
    }
    // The image of each page of the group that takes its fragments, null for the others.
    std::array<uint8_t*, kPagesPerGroup> targets{};
    for (uint32_t page = first; page <= last; ++page)
        if (merging(page))
            targets[page - first] = images[page - first];
    bool ok = true;
    uint8_t* buffer = m_pStaging.get();
    for (size_t e = from; ok && e < to; ++e) {
        const Extent& extent = extents[e];
        ssize_t n;
        do
            n = ::pread(m_nLogFd, buffer, extent.size, static_cast<off_t>(extent.at));
        while (n < 0 && errno == EINTR);
        ok = n == static_cast<ssize_t>(extent.size);
        for (size_t at = 0; ok && at + sizeof(Fragment) <= extent.size;) {
            Fragment head;
            std::memcpy(&head, buffer + at, sizeof head);
            const uint32_t index = uint32_t{head.page} - first;
            const uint32_t count = head.Count();
            // A piece read back otherwise than it was written fails its pages.
            ok = index < kPagesPerGroup && head.offset + count <= m_nHalf &&
                 at + sizeof head + count <= extent.size;
            if (ok && targets[index] != nullptr)
                CopyInto(MaskOf(targets[index]), DataOf(targets[index]), head.offset,
                         buffer + at + sizeof head, count);
            at += sizeof head + count;
        }
    }
    for (uint32_t page = first; page <= last; ++page) {
        if (!merging(page))
            continue;
        Settle(images[page - first]);
        m_Status[page] = ok && WritePage(page, images[page - first]) ? ON_DISK : FAILED;
    }
}

void CPageAssembler::Finish() {
    Drain();
    m_nFillingSlot = -1;
    FlushStaging();
    if (m_bLogFailed) {
        for (uint32_t page = m_nLowestTouched; page <= m_nHighestTouched; ++page)
            if (m_Logged[page])
                m_Status[page] = FAILED;
    } else if (!m_Extents.empty()) {
        m_pSorted.reset();
        // Pages still in memory stay there: the merge has images of its own.
        std::vector<std::unique_ptr<uint8_t[]>> owned;
        std::vector<uint8_t*> images;
        for (uint32_t i = 0; i < kPagesPerGroup; ++i) {
            owned.push_back(std::make_unique<uint8_t[]>(m_nMaskBytes + m_nHalf));
            images.push_back(owned.back().get());
        }
        // Each group's extents in the order they were written, which is the order of the log.
        std::sort(m_Extents.begin(), m_Extents.end(), [](const Extent& a, const Extent& b) {
            return a.group != b.group ? a.group < b.group : a.at < b.at;
        });
        for (size_t from = 0; from < m_Extents.size();) {
            size_t to = from;
            while (to < m_Extents.size() && m_Extents[to].group == m_Extents[from].group)
                ++to;
            MergeGroup(m_Extents[from].group, m_Extents, from, to, images);
            from = to;
        }
    }
    if (m_nLogFd >= 0) {
        ::close(m_nLogFd);
        m_nLogFd = -1;
        ::unlink(GetLogPath(m_Buffer).c_str());
    }
    m_pStaging.reset();
    m_pSorted.reset();
    std::vector<Extent>().swap(m_Extents);
    // Pages asked for that no run reached are blank, unless the table had them already.
    auto blank = [&](uint32_t from, uint32_t to) {
        from = std::max(from, m_nFirstProduced);
        to = static_cast<uint32_t>(std::min<uint64_t>(to, uint64_t{m_nLastProduced} + 1));
        if (from >= to)
            return;
        if (m_nKept == 0) {
            std::fill(m_Table.begin() + from, m_Table.begin() + to, PAGE_BLANK);
            return;
        }
        for (uint32_t page = from; page < to; ++page)
            if (m_Table[page] == PAGE_NOT_LOADED)
                m_Table[page] = PAGE_BLANK;
    };
    if (m_nLowestTouched > m_nHighestTouched) {
        blank(0, m_nLastPage + 1);
    } else {
        blank(0, m_nLowestTouched);
        blank(m_nHighestTouched + 1, m_nLastPage + 1);
    }
    for (uint32_t page = m_nLowestTouched; page <= m_nHighestTouched; ++page) {
        switch (m_Status[page]) {
        case UNTOUCHED: m_Table[page] = PAGE_BLANK; break;
        case OPEN:
            Settle(m_Slots[m_SlotOf[page]].bytes);
            m_Table[page] = PAGE_HELD;
            break;
        case COMPACT:
            // A compact page's runs meet only when it is copied out: they are compared here.
            CheckCompactRuns(m_Compacts[m_CompactOf[page] - 1]);
            m_Table[page] = PAGE_HELD;
            break;
        case ON_DISK: m_Table[page] = PAGE_SWAPPED; break;
        case LOGGED:
        case FAILED:
            ::unlink(m_Buffer.GetSwapFilePath(page).c_str());
            m_Status[page] = FAILED;
            m_Table[page] = PAGE_NOT_LOADED;
            break;
        default: break;
        }
    }
}

// ---- Held pages ------------------------------------------------------------------------------

bool CPageAssembler::Holds(uint32_t page) const {
    return page <= m_nLastPage && (m_Status[page] == OPEN || m_Status[page] == COMPACT);
}

uint32_t CPageAssembler::GetHeldCount() const {
    if (m_nLowestTouched > m_nHighestTouched)
        return 0;
    return static_cast<uint32_t>(
        std::count_if(m_Status + m_nLowestTouched, m_Status + m_nHighestTouched + 1,
                      [](uint8_t s) { return s == OPEN || s == COMPACT; }));
}

void CPageAssembler::CopyOut(uint32_t page, uint8_t* mask, uint8_t* data) const {
    if (m_Status[page] == OPEN) {
        const uint8_t* image = m_Slots[m_SlotOf[page]].bytes;
        std::memcpy(mask, image, m_nMaskBytes);
        std::memcpy(data, image + m_nMaskBytes, m_nHalf);
        return;
    }
    StartImage(mask, data);
    if (m_Status[page] == COMPACT)
        Replay(m_Compacts[m_CompactOf[page] - 1], mask, data);
}

bool CPageAssembler::TakeBack(uint32_t page, const uint8_t* mask, const uint8_t* data) {
    if (m_Status[page] != OPEN) {
        Release(page);
        return false;
    }
    uint8_t* image = m_Slots[m_SlotOf[page]].bytes;
    std::memcpy(image, mask, m_nMaskBytes);
    std::memcpy(image + m_nMaskBytes, data, m_nHalf);
    return true;
}

void CPageAssembler::Release(uint32_t page) {
    if (page > m_nLastPage)
        return;
    if (m_Status[page] == OPEN) {
        Slot& slot = m_Slots[m_SlotOf[page]];
        slot.page = CObjFile::kNoPage;
        slot.used = 0;
        m_SlotOf[page] = -1;
    } else if (m_Status[page] == COMPACT) {
        DropCompact(page);
    }
    if (m_Status[page] == OPEN || m_Status[page] == COMPACT)
        m_Status[page] = UNTOUCHED;
}
