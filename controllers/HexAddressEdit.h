#pragma once
// An address edit of the Halcyon's RAM dialogs: up to eight hexadecimal digits, checked as
// they are typed. A text that is not an address is put back to the last one taken, with the
// asterisk sound; a value shown is written as eight digits unless the edit already reads as
// that value, so that the user's typing is not disturbed.

#include <cstdint>
#include <string>

class CHexAddressEdit {
public:
    const std::string& Text() const { return m_text; }
    uint32_t Value() const { return m_value; }

    // The user typed: true when the text was taken (1 to 8 hex digits in either case; with
    // emptyKeeps, an empty text is taken too and keeps the value). Otherwise false, the text
    // written back from the value.
    bool Typed(const std::string& text, bool emptyKeeps);
    void Show(uint32_t value);

    // 1 to 8 hexadecimal digits in either case; the value read.
    static bool ParseAddress(const std::string& text, uint32_t& value);

private:
    std::string m_text;
    uint32_t m_value = 0;
};
