#include "specials/BaselineWordDlg.h"

#include "specials/UserIdText.h"

#include <cstdio>

CBaselineWordDlg::CBaselineWordDlg(std::vector<BaselineField> fields, uint32_t idAddress)
    : m_fields(std::move(fields)), m_idAddress(idAddress) {}

bool CBaselineWordDlg::Load(ISpecialBytes& bytes, bool ramOrder) {
    std::array<uint8_t, 8> id{};
    uint8_t word[2] = {};
    auto readWord = [&] {
        return bytes.Read(kHighAddress, &word[0], 1) && bytes.Read(kLowAddress, &word[1], 1);
    };
    auto readId = [&] {
        for (uint32_t i = 0; i < id.size(); ++i)
            if (!bytes.Read(m_idAddress + i, &id[i], 1))
                return false;
        return true;
    };
    if (!(ramOrder ? readWord() && readId() : readId() && readWord()))
        return false;
    m_id = id;
    m_word = static_cast<uint16_t>((word[0] << 8) | word[1]);
    m_shown = m_word;
    m_loaded = true;
    return true;
}

bool CBaselineWordDlg::Store(ISpecialBytes& bytes, bool ramOrder) {
    m_shown = m_word;
    m_word &= 0x0FFF;
    const uint8_t word[2] = {static_cast<uint8_t>(m_word >> 8), static_cast<uint8_t>(m_word)};
    auto writeWord = [&] {
        return bytes.Write(kHighAddress, &word[0], 1) && bytes.Write(kLowAddress, &word[1], 1);
    };
    auto writeId = [&] {
        for (uint32_t i = 0; i < m_id.size(); ++i)
            if (!bytes.Write(m_idAddress + i, &m_id[i], 1))
                return false;
        return true;
    };
    return ramOrder ? writeWord() && writeId() : writeId() && writeWord();
}

const BaselineField* CBaselineWordDlg::Find(int id) const {
    for (const BaselineField& f : m_fields)
        if (f.id == id)
            return &f;
    return nullptr;
}

int CBaselineWordDlg::Selection(int fieldId) const {
    const BaselineField* f = Find(fieldId);
    return f && m_loaded ? SettingItem(f->setting, m_word) : -1;
}

void CBaselineWordDlg::Select(int fieldId, int item) {
    if (const BaselineField* f = Find(fieldId))
        m_word = static_cast<uint16_t>(SettingEncode(f->setting, m_word, item));
}

bool CBaselineWordDlg::EditUserId(const std::string& text) {
    const auto value = ParseUserId(text, 4);
    if (!value)
        return false;
    for (int i = 0; i < 4; ++i) {
        m_id[2 * i] = 0x00;
        m_id[2 * i + 1] = static_cast<uint8_t>((*value >> (12 - 4 * i)) & 0xF);
    }
    return true;
}

std::string CBaselineWordDlg::UserIdText() const {
    if (!m_loaded)
        return "FFFF";
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 4) | (m_id[2 * i + 1] & 0xFu);
    return FormatUserId(value, 4);
}

std::string CBaselineWordDlg::WordText() const {
    if (!m_loaded)
        return "-";
    char text[8];
    std::snprintf(text, sizeof text, "%04X", m_shown);
    return text;
}

namespace {

ConfigSetting Counting(std::vector<std::string> items, std::vector<BitPlaces> writes,
                       std::vector<uint32_t> values) {
    ConfigSetting s;
    s.items = std::move(items);
    s.read = writes.front();
    s.writes = std::move(writes);
    s.values = std::move(values);
    return s;
}

std::vector<BaselineField> Family8Fields(int variant) {
    std::vector<BitPlaces> protect = {BitPlaces{3}};
    if (variant != 0)
        for (int bit = 4; bit <= 11; ++bit)
            protect.push_back(BitPlaces{bit});
    return {
        {1012, "Oscillator",
         Counting({"LP", "XT", "HS", "RC"}, {BitPlaces::Run(1, 0)}, {0, 1, 2, 3})},
        {1013, "Watchdog", Counting({"Disable", "Enable"}, {BitPlaces{2}}, {0, 1})},
        {1015, "Code Protect", Counting({"All", "Off"}, protect, {0, 1})},
    };
}

std::vector<BaselineField> Family10Fields(int v) {
    std::vector<BaselineField> fields;
    const std::vector<std::string> eight = {"External RC Clockout",
                                            "External RC No Clock",
                                            "Internal RC Clockout",
                                            "Internal RC No Clock",
                                            v == 3 ? "EC No Clock" : "Invalid",
                                            "HS",
                                            "XT",
                                            "LP"};
    const bool wide = v == 1 || v == 3;
    if (v == 0)
        fields.push_back({1012, "Oscillator",
                          SimpleSetting({"ExtRC", "IntRC", "XT", "LP"}, BitPlaces::Run(1, 0))});
    else if (v == 2)
        fields.push_back(
            {1012, "Oscillator", SimpleSetting({"RC", "HS", "XT", "LP"}, BitPlaces::Run(1, 0))});
    else if (wide)
        fields.push_back({1012, "Oscillator", SimpleSetting(eight, BitPlaces::Run(2, 0))});
    fields.push_back(
        {1013, "Watchdog", SimpleSetting({"Enable", "Disable"}, BitPlaces{wide ? 3 : 2})});
    if (v != 2)
        fields.push_back({1129, "Master Clear",
                          SimpleSetting({"External", "Internal"}, BitPlaces{wide ? 5 : 4})});
    ConfigSetting lock = SimpleSetting({"Off", "All"}, BitPlaces{wide ? 4 : 3});
    if (v == 1) // the code protection of these parts also covers bits 6 to 11
        for (int bit = 6; bit <= 11; ++bit)
            lock.writes.push_back(BitPlaces{bit});
    fields.push_back({1015, "Lock", lock});
    return fields;
}

} // namespace

CSpecial8Dlg::CSpecial8Dlg(int variant, uint32_t deviceSize)
    : CBaselineWordDlg(Family8Fields(variant), deviceSize) {}

CSpecial10Dlg::CSpecial10Dlg(int variant, uint32_t deviceSize)
    : CBaselineWordDlg(Family10Fields(variant), deviceSize) {}
