#include "specials/Pic17ConfigDlg.h"

const std::vector<Pic17Field>& CSpecial25Dlg::Fields() {
    static const std::vector<Pic17Field> fields = {
        {1012, 1460, "Oscillator", SimpleSetting({"EC", "XT", "RC", "LF"}, BitPlaces::Run(1, 0))},
        {1013, 1175, "Watchdog Timer",
         SimpleSetting({"x1", "x256", "x64", "TMR"}, BitPlaces::Run(3, 2))},
        {1498, 1497, "Processor Mode",
         SimpleSetting(
             {"Microprocessor", "Microcontroller", "Ext. Microcontroller", "Prot. Microcontroller"},
             BitPlaces{6, 4})},
        {1016, 1461, "Brown Out Detect", SimpleSetting({"Enabled", "Disabled"}, BitPlaces{14})},
    };
    return fields;
}

CSpecial25Dlg::CSpecial25Dlg(int variant) : m_variant(variant) {
    const auto& all = Fields();
    if (variant == 0 || variant == 1)
        m_rows.assign(all.begin(), all.begin() + 3);
    else if (variant == 2)
        m_rows = all;
}

bool CSpecial25Dlg::Read(ISpecialBytes& bytes) {
    uint8_t word[2];
    if (!bytes.Read(kAddress, word, 2))
        return false;
    m_word = static_cast<uint16_t>((word[0] << 8) | word[1]);
    return true;
}

bool CSpecial25Dlg::Write(ISpecialBytes& bytes) {
    // Any mode but the protected one (bits 6 and 4 clear) keeps the parts unprotected.
    const bool unprotected = (m_word & 0x50) != 0;
    if (m_variant == 1)
        m_word = static_cast<uint16_t>(unprotected ? (m_word | 0x8000) : (m_word & 0x7FFF));
    else if (m_variant == 2)
        m_word = static_cast<uint16_t>(unprotected ? (m_word | 0xBF00) : (m_word & 0x40FF));
    const uint8_t word[2] = {static_cast<uint8_t>(m_word >> 8), static_cast<uint8_t>(m_word)};
    return bytes.Write(kAddress, word, 2);
}

int CSpecial25Dlg::Selection(int fieldId) const {
    for (const Pic17Field& f : Fields())
        if (f.id == fieldId)
            return SettingItem(f.setting, m_word);
    return -1;
}

void CSpecial25Dlg::Select(int fieldId, int item) {
    for (const Pic17Field& f : Fields())
        if (f.id == fieldId)
            m_word = static_cast<uint16_t>(SettingEncode(f.setting, m_word, item));
}
