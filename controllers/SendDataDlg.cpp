#include "controllers/SendDataDlg.h"

#include "controllers/ControllerMessages.h"
#include "controllers/OperationDialogs.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

int CSendDataDlg::DoModal() {
    OnInitDialog();
    const int result = OperationDialogs().RunSendData(*this);
    if (result == IDOK)
        OnOK();
    return result;
}

void CSendDataDlg::OnInitDialog() {
    m_helpText = LoadString(kHelpTextId);
    m_clear = true;
    if (!m_controller)
        return;
    const CDeviceTypeDlg& device = m_controller->DeviceModel();
    m_unit = AddressUnit(device);
    m_splitFactor = m_controller->GetSplitFactor();
    const uint64_t units =
        (uint64_t{device.GetAreaEnd(kProgrammerMemoryArea)} + 1) * m_splitFactor / m_unit;
    m_highest = static_cast<uint32_t>(units - 1);
    m_ranges.Set(0, m_highest, 0, m_highest);
}

int CSendDataDlg::OnOK() {
    if (!m_controller)
        return 0;
    const uint32_t from = m_ranges.Value(CLinkedRanges::FROM);
    const uint32_t to = m_ranges.Value(CLinkedRanges::TO);
    const uint32_t ramUnits = m_controller->GetRamBufferSize() / m_unit;
    // Both ends lie inside the RAM: its last unit is ramUnits - 1.
    const bool outsideRam =
        !m_controller->DeviceModel().IsFamily35() && (to >= ramUnits || from >= ramUnits);
    if (to < from || outsideRam) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return 0;
    }
    m_controller->SetTransferBufferStart(from * m_unit);
    m_controller->SetTransferLength((to - from + 1) * m_unit);
    m_controller->SetTransferFileStart(m_ranges.Value(CLinkedRanges::FILE_FROM) * m_unit);
    m_controller->SetTransferClear(m_clear ? 1 : 0);
    m_controller->RunOperation(m_operationCode);
    return 1;
}
