/*
 * Supplies the dialog's explanatory text from the string table, and keeps the skip at 1 or 3.
 */
#include "view/PasteSpecialDlg.h"

#include "platform/StringTable.h"

namespace {
constexpr uint32_t IDS_PASTE_SPECIAL_EXPLANATION = 3552;
} // namespace

std::string CPasteSpecialDlg::Explanation() { return LoadString(IDS_PASTE_SPECIAL_EXPLANATION); }

void CPasteSpecialDlg::SetSkip(int skip) {
    if (skip == 1 || skip == 3)
        m_skip = skip;
}
