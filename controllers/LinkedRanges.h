#pragma once
// Two address ranges of the same length typed in hexadecimal: a range of the device (or of
// the programmer's buffer) and the range of the file that goes there. Editing either end of
// the first range, or the start of the file range, moves the end of the file range; editing
// the end of the file range moves the end of the first. The append range and the
// send-data dialogs are built on it.

#include "controllers/HexAddressEdit.h"

#include <cstdint>
#include <string>

class CDeviceTypeDlg;

class CLinkedRanges {
public:
    enum Field : int { FROM, TO, FILE_FROM, FILE_TO, FIELD_COUNT };

    // All four values, each shown as "%08X".
    void Set(uint32_t from, uint32_t to, uint32_t fileFrom, uint32_t fileTo);
    uint32_t Value(Field field) const { return m_fields[field].Value(); }
    // What the field's edit shows.
    const std::string& Text(Field field) const { return m_fields[field].Text(); }

    // The user changed a field's text, which stays as typed. A text of 1 to 8 hexadecimal
    // digits (either case) is the field's new value, and the other range's end follows; an
    // empty text keeps the value; any other text is refused with a beep, the text before it
    // staying.
    void Edit(Field field, const std::string& text);
    // The user left the field: it reads as its value again.
    void FinishEdit(Field field) { m_fields[field].Settle(); }

private:
    CHexAddressEdit m_fields[FIELD_COUNT];
};

// A text of 1 to 8 hexadecimal digits, either case, read into value.
bool ParseHexText(const std::string& text, size_t maxDigits, uint32_t& value);

// Bytes per address the range dialogs work in: 2 for a 16-bit device, else 1.
uint32_t AddressUnit(const CDeviceTypeDlg& device);
