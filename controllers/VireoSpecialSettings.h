#pragma once
// The special-function settings the Vireo controller keeps: the five Auto special flags
// (specials that run inside the programming cycle), their values and the cartridge RAM size
// of the family-29 specials, with the specials-examined flag, kept under "Programmer
// Settings" of the model or of a favourite. The special-function dialogs set them; the
// memory maps and checksums read the flags.

#include <array>
#include <cstdint>
#include <vector>

class CVireoSpecialSettings {
public:
    static constexpr int kFlagCount = 5;

    // Auto special flag n (1 to 5); 0 for any other n.
    int GetAutoSpecial(int n) const;
    void SetAutoSpecial(int n, int on);
    bool AnyEnabled() const;
    // Special value of index 0 to 4 (0 for any other index).
    uint32_t GetValue(int index) const;
    void SetValue(int index, uint32_t value);
    // The cartridge RAM size of the family-29 specials is their first special value.
    uint32_t GetCartridgeRamSize() const { return m_values[0]; }
    void SetCartridgeRamSize(uint32_t bytes) { m_values[0] = bytes; }

    // A new device: the flags and their values cleared, then the defaults of its
    // special-function family and variant.
    void SetDefaults(int family, int variant, uint32_t size = 0);
    // "Special1En" to "Special5En" and "SpecialsChkd" of the model (slot -1) or a favourite; a
    // flag whose value is missing keeps what it was.
    void Load(int slot, bool& specialsExamined);
    void Save(int slot, bool specialsExamined) const;
    // The indexes (0 to 4) of the programmer's Auto enables that a programming run switches
    // off before its download, for a device of this family and variant.
    static std::vector<int> ClearedIndexes(int family, int variant);

private:
    std::array<int, kFlagCount> m_flags{};
    std::array<uint32_t, kFlagCount> m_values{};
};
