/*
 * Lets the user pick a device range and a file range in device words and hands them to a
 * controller in bytes. DoModal first fills the fields from the controller, then runs the dialog,
 * and only a result of IDOK starts the operation. StoreRange checks before it writes, so a refused
 * range leaves the controller's values as they were.
 */
#include "controllers/AppendSpecDlg.h"

#include "controllers/ControllerMessages.h"
#include "controllers/OperationDialogs.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

int CAppendSpecDlg::DoModal() {
    OnInitDialog();
    const int result = OperationDialogs().RunAppendSpec(*this);
    if (result == IDOK && m_controller)
        m_controller->RunOperation(m_operationCode);
    return result;
}

void CAppendSpecDlg::OnInitDialog() {
    m_helpText = LoadString(kHelpTextId);
    if (!m_controller)
        return;
    const CDeviceTypeDlg& device = m_controller->DeviceModel();
    m_unit = AddressUnit(device);
    m_deviceTop = device.GetAreaEnd(MA_BUFFER) / m_unit;
    const uint32_t start = m_controller->GetAppendDeviceStart();
    const uint32_t count = m_controller->GetAppendLength();
    const uint32_t fileStart = m_controller->GetAppendFileStart();
    // The end addresses are inclusive, hence the minus one: with a unit of 2, start 0x100 and
    // length 0x40 show as words 0x80 to 0x9F.
    m_ranges.Set(start / m_unit, (start + count) / m_unit - 1, fileStart / m_unit,
                 (fileStart + count) / m_unit - 1);
}

bool CAppendSpecDlg::OnOK() {
    // Without a controller there is nothing to store, and the dialog may end.
    return !m_controller ||
           StoreRange(*m_controller, m_ranges.Value(CLinkedRanges::FROM),
                      m_ranges.Value(CLinkedRanges::TO), m_ranges.Value(CLinkedRanges::FILE_FROM));
}

bool CAppendSpecDlg::StoreRange(IAppendController& controller, uint32_t from, uint32_t to,
                                uint32_t fileFrom) {
    const CDeviceTypeDlg& device = controller.DeviceModel();
    const uint32_t unit = AddressUnit(device);
    const uint32_t top = device.GetAreaEnd(MA_BUFFER) / unit;
    // Widened to 64 bits before multiplying, so that a byte count over 32 bits reaches the test
    // below uncut.
    const uint64_t count = (uint64_t{to} - from + 1) * unit;
    const uint64_t fileStart = uint64_t{fileFrom} * unit;
    // A file range that ran past the last address would wrap onto the file's start.
    if (to < from || to > top || from > top || fileStart + count > 0x100000000u) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return false;
    }
    controller.SetAppendDeviceStart(from * unit);
    controller.SetAppendLength(static_cast<uint32_t>(count));
    controller.SetAppendFileStart(static_cast<uint32_t>(fileStart));
    return true;
}
