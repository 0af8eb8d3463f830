#include "controllers/ManualProgDlg.h"

#include "controllers/AppendSpecDlg.h"
#include "controllers/OperationWindows.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/MemoryMap.h"
#include "link/LinkTypes.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cstdio>

namespace {
constexpr const char* kRefusedSound = "SystemExclamation";
} // namespace

int CManualProgDlg::DoModal() { return OperationWindows().RunManualProg(*this); }

void CManualProgDlg::OnInitDialog() {
    const CDeviceTypeDlg& device = m_programmer.ManualDevice();
    m_unit = device.GetWidthCode() == 1 ? 2 : 1;
    m_highest = device.GetAreaEnd(MA_MANUAL) / m_unit;
    m_lowest = device.GetDeviceInfo().BottomAddress / m_unit;
    m_address = m_lowest;
    OnChangeAddress(Format("%06X", m_address));
    m_statusText.clear();
}

bool CManualProgDlg::ParseAddress(const std::string& text) {
    const std::string upper = ToUpperAscii(text);
    if (!CAppendSpecDlg::IsHexText(upper)) {
        ShowAddress();
        PlayNamedSound(kRefusedSound);
        return false;
    }
    unsigned value = 0;
    std::sscanf(upper.c_str(), "%x", &value);
    m_address = value;
    m_addressText = upper;
    return true;
}

bool CManualProgDlg::ParseData(const std::string& text) {
    const std::string upper = ToUpperAscii(text);
    if (!CAppendSpecDlg::IsHexText(upper) || upper.size() > 2 * m_unit) {
        ShowData();
        PlayNamedSound(kRefusedSound);
        return false;
    }
    unsigned value = 0;
    std::sscanf(upper.c_str(), "%x", &value);
    m_data = static_cast<uint16_t>(value);
    return true;
}

void CManualProgDlg::ShowAddress() { m_addressText = Format("%06X", m_address); }

std::string CManualProgDlg::DataFormat(uint32_t value) const {
    return m_unit == 2 ? Format("%04X", value) : Format("%02X", value);
}

void CManualProgDlg::ShowData() { m_dataText = DataFormat(m_data); }

void CManualProgDlg::OnChangeAddress(const std::string& text) {
    m_statusText.clear();
    if (ParseAddress(text)) {
        if (m_address > m_highest || m_address < m_lowest) {
            m_address = m_address > m_highest ? m_highest : m_lowest;
            PlayNamedSound(kRefusedSound);
            ShowAddress();
        }
    }
    ReadBack();
}

void CManualProgDlg::ReadBack() {
    uint8_t bytes[2] = {0xFF, 0xFF};
    m_programmer.ManualRead(m_address * m_unit, bytes, m_unit);
    // Words come high byte first.
    m_data = m_unit == 2 ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1]) : bytes[0];
    ShowData();
}

void CManualProgDlg::OnUp() {
    m_statusText.clear();
    if (m_address < m_highest) {
        ++m_address;
    } else {
        m_address = m_highest;
        PlayNamedSound(kRefusedSound);
    }
    OnChangeAddress(Format("%06X", m_address));
}

void CManualProgDlg::OnDown() {
    m_statusText.clear();
    if (m_address > m_lowest)
        --m_address;
    else
        PlayNamedSound(kRefusedSound);
    OnChangeAddress(Format("%06X", m_address));
}

void CManualProgDlg::OnProg() {
    m_statusText.clear();
    if (!m_programmer.ManualStatusOk() || !ParseData(m_dataText))
        return;
    const uint8_t bytes[2] = {static_cast<uint8_t>(m_unit == 2 ? m_data >> 8 : m_data),
                              static_cast<uint8_t>(m_data)};
    m_dataText = m_unit == 2 ? "----" : "--";
    int result = XFER_OK;
    {
        CWaitCursor wait;
        if (!m_programmer.ManualWrite(m_address * m_unit, bytes, m_unit, result)) {
            ShowData();
            return;
        }
    }
    if (result != XFER_OK) {
        m_statusText = kProgrammingError;
        m_errorState = true;
    }
    ReadBack();
}

void CManualProgDlg::OnReset() {
    m_programmer.ManualReset();
    m_errorState = false;
    m_statusText.clear();
}

void CManualProgDlg::OnDone() { m_programmer.ManualDone(); }
