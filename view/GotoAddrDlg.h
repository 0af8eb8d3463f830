#pragma once
// The go-to dialog ("Go to address in file"): an element address of up to eight hex digits,
// checked at every keystroke against the highest element, and the column the caret goes to.
// The Qt window is CGotoAddrWindow (view/ui/).

#include "view/HexEntry.h"

#include <cstdint>
#include <string>

class CGotoAddrDlg {
public:
    CGotoAddrDlg(uint32_t maximum, uint32_t address, int column);

    static std::string Caption() { return "Go to address in file"; }
    uint32_t GetMaximum() const { return m_maximum; }
    uint32_t GetAddress() const { return m_address; }
    // 0 hexadecimal, 1 ASCII.
    int GetColumn() const { return m_column; }
    void SetAscii(bool ascii) { m_column = ascii ? 1 : 0; }

    HexEntry::Result EditAddress(const std::string& text);
    // "%08X" of a value, as the edit shows it.
    static std::string Shown(uint32_t value);

private:
    uint32_t m_maximum;
    uint32_t m_address;
    int m_column;
};
