/*
 * Limits the fill value to what one element can hold; HexEntry does the parsing and refusing.
 */
#include "view/FillBlockDlg.h"

#include "platform/TextUtil.h"

// 16 bits give 4 digits and a maximum of 0xFFFF; 32 is a case of its own because shifting a 32-bit
// 1 by 32 is undefined.
CFillBlockDlg::CFillBlockDlg(int widthBits, bool fuseMap)
    : m_fuseMap(fuseMap), m_digits(fuseMap ? 1 : widthBits / 4),
      m_maximum(fuseMap           ? 1
                : widthBits >= 32 ? 0xFFFFFFFFu
                                  : (1u << widthBits) - 1) {}

std::string CFillBlockDlg::Hint() const {
    return m_fuseMap ? "0 or 1" : Format("%d hex chars", m_digits);
}

HexEntry::Result CFillBlockDlg::EditValue(const std::string& text) {
    return HexEntry::Edit(text, m_digits, m_maximum, m_value);
}
