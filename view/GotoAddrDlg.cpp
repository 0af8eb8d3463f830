/*
 * Holds the target of a jump and passes typed text to HexEntry, limited to eight digits and the
 * highest address.
 */
#include "view/GotoAddrDlg.h"

namespace {
constexpr int kDigits = 8;
} // namespace

// A column other than 1 becomes 0.
CGotoAddrDlg::CGotoAddrDlg(uint32_t maximum, uint32_t address, int column)
    : m_maximum(maximum), m_address(address), m_column(column == 1 ? 1 : 0) {}

HexEntry::Result CGotoAddrDlg::EditAddress(const std::string& text) {
    return HexEntry::Edit(text, kDigits, m_maximum, m_address);
}

std::string CGotoAddrDlg::Shown(uint32_t value) { return HexEntry::Shown(value, kDigits); }
