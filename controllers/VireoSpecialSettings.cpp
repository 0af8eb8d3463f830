#include "controllers/VireoSpecialSettings.h"

#include "controllers/ModelSettingsKey.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "specials/SpecialDefaults.h"

namespace {
constexpr const char* kSection = "Programmer Settings";
constexpr const char* kExamined = "SpecialsChkd";

std::string FlagName(int index) { return Format("Special%dEn", index + 1); }
} // namespace

int CVireoSpecialSettings::GetAutoSpecial(int n) const {
    return n >= 1 && n <= kFlagCount ? m_flags[static_cast<size_t>(n - 1)] : 0;
}

void CVireoSpecialSettings::SetAutoSpecial(int n, int on) {
    if (n >= 1 && n <= kFlagCount)
        m_flags[static_cast<size_t>(n - 1)] = on;
}

bool CVireoSpecialSettings::AnyEnabled() const {
    for (int flag : m_flags)
        if (flag)
            return true;
    return false;
}

uint32_t CVireoSpecialSettings::GetValue(int index) const {
    return index >= 0 && index < kFlagCount ? m_values[static_cast<size_t>(index)] : 0;
}

void CVireoSpecialSettings::SetValue(int index, uint32_t value) {
    if (index >= 0 && index < kFlagCount)
        m_values[static_cast<size_t>(index)] = value;
}

void CVireoSpecialSettings::SetDefaults(int family, int variant, uint32_t size) {
    const SpecialDefaults defaults = DefaultSpecials(FAMILY_VIREO, family, variant, size);
    m_flags = defaults.flags;
    m_values = defaults.values;
}

void CVireoSpecialSettings::Load(int slot, bool& specialsExamined) {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    for (int i = 0; i < kFlagCount; ++i) {
        uint32_t value = static_cast<uint32_t>(m_flags[static_cast<size_t>(i)]);
        key.GetDwordDefault(FlagName(i).c_str(), value, value);
        m_flags[static_cast<size_t>(i)] = static_cast<int>(value);
    }
    uint32_t examined = 0;
    key.GetDwordDefault(kExamined, examined, 0);
    specialsExamined = examined != 0;
}

void CVireoSpecialSettings::Save(int slot, bool specialsExamined) const {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    for (int i = 0; i < kFlagCount; ++i)
        key.SetDword(FlagName(i).c_str(), static_cast<uint32_t>(m_flags[static_cast<size_t>(i)]));
    key.SetDword(kExamined, specialsExamined ? 1 : 0);
}

std::vector<int> CVireoSpecialSettings::ClearedIndexes(int family, int variant) {
    return ClearedSpecialEnables(FAMILY_VIREO, family, variant);
}
