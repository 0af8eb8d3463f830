/*
 * Keeps the two ends of a range while the user types them. Each edit goes through HexEntry with
 * the maximum and its own field, and the ends are put in order only at OK, so until then from may
 * be above to.
 */
#include "view/AddrRangeDlg.h"

#include "platform/StringTable.h"
#include "view/HexEntry.h"

#include <utility>

namespace {
constexpr uint32_t IDS_RANGE_EXPLANATION = 3541;
constexpr int kDigits = 8;
} // namespace

CAddrRangeDlg::CAddrRangeDlg(uint32_t maximum, bool fuseMap)
    : m_maximum(maximum), m_fuseMap(fuseMap) {}

std::string CAddrRangeDlg::Caption() const {
    return m_fuseMap ? "Specify range of fuses" : "Specify range of addresses";
}

std::string CAddrRangeDlg::Explanation() { return LoadString(IDS_RANGE_EXPLANATION); }

// Stores the values as given: neither the maximum nor the order is checked here.
void CAddrRangeDlg::SetRange(uint32_t from, uint32_t to) {
    m_from = from;
    m_to = to;
}

std::string CAddrRangeDlg::Shown(uint32_t value) { return HexEntry::Shown(value, kDigits); }

CAddrRangeDlg::EditResult CAddrRangeDlg::EditFrom(const std::string& text) {
    return Edit(text, m_from);
}

CAddrRangeDlg::EditResult CAddrRangeDlg::EditTo(const std::string& text) {
    return Edit(text, m_to);
}

CAddrRangeDlg::EditResult CAddrRangeDlg::Edit(const std::string& text, uint32_t& value) {
    return HexEntry::Edit(text, kDigits, m_maximum, value);
}

void CAddrRangeDlg::OnOK() {
    // From 0x200 to 0x100 becomes 0x100 to 0x200; equal ends stay as a range of one element.
    if (m_to < m_from)
        std::swap(m_from, m_to);
}
