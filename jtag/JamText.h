#pragma once
// The program text the player reads: a memory image owned by the caller, read one character
// at a time from a read position that jumps, loops and calls move. Every byte 0 to 255 is a
// character; only the end of the text reads as -1.

#include <cstdint>

class CJamText {
public:
    CJamText() = default;
    CJamText(const char* text, int32_t size) { JamSetProgramBuffer(text, size); }

    // Makes the image the program text; the read position is not touched.
    void JamSetProgramBuffer(const char* text, int32_t size);
    // The character at the read position (0..255), which then advances; -1 at the end.
    int JamGetc();
    // 0 and the position is set when 0 <= position < size; otherwise -1, position unchanged.
    int JamSeek(int32_t position);

    int32_t GetPosition() const { return m_position; }
    int32_t GetSize() const { return m_size; }
    const char* GetText() const { return reinterpret_cast<const char*>(m_text); }

private:
    const unsigned char* m_text = nullptr;
    int32_t m_size = 0;
    int32_t m_position = 0;
};
