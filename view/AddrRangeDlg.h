#pragma once
// The range dialog of Define Block ("Specify range of addresses"): the first and last element
// of a block in element units, each typed as up to eight hex digits and checked at every
// keystroke against the highest element, so that OK always hands back a valid range. The Qt
// window is CAddrRangeWindow (view/ui/).

#include "view/HexEntry.h"

#include <cstdint>
#include <string>

class CAddrRangeDlg {
public:
    // The highest element and whether the elements are fuses (the caption then says so).
    CAddrRangeDlg(uint32_t maximum, bool fuseMap);

    std::string Caption() const;
    static std::string Explanation();

    uint32_t GetFrom() const { return m_from; }
    uint32_t GetTo() const { return m_to; }
    void SetRange(uint32_t from, uint32_t to);
    uint32_t GetMaximum() const { return m_maximum; }

    // What an edit shows after the user changed its text, and whether the change was refused
    // with a beep (the last good value then comes back).
    using EditResult = HexEntry::Result;
    EditResult EditFrom(const std::string& text);
    EditResult EditTo(const std::string& text);
    // "%08X" of a value, as the edits show it.
    static std::string Shown(uint32_t value);

    // OK: a range typed backwards is turned round.
    void OnOK();

private:
    EditResult Edit(const std::string& text, uint32_t& value);

    uint32_t m_from = 0;
    uint32_t m_to = 0;
    uint32_t m_maximum;
    bool m_fuseMap;
};
