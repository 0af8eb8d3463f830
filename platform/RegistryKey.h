#pragma once
// One open settings key below "Software\KVX Electronics\OSTRAVIX": a section with up to two
// levels of sub-keys, or the same path below the connected programmer model's own key.
// Objects live on the caller's stack and open one key in their life.

#include "platform/SettingsStore.h"

#include <cstdint>
#include <string>

class CRegistryKey {
public:
    CRegistryKey() = default;
    virtual ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens, creating what is missing; 0 when the key is open, else the failing status.
    int32_t Open(const char* section, const char* sub = nullptr, const char* subSub = nullptr);
    int32_t OpenForModel(const char* section, const char* sub = nullptr,
                         const char* subSub = nullptr);
    void Close() { m_path.clear(); }
    bool IsOpen() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

    int32_t SetDword(const char* name, uint32_t value);
    int32_t SetString(const char* name, const std::string& text);
    int32_t SetBinary(const char* name, const void* data, uint32_t size);

    // The getters fail on a missing value and on a value of another type.
    int32_t GetDword(const char* name, uint32_t& value) const;
    int32_t GetDword(const char* name, int32_t& value) const;
    // Texts of more than 199 characters do not fit and fail, as the program always read them.
    int32_t GetString(const char* name, std::string& text) const;
    // A text of any length, for the values whose readers keep no limit (file paths).
    int32_t GetStringAnyLength(const char* name, std::string& text) const;
    // Copies at most size bytes; size returns the value's size (REG_MORE_DATA when it is larger).
    int32_t GetBinary(const char* name, void* data, uint32_t& size) const;

    int32_t GetDwordDefault(const char* name, uint32_t& value, uint32_t def) const;
    int32_t GetDwordDefault(const char* name, int32_t& value, int32_t def) const;
    int32_t GetStringDefault(const char* name, std::string& text, const std::string& def) const;
    // As GetDwordDefault; a value outside lo..hi also gives the default.
    int32_t GetDwordRange(const char* name, uint32_t& value, uint32_t def, uint32_t lo,
                          uint32_t hi) const;

    static constexpr size_t kMaxStringLength = 199;

private:
    int32_t OpenPath(std::string base, const char* section, const char* sub, const char* subSub);
    std::string m_path;
};
