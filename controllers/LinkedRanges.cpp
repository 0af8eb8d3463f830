#include "controllers/LinkedRanges.h"

#include "buffer/ObjFileTypes.h"
#include "devices/DeviceTypeDlg.h"

#include "platform/TextUtil.h"
#include "platform/UiServices.h"

bool ParseHexText(const std::string& text, size_t maxDigits, uint32_t& value) {
    if (text.empty() || text.size() > maxDigits)
        return false;
    uint32_t result = 0;
    for (char c : text) {
        const int digit = HexDigitValue(static_cast<unsigned char>(c));
        if (digit < 0)
            return false;
        result = result << 4 | static_cast<uint32_t>(digit);
    }
    value = result;
    return true;
}

void CLinkedRanges::Set(uint32_t from, uint32_t to, uint32_t fileFrom, uint32_t fileTo) {
    const uint32_t values[FIELD_COUNT] = {from, to, fileFrom, fileTo};
    for (int f = 0; f < FIELD_COUNT; ++f) {
        m_values[f] = values[f];
        m_texts[f] = Format("%08X", values[f]);
    }
}

void CLinkedRanges::Edit(Field field, const std::string& text) {
    m_texts[field] = ToUpperAscii(text);
    ParseHexEdit(field);
    // The lengths stay equal; addresses wrap at 32 bits as they are typed.
    if (field == FILE_TO) {
        m_values[TO] = m_values[FILE_TO] - m_values[FILE_FROM] + m_values[FROM];
        ShowHexValue(TO);
    } else {
        m_values[FILE_TO] = m_values[FILE_FROM] + m_values[TO] - m_values[FROM];
        ShowHexValue(FILE_TO);
    }
}

bool CLinkedRanges::ParseHexEdit(Field field) {
    if (ParseHexText(m_texts[field], 8, m_values[field]))
        return true;
    m_texts[field] = Format("%08X", m_values[field]);
    MessageBeep(BeepKind::Asterisk);
    return false;
}

void CLinkedRanges::ShowHexValue(Field field) {
    uint32_t shown = 0;
    if (ParseHexText(m_texts[field], 8, shown) && shown == m_values[field])
        return;
    m_texts[field] = Format("%08X", m_values[field]);
}

uint32_t AddressUnit(const CDeviceTypeDlg& device) {
    return device.GetWidthCode() == WIDTH_WORD ? 2 : 1;
}
