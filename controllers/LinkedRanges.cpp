/*
 * Parses hexadecimal text and keeps two ranges equal in length by recomputing one end after each
 * accepted edit.
 */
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
        // Each digit moves the earlier ones up four bits, so 1F gives 1, then 0x1F; more than 8
        // digits would push the first ones out.
        result = result << 4 | static_cast<uint32_t>(digit);
    }
    value = result;
    return true;
}

void CLinkedRanges::Set(uint32_t from, uint32_t to, uint32_t fileFrom, uint32_t fileTo) {
    const uint32_t values[FIELD_COUNT] = {from, to, fileFrom, fileTo};
    for (int f = 0; f < FIELD_COUNT; ++f) {
        m_fields[f] = CHexAddressEdit{};
        m_fields[f].Show(values[f]);
    }
}

// With FROM 100, TO 1FF and FILE_FROM 0, typing 180 into FROM makes FILE_TO 0 + 1FF - 180 = 7F.
void CLinkedRanges::Edit(Field field, const std::string& text) {
    if (!m_fields[field].Typed(ToUpperAscii(text)))
        return;
    // The lengths stay equal; addresses wrap at 32 bits as they are typed.
    if (field == FILE_TO)
        m_fields[TO].Show(Value(FILE_TO) - Value(FILE_FROM) + Value(FROM));
    else
        m_fields[FILE_TO].Show(Value(FILE_FROM) + Value(TO) - Value(FROM));
}

uint32_t AddressUnit(const CDeviceTypeDlg& device) {
    return device.GetWidthCode() == WIDTH_WORD ? 2 : 1;
}
