#include "specials/WordSpecialDlg.h"

void CWordSpecialDlg::OnList(int id, int item) {
    if (!FieldsEnabled() || item == ListSelection(id))
        return;
    SelectList(id, item);
    Store();
}

void CWordSpecialDlg::OnCheck(int id, bool on) {
    if (!FieldsEnabled() || on == CheckState(id))
        return;
    SelectCheck(id, on);
    Store();
}

bool CWordSpecialDlg::OnUserIdEdited(const std::string& text) {
    if (!FieldsEnabled())
        return true;
    if (!TakeUserId(text))
        return false;
    Store();
    return true;
}
