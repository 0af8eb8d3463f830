#pragma once
// The empty-fill controls of the file settings dialogs: the fill mode ("As Device" or
// "Custom") and the 8-bit and 16-bit edits of the custom fill value. The two edits always
// agree: the byte is the word's low byte. Each typed change is checked at once; a refused
// one beeps and puts the old value back. While the mode is "As Device" the edits show the
// device's blank value, and the custom value follows what they show.

#include <cstdint>
#include <string>

class CFillValueEdits {
public:
    CFillValueEdits() = default;
    CFillValueEdits(int mode, uint16_t word) : m_mode(mode), m_word(word) {}

    int GetMode() const { return m_mode; }
    uint16_t GetWord() const { return m_word; }
    uint8_t GetByte() const { return static_cast<uint8_t>(m_word); }

    // Shows the values: a mode other than "Custom" becomes "As Device", whose edits show
    // the blank value.
    void Show(uint16_t blank);
    // Chooses the mode from the list and shows the values again.
    void ChooseMode(int mode, uint16_t blank);
    // A change typed in the 16-bit or 8-bit edit: false when it was refused (the edit's text
    // then holds the old value again).
    bool TypeWord(const std::string& text);
    bool TypeByte(const std::string& text);

    const std::string& WordText() const { return m_wordText; }
    const std::string& ByteText() const { return m_byteText; }
    // The edits take typing only for a custom value.
    bool EditsEnabled() const { return m_mode == 1; }

private:
    void ShowWord();
    void ShowByte();

    int m_mode = 0;
    uint16_t m_word = 0;
    std::string m_wordText;
    std::string m_byteText;
};
