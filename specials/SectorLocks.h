#pragma once
// The lock data of the sector-locking dialogs (special-function families 17, 24 and 22): one
// lock flag per sector (family 17: a pair of bytes, the flag second), the tab pages of 40
// boxes that show them, and the copy in the programmer's RAM behind the device's memory.
// The flags are not shown for editing until they were read: a box clicked over flags that
// were never read would write all-unlocked data.

#include "specials/SpecialBytes.h"

#include <cstdint>
#include <string>
#include <vector>

class CSectorLocks {
public:
    static constexpr int kBoxesPerPage = 40;

    CSectorLocks(int family, int variant);

    int Family() const { return m_family; }
    int SectorCount() const { return m_count; }
    // Bytes per sector: 2 for family 17, else 1.
    int Unit() const { return m_unit; }
    int GetSectorDataLength() const { return m_count * m_unit; }
    // Where the lock data stands: device size plus the variant's offset (family 17).
    uint32_t DataAddress(uint32_t deviceSize) const;

    // The programmer's RAM copy, read at opening (Halcyon). False when the transfer failed:
    // the flags stay unread.
    bool ReadFrom(ISpecialBytes& ram, uint32_t deviceSize);
    bool WriteTo(ISpecialBytes& ram, uint32_t deviceSize) const;
    // The data the device answered to a read or a programming of its locks (Vireo).
    void TakeDeviceData(const std::vector<uint8_t>& data);
    const std::vector<uint8_t>& Data() const { return m_data; }
    bool IsLoaded() const { return m_loaded; }

    bool IsLocked(int sector) const;
    // Ignored while the flags are unread. False when nothing changed.
    bool SetLocked(int sector, bool locked);

    int PageCount() const { return (m_count + kBoxesPerPage - 1) / kBoxesPerPage; }
    int BoxesOnPage(int page) const;
    std::string TabText(int page) const;
    // "%06X" of the sector's start address; empty for a variant without a table.
    std::string BoxLabel(int page, int box) const;

private:
    void Normalize();

    int m_family;
    int m_variant;
    int m_count;
    int m_unit;
    std::vector<uint32_t> m_starts;
    std::vector<uint8_t> m_data;
    bool m_loaded = false;
};
