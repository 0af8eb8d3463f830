#include "buffer/PageAssembler.h"

#include "buffer/ObjFile.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Sets the bits [from, from + count) of a mask, least significant bit first.
void SetBits(uint8_t* mask, uint32_t from, uint32_t count) {
    while (count > 0 && from % 8 != 0) {
        mask[from / 8] |= static_cast<uint8_t>(1u << (from % 8));
        ++from;
        --count;
    }
    std::memset(mask + from / 8, 0xFF, count / 8);
    from += count / 8 * 8;
    for (count %= 8; count > 0; --count, ++from)
        mask[from / 8] |= static_cast<uint8_t>(1u << (from % 8));
}

size_t ReadFull(int fd, uint8_t* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

} // namespace

CPageAssembler::CPageAssembler(CObjFile& buffer, PageTable& table, uint16_t fill, bool swapPairs)
    : m_Buffer(buffer), m_Table(table), m_nHalf(buffer.GetHalfSize()),
      m_nMaskBytes(buffer.GetHalfSize() / 8), m_nLastPage(buffer.GetLastPage()),
      m_nShift(std::has_single_bit(m_nHalf) ? std::countr_zero(m_nHalf) : -1),
      m_Fill{static_cast<uint8_t>(fill >> 8), static_cast<uint8_t>(fill)}, m_bSwap(swapPairs),
      m_Status(m_nLastPage + 1, UNTOUCHED), m_SlotOf(m_nLastPage + 1, -1),
      m_Logged(m_nLastPage + 1, 0), m_GroupHasLog(m_nLastPage / kPagesPerLog + 1, 0),
      m_GroupFailed(m_nLastPage / kPagesPerLog + 1, 0) {
    for (uint32_t page = 0; page <= m_nLastPage; ++page)
        if (m_Table[page] != PAGE_NOT_LOADED)
            m_Status[page] = KEPT;
}

CPageAssembler::~CPageAssembler() {
    for (uint32_t group = 0; group < m_GroupHasLog.size(); ++group)
        if (m_GroupHasLog[group])
            ::unlink(LogPath(group).c_str());
}

std::string CPageAssembler::LogPath(uint32_t group) const {
    return GetTempFolder() + Format("kv%02x%04x.log", m_Buffer.GetFileSlot(), group);
}

// ---- Storing ---------------------------------------------------------------------------------

void CPageAssembler::Store(uint64_t address, const uint8_t* bytes, uint64_t count) {
    while (count > 0) {
        uint64_t page = m_nShift >= 0 ? address >> m_nShift : address / m_nHalf;
        if (page > m_nLastPage)
            return;
        uint32_t offset = static_cast<uint32_t>(address - page * m_nHalf);
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(count, m_nHalf - offset));
        Put(static_cast<uint32_t>(page), offset, bytes, n);
        address += n;
        bytes += n;
        count -= n;
    }
}

void CPageAssembler::Put(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count) {
    switch (m_Status[page]) {
    case OPEN: {
        // Runs of records mostly stay in one page: its slot is found without a search.
        Slot& slot = m_nLastSlot >= 0 && m_Slots[m_nLastSlot].page == page
                         ? m_Slots[m_nLastSlot]
                         : m_Slots[m_SlotOf[page]];
        slot.used = ++m_nClock;
        CopyInto(slot.bytes.get(), offset, bytes, count);
        return;
    }
    case UNTOUCHED: CopyInto(OpenPage(page).bytes.get(), offset, bytes, count); return;
    case ON_DISK: Log(page, offset, bytes, count); return;
    default: return;
    }
}

