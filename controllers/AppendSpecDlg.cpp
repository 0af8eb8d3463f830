#include "controllers/AppendSpecDlg.h"

#include "controllers/OperationWindows.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/MemoryMap.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cctype>
#include <cstdio>

namespace {
constexpr uint32_t IDS_OUTSIDE_RANGE = 126;
constexpr size_t kMaxDigits = 8;
} // namespace

int CAppendSpecDlg::DoModal() {
    const int result = OperationWindows().RunAppendSpec(*this);
    if (result == IDOK)
        m_owner.RunAppendOperation(m_operationCode);
    return result;
}

void CAppendSpecDlg::OnInitDialog() {
    const CDeviceTypeDlg& device = m_owner.AppendDevice();
    m_unit = device.GetWidthCode() == 1 ? 2 : 1;
    m_deviceTop = device.GetAreaEnd(MA_BUFFER) / m_unit;
    uint32_t start = 0, length = 0, fileStart = 0;
    m_owner.GetAppendRange(start, length, fileStart);
    m_value[DEVICE_FROM] = start / m_unit;
    m_value[DEVICE_TO] = (start + length) / m_unit - 1;
    m_value[FILE_FROM] = fileStart / m_unit;
    m_value[FILE_TO] = (fileStart + length) / m_unit - 1;
    for (int field = DEVICE_FROM; field <= FILE_TO; ++field)
        m_text[field] = Format("%08X", m_value[field]);
}

bool CAppendSpecDlg::IsHexText(const std::string& text) {
    if (text.empty() || text.size() > kMaxDigits)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool CAppendSpecDlg::ParseHexEdit(Field field, const std::string& text) {
    const std::string upper = ToUpperAscii(text);
    if (!IsHexText(upper)) {
        m_text[field] = Format("%08X", m_value[field]);
        MessageBeep(BeepKind::Asterisk);
        return false;
    }
    m_text[field] = upper;
    unsigned value = 0;
    std::sscanf(upper.c_str(), "%x", &value);
    m_value[field] = value;
    return true;
}

void CAppendSpecDlg::ShowHexValue(Field field, uint32_t value) {
    m_value[field] = value;
    // The user's typing stays as it is while it reads as the value.
    unsigned shown = 0;
    if (!m_text[field].empty() && IsHexText(m_text[field]) &&
        std::sscanf(m_text[field].c_str(), "%x", &shown) == 1 && shown == value)
        return;
    m_text[field] = Format("%08X", value);
}

void CAppendSpecDlg::OnChange(Field field, const std::string& text) {
    ParseHexEdit(field, text);
    if (field == FILE_TO)
        ShowHexValue(DEVICE_TO, m_value[FILE_TO] - m_value[FILE_FROM] + m_value[DEVICE_FROM]);
    else
        ShowHexValue(FILE_TO, m_value[FILE_FROM] + m_value[DEVICE_TO] - m_value[DEVICE_FROM]);
}

bool CAppendSpecDlg::OnOK() {
    const uint32_t from = m_value[DEVICE_FROM], to = m_value[DEVICE_TO];
    if (to < from || to > m_deviceTop || from > m_deviceTop) {
        ErrorBox(IDS_OUTSIDE_RANGE);
        return false;
    }
    m_owner.StoreAppendRange(from * m_unit, (to - from + 1) * m_unit, m_value[FILE_FROM] * m_unit);
    return true;
}
