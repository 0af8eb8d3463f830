#include "platform/SettingsStore.h"

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + '"';
}

// Reads a quoted text at pos; pos moves past the closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& out) {
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return false;
        switch (line[pos]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return false;
        }
    }
    return false;
}

bool ParseData(const std::string& data, RegValue& value) {
    if (!data.empty() && data[0] == '"') {
        size_t pos = 0;
        std::string text;
        if (!Unquote(data, pos, text) || pos != data.size())
            return false;
        value = RegValue::String(std::move(text));
        return true;
    }
    if (data.rfind("dword:", 0) == 0) {
        std::string digits = data.substr(6);
        if (digits.size() != 8)
            return false;
        uint32_t v = 0;
        for (char c : digits) {
            int d = HexDigitValue(c);
            if (d < 0)
                return false;
            v = v << 4 | static_cast<uint32_t>(d);
        }
        value = RegValue::Dword(v);
        return true;
    }
    if (data.rfind("hex:", 0) == 0) {
        std::vector<uint8_t> bytes;
        std::string list = data.substr(4);
        for (size_t i = 0; i < list.size();) {
            if (i + 2 > list.size() || HexDigitValue(list[i]) < 0 || HexDigitValue(list[i + 1]) < 0)
                return false;
            bytes.push_back(
                static_cast<uint8_t>(HexDigitValue(list[i]) << 4 | HexDigitValue(list[i + 1])));
            i += 2;
            if (i < list.size() && list[i++] != ',')
                return false;
        }
        value = RegValue::Binary(std::move(bytes));
        return true;
    }
    return false;
}

std::string FormatData(const RegValue& value) {
    switch (value.type) {
    case RegValue::Type::Dword: return Format("dword:%08x", value.dword);
    case RegValue::Type::String: return Quote(value.text);
    case RegValue::Type::Binary: {
        std::string out = "hex:";
        for (size_t i = 0; i < value.bytes.size(); ++i)
            out += Format(i ? ",%02x" : "%02x", value.bytes[i]);
        return out;
    }
    }
    return {};
}

std::string NormalisePath(std::string path) {
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

std::unique_ptr<CSettingsStore> g_settings;

} // namespace

CSettingsStore::CSettingsStore(std::string filePath) : m_filePath(std::move(filePath)) {}

bool CSettingsStore::Parse(const std::string& text, CSettingsStore& into) {
    std::istringstream in(text);
    std::string line;
    Key* key = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3)
                return false;
            key = &into.KeyFor(line.substr(1, line.size() - 2));
            continue;
        }
        size_t pos = 0;
        std::string name;
        if (!key || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != '=')
            return false;
        RegValue value;
        if (!ParseData(line.substr(pos + 1), value))
            return false;
        key->values[ToLowerAscii(name)] = Value{name, std::move(value)};
    }
    return true;
}

std::string CSettingsStore::Serialise() const {
    std::lock_guard lock(m_mutex);
    std::string out = "; Qel settings. Written by the program; edit only while it is closed.\n";
    for (const auto& [lower, key] : m_keys) {
        out += "\n[" + key.path + "]\n";
        for (const auto& [lowerName, v] : key.values)
            out += Quote(v.name) + "=" + FormatData(v.value) + "\n";
    }
    return out;
}

bool CSettingsStore::Load() {
    std::lock_guard lock(m_mutex);
    m_keys.clear();
    std::ifstream file(m_filePath, std::ios::binary);
    if (!file)
        return true;
    std::ostringstream text;
    text << file.rdbuf();
    file.close();
    CSettingsStore parsed(m_filePath);
    if (Parse(text.str(), parsed)) {
        m_keys = std::move(parsed.m_keys);
        return true;
    }
    // Keep the damaged file for the user to inspect; start with defaults.
    std::string bad = m_filePath + ".bad";
    std::rename(m_filePath.c_str(), bad.c_str());
    ErrorBoxText(IDS_SETTINGS_DAMAGED, bad);
    return false;
}

CSettingsStore::Key& CSettingsStore::KeyFor(const std::string& path) {
    std::string clean = NormalisePath(path);
    Key& key = m_keys[ToLowerAscii(clean)];
    if (key.path.empty())
        key.path = clean;
    return key;
}

bool CSettingsStore::KeyExists(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_keys.count(ToLowerAscii(NormalisePath(path))) != 0;
}

int32_t CSettingsStore::CreateKey(const std::string& path) {
    std::unique_lock lock(m_mutex);
    if (NormalisePath(path).empty())
        return REG_INVALID_PARAMETER;
    if (KeyExists(path))
        return REG_OK;
    KeyFor(path);
    return Save(lock);
}

std::optional<RegValue> CSettingsStore::Get(const std::string& path,
                                            const std::string& name) const {
    std::lock_guard lock(m_mutex);
    auto key = m_keys.find(ToLowerAscii(NormalisePath(path)));
    if (key == m_keys.end())
        return std::nullopt;
    auto value = key->second.values.find(ToLowerAscii(name));
    if (value == key->second.values.end())
        return std::nullopt;
    return value->second.value;
}

int32_t CSettingsStore::Set(const std::string& path, const std::string& name, RegValue value) {
    std::unique_lock lock(m_mutex);
    if (NormalisePath(path).empty())
        return REG_INVALID_PARAMETER;
    Key& key = KeyFor(path);
    Value& slot = key.values[ToLowerAscii(name)];
    const bool fresh = slot.name.empty();
    if (fresh)
        slot.name = name;
    // The same value again changes nothing the file does not hold already.
    if (!fresh && slot.value == value && !m_bFailureShown)
        return REG_OK;
    slot.value = std::move(value);
    return Save(lock);
}

int32_t CSettingsStore::Delete(const std::string& path, const std::string& name) {
    std::unique_lock lock(m_mutex);
    auto key = m_keys.find(ToLowerAscii(NormalisePath(path)));
    if (key == m_keys.end() || key->second.values.erase(ToLowerAscii(name)) == 0)
        return REG_NOT_FOUND;
    return Save(lock);
}

std::vector<std::string> CSettingsStore::ValueNames(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    auto key = m_keys.find(ToLowerAscii(NormalisePath(path)));
    if (key != m_keys.end())
        for (const auto& [lower, v] : key->second.values)
            names.push_back(v.name);
    return names;
}

int32_t CSettingsStore::Save(std::unique_lock<std::recursive_mutex>& lock) {
    ReplaceOptions options;
    options.newFileMode = 0600;
    if (m_faultHook)
        options.beforeRename = [this] { return m_faultHook(Stage::TempWritten); };
    if (WriteFileReplacing(m_filePath, Serialise(), options)) {
        m_bFailureShown = false;
        return REG_OK;
    }
    // One message for a run of failures (a full disk fails every write until space is
    // freed); the store keeps the values, and the next write that succeeds saves them all.
    const std::string reason = std::strerror(errno);
    const bool show = !m_bFailureShown;
    m_bFailureShown = true;
    lock.unlock();
    if (show)
        ErrorBoxText(IDS_SETTINGS_NOT_SAVED, m_filePath + " (" + reason + ")");
    return REG_WRITE_FAULT;
}

std::string SettingsFilePath() { return GetConfigFolder() + "ostravix.conf"; }

CSettingsStore& Settings() {
    if (!g_settings) {
        g_settings = std::make_unique<CSettingsStore>(SettingsFilePath());
        g_settings->Load();
    }
    return *g_settings;
}

void ReloadSettings() { g_settings.reset(); }
