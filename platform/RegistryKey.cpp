/*
 * Joins a section and up to two sub-keys into one path of the settings store, and reads and writes
 * the values there. An open object holds just that path: each read and write goes to Settings()
 * afresh, and nothing is cached here. Open or OpenForModel must succeed first; until then the
 * setters and plain getters return REG_INVALID_PARAMETER, and the defaulting getters also fill in
 * their default.
 */
#include "platform/RegistryKey.h"

#include "platform/ShellState.h"

#include <cstring>

int32_t CRegistryKey::OpenPath(std::string base, const char* section, const char* sub,
                               const char* subSub) {
    // Closed first, so a failed open leaves no key open rather than the former one.
    Close();
    if (!section || !*section)
        return REG_INVALID_PARAMETER;
    std::string path = std::move(base) + "\\" + section;
    // Without sub, subSub is ignored.
    if (sub) {
        path += std::string("\\") + sub;
        if (subSub)
            path += std::string("\\") + subSub;
    }
    int32_t status = Settings().CreateKey(path);
    // A key that exists in memory is usable even when the file could not be written.
    if (status != REG_OK && !Settings().KeyExists(path))
        return status;
    m_path = path;
    return REG_OK;
}

int32_t CRegistryKey::Open(const char* section, const char* sub, const char* subSub) {
    return OpenPath(kProgramKey, section, sub, subSub);
}

// The model's name is taken now: the key stays with that model even if the current one changes
// later.
int32_t CRegistryKey::OpenForModel(const char* section, const char* sub, const char* subSub) {
    return OpenPath(std::string(kProgramKey) + "\\" + GetCurrentModelName(), section, sub, subSub);
}

int32_t CRegistryKey::SetDword(const char* name, uint32_t value) {
    return IsOpen() ? Settings().Set(m_path, name, RegValue::Dword(value)) : REG_INVALID_PARAMETER;
}

int32_t CRegistryKey::SetString(const char* name, const std::string& text) {
    return IsOpen() ? Settings().Set(m_path, name, RegValue::String(text)) : REG_INVALID_PARAMETER;
}

int32_t CRegistryKey::SetBinary(const char* name, const void* data, uint32_t size) {
    if (!IsOpen())
        return REG_INVALID_PARAMETER;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return Settings().Set(m_path, name, RegValue::Binary({bytes, bytes + size}));
}

int32_t CRegistryKey::GetDword(const char* name, uint32_t& value) const {
    if (!IsOpen())
        return REG_INVALID_PARAMETER;
    auto v = Settings().Get(m_path, name);
    if (!v || v->type != RegValue::Type::Dword)
        return REG_NOT_FOUND;
    value = v->dword;
    return REG_OK;
}

int32_t CRegistryKey::GetDword(const char* name, int32_t& value) const {
    uint32_t v = 0;
    int32_t status = GetDword(name, v);
    // The same 32 bits read as signed: a stored FFFFFFFF gives -1.
    if (status == REG_OK)
        value = static_cast<int32_t>(v);
    return status;
}

int32_t CRegistryKey::GetString(const char* name, std::string& text) const {
    std::string value;
    int32_t status = GetStringAnyLength(name, value);
    if (status != REG_OK)
        return status;
    // 199 characters pass; 200 give REG_MORE_DATA and leave text as it was.
    if (value.size() > kMaxStringLength)
        return REG_MORE_DATA;
    text = std::move(value);
    return REG_OK;
}

int32_t CRegistryKey::GetStringAnyLength(const char* name, std::string& text) const {
    if (!IsOpen())
        return REG_INVALID_PARAMETER;
    auto v = Settings().Get(m_path, name);
    if (!v || v->type != RegValue::Type::String)
        return REG_NOT_FOUND;
    text = v->text;
    return REG_OK;
}

int32_t CRegistryKey::GetBinary(const char* name, void* data, uint32_t& size) const {
    if (!IsOpen())
        return REG_INVALID_PARAMETER;
    auto v = Settings().Get(m_path, name);
    if (!v || v->type != RegValue::Type::Binary)
        return REG_NOT_FOUND;
    // size is the buffer's capacity going in and the value's size coming out, even on
    // REG_MORE_DATA: with 4 given and 10 bytes stored it becomes 10 and nothing is copied. A
    // missing value leaves it alone.
    uint32_t capacity = size;
    size = static_cast<uint32_t>(v->bytes.size());
    if (size > capacity)
        return REG_MORE_DATA;
    // An empty value may have no data pointer, which memcpy must not be given even for 0 bytes.
    if (size)
        std::memcpy(data, v->bytes.data(), size);
    return REG_OK;
}

int32_t CRegistryKey::GetDwordDefault(const char* name, uint32_t& value, uint32_t def) const {
    int32_t status = GetDword(name, value);
    // The status is still returned, so a caller can tell a default from a stored value.
    if (status != REG_OK)
        value = def;
    return status;
}

int32_t CRegistryKey::GetDwordDefault(const char* name, int32_t& value, int32_t def) const {
    int32_t status = GetDword(name, value);
    if (status != REG_OK)
        value = def;
    return status;
}

int32_t CRegistryKey::GetStringDefault(const char* name, std::string& text,
                                       const std::string& def) const {
    int32_t status = GetString(name, text);
    if (status != REG_OK)
        text = def;
    return status;
}

int32_t CRegistryKey::GetDwordRange(const char* name, uint32_t& value, uint32_t def, uint32_t lo,
                                    uint32_t hi) const {
    int32_t status = GetDwordDefault(name, value, def);
    // With lo 1, hi 8 and def 4, a stored 9 gives 4, yet the status stays REG_OK. def itself is
    // not checked against the range.
    if (value < lo || value > hi)
        value = def;
    return status;
}
