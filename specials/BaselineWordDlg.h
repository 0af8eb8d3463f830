#pragma once
// The configuration dialogs of the 12-bit PIC parts: the configuration word at 0x1FFE (high
// byte, bits 11-8) and 0x1FFF (low byte), and four user-ID words right after the program
// memory, each a 0 high byte and one hexadecimal digit in its low byte. Shared by the
// PIC16C5x dialog and the PIC12C50x / 16C50x dialog, which differ in their settings.

#include "specials/ConfigBits.h"
#include "specials/SpecialBytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BaselineField {
    int id; // the list's control id
    const char* label;
    ConfigSetting setting;
};

class CBaselineWordDlg {
public:
    static constexpr uint32_t kHighAddress = 0x1FFE;
    static constexpr uint32_t kLowAddress = 0x1FFF;

    CBaselineWordDlg(std::vector<BaselineField> fields, uint32_t idAddress);

    const std::vector<BaselineField>& Fields() const { return m_fields; }
    uint32_t IdAddress() const { return m_idAddress; }

    // Reads into a scratch copy and takes it only when every transfer succeeded. RAM order:
    // the word's two bytes, then the ID; the object buffer: the ID first.
    bool Load(ISpecialBytes& bytes, bool ramOrder);
    // Writes the word, its high byte masked to the 12 bits, and the ID bytes, in the same
    // orders; false at the first failed transfer.
    bool Store(ISpecialBytes& bytes, bool ramOrder);
    bool IsLoaded() const { return m_loaded; }

    int Selection(int fieldId) const;
    void Select(int fieldId, int item);
    bool EditUserId(const std::string& text);
    std::string UserIdText() const;
    // "Config.Word:" as last loaded or stored, before the masking; "-" before a load.
    std::string WordText() const;
    uint16_t Word() const { return m_word; }
    uint8_t IdByte(int i) const { return m_id[i]; }

private:
    const BaselineField* Find(int id) const;

    std::vector<BaselineField> m_fields;
    uint32_t m_idAddress;
    uint16_t m_word = 0xFFFF;
    uint16_t m_shown = 0xFFFF;
    std::array<uint8_t, 8> m_id{};
    bool m_loaded = false;
};

// The PIC16C5x dialogs (special-function family 8): lists whose index is the bit value;
// every variant but 0 spreads code protection over bits 3 to 11.
class CSpecial8Dlg : public CBaselineWordDlg {
public:
    CSpecial8Dlg(int variant, uint32_t deviceSize);
};

// The PIC12C50x / 16C50x dialog (special-function family 10, variants 0 to 3).
class CSpecial10Dlg : public CBaselineWordDlg {
public:
    CSpecial10Dlg(int variant, uint32_t deviceSize);
};
