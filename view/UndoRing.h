#pragma once
// The undo ring of an object view: the old contents of every byte (or fuse) a command changes,
// kept as one group per command in a ring of 65538 records, so the last commands can be taken
// back one by one. The oldest groups make room for new ones.
//
// A command reserves its group once, before its first change, then records each address just
// before changing it. Nothing in the ring is touched until the first record arrives, so a
// command that reserves and then changes nothing (its dialog cancelled, an empty clipboard)
// leaves the history as it was. A group too large for the ring asks whether to go on without
// undo; going on discards the history once the command changes the buffer.

#include <cstdint>
#include <memory>

class CObjFile;

class CUndoRing {
public:
    static constexpr uint32_t kRecords = 65538;

    // The command whose changes a group holds.
    enum Kind : int {
        KIND_TYPED = 128, // one typed character or fuse
        KIND_KILL = 129,
        KIND_FILL = 130,
        KIND_PASTE = 131,
        KIND_PATCH = 132,
        KIND_ARRANGE = 133,
        KIND_REVERSE = 134,
    };

    struct Entry {
        int8_t kindOrFlag = 0; // a header's kind (negative as a byte), or the defined flag
        uint32_t address = 0;  // a header's reserved count, or the changed address
        uint8_t value = 0;     // 0xAA in a header, or the old value
    };

    CUndoRing();
    ~CUndoRing();
    CUndoRing(const CUndoRing&) = delete;
    CUndoRing& operator=(const CUndoRing&) = delete;

    // Before a command's first change: 1 to go on, 0 when the user cancels the command (a
    // group too big for the ring, and No to message 442).
    int Reserve(int kind, uint64_t count);
    // Just before an address changes: its old contents (a fuse in a fuse map, else the byte
    // and its defined bit). 0 when nothing was recorded: no reservation, the command runs
    // without undo, or the group already holds what it reserved.
    int Record(CObjFile& buffer, bool fuseMap, uint32_t address);
    // Takes back the record Record just made: its address did not change after all (the buffer
    // could not keep the new value), and the old value it holds may be only fill.
    void Unrecord();
    // Puts back the newest group, newest record first, so an address recorded twice gets its
    // oldest value; false when the ring is empty. The address of the group's first record goes
    // to *address (untouched for a group without records). A byte the buffer could not keep
    // stops it there: its address goes to *address, *stopped is set, and the records not put
    // back stay the newest group, for the next Undo.
    bool Undo(CObjFile& buffer, bool fuseMap, uint32_t* address, bool* stopped = nullptr);
    bool IsEmpty() const { return m_head == m_tail; }
    // Forgets every group.
    void Clear();

    // Records in use (headers included) and groups held.
    uint32_t UsedRecords() const;
    uint32_t GroupCount() const;

private:
    static uint32_t Next(uint32_t i) { return i + 1 == kRecords ? 0 : i + 1; }
    static uint32_t Prev(uint32_t i) { return i == 0 ? kRecords - 1 : i - 1; }
    uint32_t FreeRecords() const;
    void DropOldestGroup();
    void OpenGroup();
    void Write(const Entry& entry);

    std::unique_ptr<Entry[]> m_ring;
    uint32_t m_head = 0;
    uint32_t m_tail = 0;
    bool m_recording = false;
    // The reservation whose header is written at its first record.
    int m_kind = 0;
    uint64_t m_reserved = 0;
    uint64_t m_written = 0;
    bool m_open = false;
    // The last call of Record wrote a record.
    bool m_justRecorded = false;
    // A command running without undo: the history goes once it changes something.
    bool m_clearOnChange = false;
};
