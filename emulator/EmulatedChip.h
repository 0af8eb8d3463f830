#pragma once
// One device in a socket of the emulated programmer. It behaves like a programmable chip:
// erased it is blank; programming can only clear bits (a bit that must go from 0 to 1 fails
// at that address until the chip is erased); a locked chip refuses to be programmed and to
// be erased. Beyond its memory it holds state bytes (configuration and ID words, fuse, lock
// and sector bytes) that special functions and downloads write and uploads read back. Each
// chip carries its own faults.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class CEmulatedChip {
public:
    explicit CEmulatedChip(uint32_t size = 0, uint8_t blank = 0xFF);

    // A new size keeps the bytes that fit; new bytes are blank.
    void Resize(uint32_t size);
    uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }
    uint8_t Blank() const { return m_blank; }
    // The value of an erased byte; the stored bytes that were blank become the new value.
    void SetBlank(uint8_t blank);

    bool present = true;
    bool locked = false;
    // The code an identification reports (0: the chip gives no signature).
    uint16_t deviceCode = 0;

    // Faults of this chip. failVerify: the first byte that is programmed with a value other
    // than blank reads back with bit 0 turned over, so programming passes and every later
    // read, verify or checksum sees the difference. failErase: an erase leaves the chip as
    // it was.
    bool failVerify = false;
    bool failErase = false;

    // A byte as the device reads it (the weak cell of failVerify included); state bytes past
    // the memory read blank until written.
    uint8_t Get(uint32_t address) const;
    // False (nothing changed) when the byte cannot be programmed there.
    bool Program(uint32_t address, uint8_t value);
    // Writes a state byte as a special function does (both ways, unlike programming).
    void SetState(uint32_t address, uint8_t value);
    // Erases the whole chip; false when it could not (locked or failErase).
    bool Erase();
    // Erases [from, to]: the erase of a long operation, a piece at a time.
    bool EraseRange(uint32_t from, uint32_t to);
    // Forgets the state bytes and lock bits, as a whole-chip erase does.
    void ClearState() {
        m_state.clear();
        lockBits = 0;
    }
    // The first address in [from, to] that is not the blank value given.
    std::optional<uint32_t> FirstNotBlank(uint32_t from, uint32_t to, uint8_t blank) const;
    std::optional<uint32_t> FirstNotBlank(uint32_t from, uint32_t to) const {
        return FirstNotBlank(from, to, m_blank);
    }
    // The 32-bit byte sum of [from, to] as read.
    uint32_t Sum(uint32_t from, uint32_t to) const;
    // Another device of the same kind takes this one's place: blank, unlocked, without state
    // bytes, special functions or faults; the size, blank value and signature stay.
    void ReplaceWithBlank();
    // Writes bytes directly, as a chip that came programmed (the memory grows to hold them).
    void Fill(uint32_t address, const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Data() const { return m_data; }
    // The state bytes written so far, by address.
    const std::map<uint32_t, uint8_t>& StateBytes() const { return m_state; }

    // Special functions performed on the chip, by index 0 to 4, and the data they carried.
    std::array<int, 5> performed{};
    std::array<std::vector<uint8_t>, 5> specialData{};
    // Lock bits set by special functions, one per lock function.
    uint8_t lockBits = 0;

private:
    std::vector<uint8_t> m_data;
    uint8_t m_blank;
    std::map<uint32_t, uint8_t> m_state;
    std::optional<uint32_t> m_weakCell;
};
