#pragma once
// An address edit of the range dialogs: up to eight hexadecimal digits, checked as they are
// typed. What the user types stays as typed: a text that is not an address is refused with
// the asterisk sound and the text before it stays; an empty text is no address yet and keeps
// the value until the user leaves the edit. A value shown is written as eight digits unless
// the edit already reads as that value.

#include <cstdint>
#include <string>

class CHexAddressEdit {
public:
    const std::string& Text() const { return m_text; }
    uint32_t Value() const { return m_value; }

    // The user typed: true when the text was taken (1 to 8 hex digits in either case, or an
    // empty text, which keeps the value). Otherwise false, with the sound.
    bool Typed(const std::string& text);
    void Show(uint32_t value);
    // The user left the edit: it reads as its value again.
    void Settle() { Show(m_value); }

    // 1 to 8 hexadecimal digits in either case; the value read.
    static bool ParseAddress(const std::string& text, uint32_t& value);

private:
    std::string m_text;
    uint32_t m_value = 0;
};
