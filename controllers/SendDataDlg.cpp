/*
 * Keeps a buffer range and a file range of equal length while the user edits four addresses, then
 * starts the download. DoModal fills the edits from the device, shows the window and calls OnOK
 * only after it has closed with IDOK. SetController has to come first: without a controller the
 * offered range is a single byte and OK does nothing.
 */
#include "controllers/SendDataDlg.h"

#include "buffer/ObjFileTypes.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/HalcyonWindows.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <algorithm>

void CSendDataDlg::SetController(CHalcyonCtrl* controller, int operationCode) {
    m_controller = controller;
    m_operation = operationCode;
}

int CSendDataDlg::DoModal() {
    OnInitDialog();
    const int result = HalcyonWindows().RunSendData(*this);
    if (result == IDOK)
        OnOK();
    return result;
}

void CSendDataDlg::OnInitDialog() {
    m_help = LoadString(IDS_HELP_SEND_DATA);
    m_unit = 1;
    m_splitFactor = 1;
    uint64_t bytes = 1;
    if (m_controller) {
        CDeviceTypeDlg& device = m_controller->GetDeviceTypeDlg();
        m_unit = device.GetWidthCode() == WIDTH_WORD ? 2 : 1;
        m_splitFactor = static_cast<uint32_t>(m_controller->GetProgSettings().GetSplitFactor());
        // Widened before the 1 is added, so an end of 0xFFFFFFFF does not wrap to 0. An end of
        // 0x7FFF with split factor 2 gives 0x10000 bytes, or 0x8000 words with highest address
        // 0x7FFF.
        bytes = (uint64_t{device.GetAreaEnd(MA_MODULE_CHECK)} + 1) * m_splitFactor;
    }
    // At least one unit, or the subtraction below would wrap for a single byte on a word device.
    const uint64_t units = std::max<uint64_t>(bytes / m_unit, 1);
    m_highestOffered = static_cast<uint32_t>(std::min<uint64_t>(units - 1, 0xFFFFFFFF));
    m_edits[BUFFER_FROM].Show(0);
    m_edits[BUFFER_TO].Show(m_highestOffered);
    m_edits[FILE_FROM].Show(0);
    m_edits[FILE_TO].Show(m_highestOffered);
    m_clear = true;
}

void CSendDataDlg::MatchFileTo() {
    // Buffer 0x100 to 0x1FF with file start 0x1000 gives file end 0x10FF. The arithmetic is
    // unsigned, so an end below its start wraps.
    m_edits[FILE_TO].Show(GetValue(FILE_FROM) + GetValue(BUFFER_TO) - GetValue(BUFFER_FROM));
}

void CSendDataDlg::OnChangeBufferFrom(const std::string& text) {
    m_edits[BUFFER_FROM].Typed(text);
    MatchFileTo();
}

void CSendDataDlg::OnChangeBufferTo(const std::string& text) {
    m_edits[BUFFER_TO].Typed(text);
    MatchFileTo();
}

void CSendDataDlg::OnChangeFileFrom(const std::string& text) {
    m_edits[FILE_FROM].Typed(text);
    MatchFileTo();
}

void CSendDataDlg::OnChangeFileTo(const std::string& text) {
    m_edits[FILE_TO].Typed(text);
    m_edits[BUFFER_TO].Show(GetValue(FILE_TO) - GetValue(FILE_FROM) + GetValue(BUFFER_FROM));
}

void CSendDataDlg::OnOK() {
    if (!m_controller)
        return;
    // The file end is not passed, since the buffer range already gives the length. A refused range
    // runs no operation, yet DoModal still returns IDOK.
    if (!m_controller->AcceptDownloadRange(GetValue(BUFFER_FROM), GetValue(BUFFER_TO),
                                           GetValue(FILE_FROM), m_clear))
        return;
    m_controller->RunOperation(m_operation);
}
