/*
 * Runs the blank question through the installed windows, clearing the abort flag first so that an
 * earlier answer cannot linger.
 */
#include "controllers/NeedBlankDlg.h"

#include "controllers/OperationDialogs.h"

int CNeedBlankDlg::DoModal() {
    OnInitDialog();
    return OperationDialogs().RunNeedBlank(*this);
}

int CNeedBlankDlg::OnCancel() {
    m_aborted = true;
    return RESULT_ABORT;
}

const std::string& CNeedBlankDlg::GetText() {
    // Static, so the returned reference outlives the call.
    static const std::string text =
        "The device is not blank. Please insert a blank device in socket and click on OK.\n\n"
        " If you wish to program the device anyway (not recommended - at your own risk), click "
        "on 'Ignore'.";
    return text;
}
