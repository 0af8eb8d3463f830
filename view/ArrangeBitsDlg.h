#pragma once
// The arrange-bits dialog ("Arrange bits"): where each bit of a re-arranged element comes
// from. Entry t of the map is the source of target bit t: a source bit (0..31), its complement
// (32..63), or a forced 0 ("F", 64) or 1 ("T", 65). The buttons clear, reverse, invert and swap
// the map; Arrange() applies it to one element. The Qt window is CArrangeBitsWindow (view/ui/).

#include <array>
#include <cstdint>
#include <string>

class CArrangeBitsDlg {
public:
    static constexpr int kBits = 32;
    static constexpr int kComplement = 32;
    static constexpr int kForceZero = 64;
    static constexpr int kForceOne = 65;

    // The element width in bits: 8, 16 or 32. The map starts as the identity.
    explicit CArrangeBitsDlg(int widthBits);

    static std::string Caption() { return "Arrange bits"; }
    static std::string Explanation();
    int Width() const { return m_width; }
    // Target bits from the width up are not part of the element: their controls are off.
    bool IsBitEnabled(int t) const { return t < m_width; }
    int GetBitSource(int t) const { return m_map[t]; }

    // What target bit t's edit shows, given its text now: "F" or "T" for a forced bit, else the
    // source bit's number (the text kept when it already reads as that number).
    std::string EditText(int t, const std::string& current) const;
    // Whether target bit t's "Complement bit" box is checked.
    bool IsComplemented(int t) const;

    // The user typed in target bit t's edit, its box checked or not: "F" or "T" forces the
    // bit, a source bit number below the width takes it; any other text changes nothing.
    void EditBit(int t, const std::string& text, bool complemented);
    // The user clicked target bit t's box: a forced bit stays uncomplemented.
    void CheckBit(int t, bool checked);

    void ClearTransform();
    void ReverseBits();
    void InvertPolarity();
    void SwapNibbles();
    void SwapWords();

    // The element with every target bit below the width taken from its source.
    uint32_t Arrange(uint32_t value) const;

private:
    int m_width;
    std::array<int, kBits> m_map{};
};
