#pragma once
// The status byte of a memory with block-protect bits (special-function family 16,
// "Special Functions - Locking"): the lock bits from bit 2 up, whose width and list depend on
// the variant, and the status-register write protect in bit 7. The byte stands at the end
// of the device's memory area 0.

#include "specials/SpecialBytes.h"

#include <cstdint>
#include <string>
#include <vector>

class CSpecial16Dlg {
public:
    explicit CSpecial16Dlg(int variant);

    const std::vector<std::string>& LockItems() const { return m_items; }
    bool ShowsWriteProtect() const { return m_variant >= 1 && m_variant <= 7; }

    // Reads the byte and keeps only the bits the variant shows; a failed read changes
    // nothing.
    bool Read(ISpecialBytes& bytes, uint32_t address);
    bool Write(ISpecialBytes& bytes, uint32_t address) const;

    int LockSelection() const;
    void SelectLock(int item);
    bool WriteProtect() const { return (m_status & 0x80) != 0; }
    void SetWriteProtect(bool on);
    uint8_t Status() const { return m_status; }
    std::string StatusText() const;

private:
    int m_variant;
    std::vector<std::string> m_items;
    uint8_t m_status = 0;
};
