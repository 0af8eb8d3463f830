#include "view/AddrRangeDlg.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <utility>

namespace {
constexpr uint32_t IDS_RANGE_EXPLANATION = 3541;
constexpr size_t kMaxDigits = 8;

// The value of up to eight hex digits; false for anything else.
bool ReadHex(const std::string& text, uint32_t& value) {
    if (text.empty() || text.size() > kMaxDigits)
        return false;
    uint32_t v = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        v = v << 4 | static_cast<uint32_t>(digit);
    }
    value = v;
    return true;
}
} // namespace

CAddrRangeDlg::CAddrRangeDlg(uint32_t maximum, bool fuseMap)
    : m_maximum(maximum), m_fuseMap(fuseMap) {}

std::string CAddrRangeDlg::Caption() const {
    return m_fuseMap ? "Specify range of fuses" : "Specify range of addresses";
}

std::string CAddrRangeDlg::Explanation() { return LoadString(IDS_RANGE_EXPLANATION); }

void CAddrRangeDlg::SetRange(uint32_t from, uint32_t to) {
    m_from = from;
    m_to = to;
}

std::string CAddrRangeDlg::Shown(uint32_t value) { return Format("%08X", value); }

CAddrRangeDlg::EditResult CAddrRangeDlg::EditFrom(const std::string& text) {
    return Edit(text, m_from);
}

CAddrRangeDlg::EditResult CAddrRangeDlg::EditTo(const std::string& text) {
    return Edit(text, m_to);
}

CAddrRangeDlg::EditResult CAddrRangeDlg::Edit(const std::string& text, uint32_t& value) {
    const std::string upper = ToUpperAscii(text);
    uint32_t typed = 0;
    if (!ReadHex(upper, typed) || typed > m_maximum) {
        MessageBeep(BeepKind::Asterisk);
        return {Shown(value), true};
    }
    value = typed;
    return {upper, false};
}

void CAddrRangeDlg::OnOK() {
    if (m_to < m_from)
        std::swap(m_from, m_to);
}