void CPageAssembler::CopyInto(uint8_t* image, uint32_t offset, const uint8_t* bytes,
                              uint32_t count) const {
    uint8_t* mask = image;
    uint8_t* data = image + m_nMaskBytes;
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

void CPageAssembler::StartImage(uint8_t* image) const {
    std::memset(image, 0, m_nMaskBytes);
    uint8_t* data = image + m_nMaskBytes;
    if (m_Fill[0] == m_Fill[1]) {
        std::memset(data, m_Fill[0], m_nHalf);
        return;
    }
    for (uint32_t k = 0; k < m_nHalf; ++k)
        data[k] = m_Fill[k & 1];
}

CPageAssembler::Slot& CPageAssembler::OpenPage(uint32_t page) {
    int32_t index = -1;
    if (m_Slots.size() < kPagesInMemory) {
        m_Slots.push_back(Slot{std::make_unique<uint8_t[]>(m_nMaskBytes + m_nHalf), 0, 0});
        index = static_cast<int32_t>(m_Slots.size() - 1);
    } else {
        // The page used least recently leaves; in a file of ordered records it is complete.
        auto oldest = std::min_element(m_Slots.begin(), m_Slots.end(),
                                       [](auto& a, auto& b) { return a.used < b.used; });
        index = static_cast<int32_t>(oldest - m_Slots.begin());
        uint32_t leaving = oldest->page;
        m_Status[leaving] = WritePage(leaving, oldest->bytes.get()) ? ON_DISK : FAILED;
        m_SlotOf[leaving] = -1;
    }
    Slot& slot = m_Slots[index];
    StartImage(slot.bytes.get());
    slot.page = page;
    slot.used = ++m_nClock;
    m_Status[page] = OPEN;
    m_SlotOf[page] = index;
    m_nLastSlot = index;
    return slot;
}

// ---- Swap files ------------------------------------------------------------------------------

bool CPageAssembler::WritePage(uint32_t page, const uint8_t* image) {
    const std::string path = m_Buffer.GetSwapFilePath(page);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const uint8_t reserved[CObjFile::kSwapReserved] = {};
    bool ok = fd >= 0 && WriteAll(fd, reserved, sizeof reserved) &&
              WriteAll(fd, image, m_nMaskBytes + m_nHalf);
    if (fd >= 0 && ::close(fd) != 0)
        ok = false;
    if (!ok) {
        ::unlink(path.c_str());
        return false;
    }
    ++m_nFilesWritten;
    return true;
}

bool CPageAssembler::ReadPage(uint32_t page, uint8_t* image) {
    int fd = ::open(m_Buffer.GetSwapFilePath(page).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint8_t reserved[CObjFile::kSwapReserved];
    const size_t size = m_nMaskBytes + m_nHalf;
    bool ok = ReadFull(fd, reserved, sizeof reserved) == sizeof reserved &&
              ReadFull(fd, image, size) == size;
    ::close(fd);
    return ok;
}

// ---- Late fragments --------------------------------------------------------------------------

void CPageAssembler::Log(uint32_t page, uint32_t offset, const uint8_t* bytes, uint32_t count) {
    if (m_GroupFailed[page / kPagesPerLog])
        return;
    if (!m_pStaging)
        m_pStaging = std::make_unique<uint8_t[]>(kStagingSize);
    const Fragment head{page, offset, count};
    if (m_nStaged + sizeof head + count > kStagingSize)
        FlushStaging();
    std::memcpy(m_pStaging.get() + m_nStaged, &head, sizeof head);
    std::memcpy(m_pStaging.get() + m_nStaged + sizeof head, bytes, count);
    m_nStaged += sizeof head + count;
    m_Logged[page] = 1;
}

void CPageAssembler::FlushStaging() {
    // Each group's fragments, in the order they came, are appended to its log in one write
    // of many pieces.
    struct Piece {
        uint32_t group;
        uint32_t at;
        uint32_t size;
    };
    std::vector<Piece> pieces;
    for (size_t at = 0; at < m_nStaged;) {
        Fragment head;
        std::memcpy(&head, m_pStaging.get() + at, sizeof head);
        uint32_t size = static_cast<uint32_t>(sizeof head + head.count);
        pieces.push_back({head.page / kPagesPerLog, static_cast<uint32_t>(at), size});
        at += size;
    }
    m_nStaged = 0;
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.group < b.group; });
    std::vector<iovec> vectors;
    for (size_t i = 0; i < pieces.size();) {
        const uint32_t group = pieces[i].group;
        size_t end = i;
        while (end < pieces.size() && pieces[end].group == group)
            ++end;
        int fd = ::open(LogPath(group).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        bool ok = fd >= 0;
        m_GroupHasLog[group] = 1;
        for (size_t j = i; ok && j < end;) {
            vectors.clear();
            size_t bytes = 0;
            for (; j < end && vectors.size() < IOV_MAX; ++j) {
                vectors.push_back({m_pStaging.get() + pieces[j].at, pieces[j].size});
                bytes += pieces[j].size;
            }
            ssize_t n;
            do
                n = ::writev(fd, vectors.data(), static_cast<int>(vectors.size()));
            while (n < 0 && errno == EINTR);
            // A short write to a local file means the disk is full: the log is given up.
            ok = n == static_cast<ssize_t>(bytes);
        }
        if (fd >= 0 && ::close(fd) != 0)
            ok = false;
        if (!ok)
            FailGroup(group);
        i = end;
    }
}

void CPageAssembler::FailGroup(uint32_t group) {
    m_GroupFailed[group] = 1;
    uint32_t first = group * kPagesPerLog;
    uint32_t last = std::min(first + kPagesPerLog - 1, m_nLastPage);
    for (uint32_t page = first; page <= last; ++page)
        if (m_Logged[page] && m_Status[page] == ON_DISK)
            m_Status[page] = FAILED;
}

void CPageAssembler::MergeLog(uint32_t group, std::vector<uint8_t*>& images) {
    const uint32_t first = group * kPagesPerLog;
    const uint32_t last = std::min(first + kPagesPerLog - 1, m_nLastPage);
    for (uint32_t page = first; page <= last; ++page)
        if (m_Logged[page] && m_Status[page] == ON_DISK && !ReadPage(page, images[page - first]))
            m_Status[page] = FAILED;

    const std::string path = LogPath(group);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = fd >= 0;
    // The staging buffer reads the log back: a fragment never exceeds a page and its head.
    uint8_t* buffer = m_pStaging.get();
    size_t held = 0;
    while (ok) {
        size_t got = ReadFull(fd, buffer + held, kStagingSize - held);
        held += got;
        size_t at = 0;
        Fragment head;
        while (held - at >= sizeof head) {
            std::memcpy(&head, buffer + at, sizeof head);
            if (held - at < sizeof head + head.count)
                break;
            if (m_Status[head.page] == ON_DISK)
                CopyInto(images[head.page - first], head.offset, buffer + at + sizeof head,
                         head.count);
            at += sizeof head + head.count;
        }
        std::memmove(buffer, buffer + at, held - at);
        held -= at;
        if (got == 0) {
            ok = held == 0;
            break;
        }
    }
    if (fd >= 0)
        ::close(fd);
    ::unlink(path.c_str());
    m_GroupHasLog[group] = 0;
    for (uint32_t page = first; page <= last; ++page) {
        if (!m_Logged[page] || m_Status[page] != ON_DISK)
            continue;
        if (!ok || !WritePage(page, images[page - first]))
            m_Status[page] = FAILED;
    }
}

void CPageAssembler::Finish() {
    for (Slot& slot : m_Slots) {
        if (m_Status[slot.page] != OPEN)
            continue;
        m_Status[slot.page] = WritePage(slot.page, slot.bytes.get()) ? ON_DISK : FAILED;
        m_SlotOf[slot.page] = -1;
    }
    m_nLastSlot = -1;
    if (m_nStaged > 0)
        FlushStaging();
    // The slots' memory holds a group's pages while its log is merged.
    std::vector<std::unique_ptr<uint8_t[]>> spare;
    std::vector<uint8_t*> images;
    for (uint32_t i = 0; i < kPagesPerLog; ++i) {
        if (i < m_Slots.size()) {
            images.push_back(m_Slots[i].bytes.get());
        } else {
            spare.push_back(std::make_unique<uint8_t[]>(m_nMaskBytes + m_nHalf));
            images.push_back(spare.back().get());
        }
    }
    for (uint32_t group = 0; group < m_GroupHasLog.size(); ++group) {
        if (!m_GroupHasLog[group])
            continue;
        if (m_GroupFailed[group]) {
            ::unlink(LogPath(group).c_str());
            m_GroupHasLog[group] = 0;
            continue;
        }
        MergeLog(group, images);
    }
    for (uint32_t page = 0; page <= m_nLastPage; ++page) {
        switch (m_Status[page]) {
        case UNTOUCHED: m_Table[page] = PAGE_BLANK; break;
        case ON_DISK: m_Table[page] = PAGE_SWAPPED; break;
        case FAILED:
            ::unlink(m_Buffer.GetSwapFilePath(page).c_str());
            m_Table[page] = PAGE_NOT_LOADED;
            break;
        default: break;
        }
    }
}
