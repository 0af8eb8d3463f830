#pragma once
// The fill dialog ("Fill Block with Value"): one element value in hex, as many digits as the
// element holds (a fuse takes 0 or 1), checked at every keystroke so that the edit always
// holds a value OK can take. The Qt window is CFillBlockWindow (view/ui/).

#include "view/HexEntry.h"

#include <cstdint>
#include <string>

class CFillBlockDlg {
public:
    // The element width in bits (8, 16 or 32) and whether the elements are fuses.
    CFillBlockDlg(int widthBits, bool fuseMap);

    static std::string Caption() { return "Fill Block with Value"; }
    // "0 or 1" for fuses, else how many hex digits the value takes.
    std::string Hint() const;
    uint32_t GetValue() const { return m_value; }
    int Digits() const { return m_digits; }
    // The value as the edit shows it.
    std::string Shown() const { return HexEntry::Shown(m_value, m_digits); }
    HexEntry::Result EditValue(const std::string& text);

private:
    bool m_fuseMap;
    int m_digits;
    uint32_t m_maximum;
    uint32_t m_value = 0;
};
