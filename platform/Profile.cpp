/*
 * Gives typed access to single values of the settings store, under a key built from the program's
 * key and a section name. Nothing is cached here: each call asks Settings() again. The readers
 * check the stored type before they use a value, and the writers turn the store's status into a
 * bool.
 */
#include "platform/Profile.h"

#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"

namespace {
std::string SectionPath(const char* section) { return std::string(kProgramKey) + "\\" + section; }
} // namespace

int32_t GetProfileInt(const char* section, const char* entry, int32_t def) {
    auto v = Settings().Get(SectionPath(section), entry);
    // A value of another type counts as missing and gives def; text is not converted. The casts
    // pair up: -1 is written as 0xFFFFFFFF and read back as -1.
    return v && v->type == RegValue::Type::Dword ? static_cast<int32_t>(v->dword) : def;
}

bool WriteProfileInt(const char* section, const char* entry, int32_t value) {
    return Settings().Set(SectionPath(section), entry,
                          RegValue::Dword(static_cast<uint32_t>(value))) == REG_OK;
}

std::string GetProfileString(const char* section, const char* entry, const std::string& def) {
    auto v = Settings().Get(SectionPath(section), entry);
    return v && v->type == RegValue::Type::String ? v->text : def;
}

bool WriteProfileString(const char* section, const char* entry, const std::string& value) {
    return Settings().Set(SectionPath(section), entry, RegValue::String(value)) == REG_OK;
}

std::string GetProfileShortString(const char* section, const char* entry, const std::string& def) {
    std::string text = GetProfileString(section, entry, def);
    // Too long a text is dropped whole, not cut. The default is measured too, but comes back
    // either way.
    return text.size() > CRegistryKey::kMaxStringLength ? def : text;
}

bool DeleteProfileValue(const char* section, const char* entry) {
    int32_t status = Settings().Delete(SectionPath(section), entry);
    return status == REG_OK || status == REG_NOT_FOUND;
}

bool GetProfileBinary(const char* section, const char* entry, std::vector<uint8_t>& data) {
    auto v = Settings().Get(SectionPath(section), entry);
    // On failure data keeps what the caller had in it.
    if (!v || v->type != RegValue::Type::Binary)
        return false;
    data = v->bytes;
    return true;
}

bool WriteProfileBinary(const char* section, const char* entry, const std::vector<uint8_t>& data) {
    return Settings().Set(SectionPath(section), entry, RegValue::Binary(data)) == REG_OK;
}

bool UpdateProfile(const std::function<void()>& change) {
    return Settings().Update(change) == REG_OK;
}
