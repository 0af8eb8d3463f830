/*
 * Puts help text and choice back to their start before the window runs on this model, so a choice
 * from an earlier opening is not carried over.
 */
#include "controllers/RamBufferDlg.h"

#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonWindows.h"
#include "platform/StringTable.h"

int CRamBufferDlg::DoModal() {
    OnInitDialog();
    return HalcyonWindows().RunRamBuffer(*this);
}

void CRamBufferDlg::OnInitDialog() {
    m_help = LoadString(IDS_HELP_RAM_BUFFER);
    m_choice = CHOICE_CLEAR;
}

void CRamBufferDlg::Choose(int choice) {
    if (choice >= CHOICE_CLEAR && choice <= CHOICE_PATTERN_2)
        m_choice = choice;
}
