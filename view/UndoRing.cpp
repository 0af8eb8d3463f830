/*
 * Keeps old contents in a circular array: head is the next slot to write, tail the oldest group's
 * header, and equal indexes mean empty. Reserve only sets the terms; the first Record writes the
 * header, after dropping old groups until the whole reservation fits. Undo walks back from head to
 * the nearest header and leaves head there, which frees the group.
 */
#include "view/UndoRing.h"

#include "buffer/ObjFile.h"
#include "platform/UiServices.h"

namespace {
constexpr uint32_t IDS_UNDO_NO_ROOM = 442;
constexpr uint8_t kHeaderMark = 0xAA;
} // namespace

CUndoRing::CUndoRing() = default;
CUndoRing::~CUndoRing() = default;

int CUndoRing::Reserve(int kind, uint64_t count) {
    m_open = false;
    m_written = 0;
    m_clearOnChange = false;
    // Two slots are needed beyond the records: one for the header, and one left empty so that a
    // full ring differs from an empty one. The largest group is therefore 65536 records.
    if (count + 2 > kRecords) {
        m_recording = false;
        if (MessageBoxId(IDS_UNDO_NO_ROOM, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
            return 0;
        m_clearOnChange = true;
        return 1;
    }
    m_recording = true;
    m_kind = kind;
    m_reserved = count;
    return 1;
}

int CUndoRing::Record(CObjFile& buffer, bool fuseMap, uint32_t address) {
    m_justRecorded = false;
    if (!m_recording) {
        if (m_clearOnChange) {
            Clear();
            m_clearOnChange = false;
        }
        return 0;
    }
    if (m_written >= m_reserved)
        return 0;
    if (!m_open)
        OpenGroup();
    Entry entry;
    entry.address = address;
    if (fuseMap) {
        entry.kindOrFlag = 1;
        entry.value = static_cast<uint8_t>(buffer.GetFuse(address));
    } else {
        int defined = 0;
        entry.value = buffer.GetByte(address, &defined);
        entry.kindOrFlag = defined ? 1 : 0;
    }
    Write(entry);
    ++m_written;
    m_justRecorded = true;
    return 1;
}

void CUndoRing::Unrecord() {
    if (!m_justRecorded)
        return;
    m_justRecorded = false;
    // Only the newest record can be given back; the group's header stays, even with no records
    // left.
    m_head = Prev(m_head);
    --m_written;
}

bool CUndoRing::Undo(CObjFile& buffer, bool fuseMap, uint32_t* address, bool* stopped) {
    if (IsEmpty())
        return false;
    m_recording = false;
    m_open = false;
    m_justRecorded = false;
    uint32_t header = Prev(m_head);
    // Headers are the only negative entries: a paste's 131 is stored as -125, while records hold 0
    // or 1.
    while (header != m_tail && m_ring[header].kindOrFlag >= 0)
        header = Prev(header);
    for (uint32_t i = Prev(m_head); i != header; i = Prev(i)) {
        const Entry& r = m_ring[i];
        if (fuseMap) {
            buffer.SetFuse(r.address, r.value);
        } else if (!buffer.SetByte(r.address, r.value, r.kindOrFlag)) {
            // Head lands just past the refused record, so it and the older ones stay under their
            // header.
            m_head = Next(i);
            if (address)
                *address = r.address;
            if (stopped)
                *stopped = true;
            return true;
        }
        if (address)
            *address = r.address;
    }
    m_head = header;
    return true;
}

void CUndoRing::Clear() {
    m_head = m_tail = 0;
    m_open = false;
    m_justRecorded = false;
}

uint32_t CUndoRing::UsedRecords() const { return (m_head + kRecords - m_tail) % kRecords; }

uint32_t CUndoRing::GroupCount() const {
    uint32_t groups = 0;
    for (uint32_t i = m_tail; i != m_head; i = Next(i))
        if (m_ring[i].kindOrFlag < 0)
            ++groups;
    return groups;
}

uint32_t CUndoRing::FreeRecords() const { return (m_tail + kRecords - m_head - 1) % kRecords; }

void CUndoRing::DropOldestGroup() {
    if (IsEmpty())
        return;
    m_tail = Next(m_tail);
    while (m_tail != m_head && m_ring[m_tail].kindOrFlag >= 0)
        m_tail = Next(m_tail);
}

void CUndoRing::OpenGroup() {
    if (!m_ring)
        m_ring = std::make_unique<Entry[]>(kRecords);
    // Ends at the latest with an empty ring: 65537 slots are free then, enough for the 65536
    // records Reserve allows and their header.
    while (FreeRecords() < m_reserved + 1)
        DropOldestGroup();
    Write({static_cast<int8_t>(m_kind - 256), static_cast<uint32_t>(m_reserved), kHeaderMark});
    m_open = true;
}

void CUndoRing::Write(const Entry& entry) {
    m_ring[m_head] = entry;
    m_head = Next(m_head);
}
