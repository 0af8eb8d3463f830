#include "specials/Special40InfoDlg.h"

#include "specials/SpecialMessages.h"

void CSpecial40InfoDlg::OnInitDialog() {
    SetCaption("Special Function");
    SetHelpText(IDS_SPECIAL_ALWAYS_ON);
    for (int row = 1; row <= kRows; ++row)
        Row(row).visible = false;
    m_manualGroup = false;
    m_autoGroup = false;
}
