#pragma once
// One device in a socket of the emulated programmer. It behaves like a programmable chip:
// erased it is blank; programming can only clear bits (a bit that must go from 0 to 1 fails
// at that address until the chip is erased); a locked chip refuses to be programmed.

#include <cstdint>
#include <optional>
#include <vector>

class CEmulatedChip {
public:
    explicit CEmulatedChip(uint32_t size = 0, uint8_t blank = 0xFF);

    void Resize(uint32_t size);
    uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }
    uint8_t Blank() const { return m_blank; }
    bool present = true;
    bool locked = false;
    // The code an identification reports.
    uint16_t deviceCode = 0;

    uint8_t Get(uint32_t address) const;
    // False (nothing changed) when the byte cannot be programmed there.
    bool Program(uint32_t address, uint8_t value);
    void Erase();
    // The first address in [from, to] that is not blank.
    std::optional<uint32_t> FirstNotBlank(uint32_t from, uint32_t to) const;
    // The 32-bit byte sum of [from, to].
    uint32_t Sum(uint32_t from, uint32_t to) const;
    // Writes bytes directly, as a chip that came programmed.
    void Fill(uint32_t address, const std::vector<uint8_t>& bytes);
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
    uint8_t m_blank;
};
