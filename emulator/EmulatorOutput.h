#pragma once
// What the emulated programmer has said and the PC has not read yet. Bytes may be held back
// until a time on the program's clock: the answer of a programmer that works for a while,
// the blocks of an upload at the link's pace, a reply that comes late. Positions are counted
// from the first byte ever said, so a hold keeps its place while the front is read away.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CEmulatorOutput {
public:
    // Says the bytes; with releaseMs above the current time they are held until then (and
    // so is everything said after them).
    void Append(const uint8_t* data, size_t count, uint64_t releaseMs = 0);
    void Append(const std::string& text, uint64_t releaseMs = 0);
    // Holds the bytes from the absolute position on until the time.
    void HoldFrom(uint64_t position, uint64_t untilMs);

    // Bytes the PC can read at the time.
    size_t Visible(uint64_t nowMs) const;
    int ReadByte(uint64_t nowMs);
    size_t Read(uint8_t* data, size_t max, uint64_t nowMs);
    // Bytes said and not read, held ones included.
    size_t Unread() const { return m_buffer.size() - m_read; }
    // Whether some said bytes are still held at the time.
    bool Holding(uint64_t nowMs) const { return Visible(nowMs) < Unread(); }

    // The absolute position of the next byte to be said.
    uint64_t End() const { return m_base + m_buffer.size(); }
    // Drops the bytes that are still held: the programmer never says them.
    void DropHeld(uint64_t nowMs);
    // Cuts what was said back to the absolute position (bytes already read stay read).
    void Truncate(uint64_t position);
    void Clear();

private:
    struct Hold {
        uint64_t position;
        uint64_t untilMs;
    };
    // The first held absolute position at the time, or End().
    uint64_t VisibleEnd(uint64_t nowMs) const;
    void Compact();

    std::vector<uint8_t> m_buffer;
    size_t m_read = 0;   // index of the next byte to read
    uint64_t m_base = 0; // absolute position of m_buffer[0]
    std::deque<Hold> m_holds;
};
