#pragma once
// The find dialog ("Find "): a pattern of up to eight bytes, words or double words, typed as
// hex values or (for bytes) as characters. Each edit is checked as it changes and every row is
// shown again from the pattern; the pattern stays with the view for Find Next. The Qt window
// is CFindWindow (view/ui/).
//
// Characters are Latin-1 bytes; a byte outside 0x20..0x7E shows as the middle dot (0xB7).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CFindDlg {
public:
    static constexpr int kMaxElements = 8;
    static constexpr char kPlaceholder = static_cast<char>(0xB7);

    static std::string Caption() { return "Find "; }
    static std::string Explanation();

    // 8, 16 or 32, set by the view before each Find.
    void SetElementBits(int bits) { m_bits = bits; }
    int GetElementBits() const { return m_bits; }
    void SetPatternValue(int index, uint32_t value) { m_pattern[index] = value; }
    uint32_t GetPatternValue(int index) const { return m_pattern[index]; }
    void SetPatternLength(int length) { m_length = length; }
    int GetPatternLength() const { return m_length; }
    // The pattern's bytes in address order: each element from its most significant byte.
    std::vector<uint8_t> PatternBytes() const;

    // What an edit's change did: a beep (given) for a text that is neither a value nor empty;
    // advance when the user's typing filled the edit and the focus goes on to the next one.
    struct EditOutcome {
        bool beep = false;
        bool advance = false;
    };
    // Element index's hex edit (typed: the change came from the user typing in it).
    EditOutcome EditHex(int index, const std::string& text, bool typed);
    // Element index's character edit.
    EditOutcome EditChars(int index, const std::string& text, bool typed);
    // "Clear": no pattern.
    void Clear();

    // Digits a hex edit takes and characters a character edit takes.
    int HexLimit() const { return m_bits / 4; }
    int CharLimit() const { return m_bits / 2; }
    bool CharsEnabled() const { return m_bits == 8; }
    // What row index's edits show, given their texts now (a hex text that reads as the
    // element's value is kept as typed).
    std::string HexText(int index, const std::string& current) const;
    std::string CharText(int index) const;

private:
    int Bytes() const { return m_bits / 8; }
    // The length rules of a valid (set) or cleared element.
    void Took(int index);
    void Cleared(int index);

    std::array<uint32_t, kMaxElements> m_pattern{};
    int m_length = 0;
    int m_bits = 8;
};
