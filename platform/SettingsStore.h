#pragma once
// The settings file that stands in for the registry: keys named by backslash paths
// ("Software\KVX Electronics\OSTRAVIX\Settings"), each holding typed values. Key and value
// names compare without regard to case. Every change is written through at once, to a
// temporary file of the writer's own renamed over the old one, so a crash, or another process
// writing at the same time, leaves the old or a new file whole. A write that fails is shown
// once (until a write succeeds again); the file then stays as it was. A value set again
// unchanged is not written again, unless the last write failed.
//
// File text, one key a block:
//   [Software\KVX Electronics\OSTRAVIX\Settings]
//   "Logging"=dword:00000001
//   "LastDir"="/home/user/roms"
//   "Window"=hex:2c,00,00,00

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct RegValue {
    enum class Type { Dword, String, Binary };
    Type type = Type::Dword;
    uint32_t dword = 0;
    std::string text;
    std::vector<uint8_t> bytes;

    static RegValue Dword(uint32_t v) { return {Type::Dword, v, {}, {}}; }
    static RegValue String(std::string s) { return {Type::String, 0, std::move(s), {}}; }
    static RegValue Binary(std::vector<uint8_t> b) { return {Type::Binary, 0, {}, std::move(b)}; }
    bool operator==(const RegValue&) const = default;
};

// Status codes, as the registry functions return them.
enum RegStatus : int32_t {
    REG_OK = 0,
    REG_NOT_FOUND = 2,
    REG_INVALID_PARAMETER = 87,
    REG_WRITE_FAULT = 29,
    REG_MORE_DATA = 234,
};

class CSettingsStore {
public:
    enum class Stage { TempWritten };
    // Test hook: called at each stage of a save; returning false stops the save there, as a
    // crash would.
    using FaultHook = std::function<bool(Stage)>;

    explicit CSettingsStore(std::string filePath);

    // Reads the file. A missing file is an empty store; a damaged one is set aside as
    // "<file>.bad", reported once, and the store starts empty. False only for a damaged file.
    bool Load();

    bool KeyExists(const std::string& path) const;
    // Creates the key (and its parents) when missing; REG_OK or the save's failure.
    int32_t CreateKey(const std::string& path);
    std::optional<RegValue> Get(const std::string& path, const std::string& name) const;
    int32_t Set(const std::string& path, const std::string& name, RegValue value);
    int32_t Delete(const std::string& path, const std::string& name);
    std::vector<std::string> ValueNames(const std::string& path) const;

    const std::string& FilePath() const { return m_filePath; }
    void SetFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

    // The whole store as file text (the format above).
    std::string Serialise() const;
    // Parses file text into a store; false when the text is damaged.
    static bool Parse(const std::string& text, CSettingsStore& into);

private:
    struct Value {
        std::string name;
        RegValue value;
    };
    struct Key {
        std::string path;
        std::map<std::string, Value> values; // by lower-case name
    };

    // Writes the store to its file, the lock held; a failure is shown with the lock released.
    int32_t Save(std::unique_lock<std::recursive_mutex>& lock);
    Key& KeyFor(const std::string& path);

    std::string m_filePath;
    std::map<std::string, Key> m_keys; // by lower-case path
    FaultHook m_faultHook;
    // A failed write was shown, and no write has succeeded since.
    bool m_bFailureShown = false;
    mutable std::recursive_mutex m_mutex;
};

// The program's settings file: GetConfigFolder() + "ostravix.conf".
std::string SettingsFilePath();
// The program's settings, in SettingsFilePath(), opened on first use.
CSettingsStore& Settings();
// Drops the open store so the next use reads the file again (after the folder changed).
void ReloadSettings();

// The program's key below which every section lives.
inline constexpr const char* kProgramKey = "Software\\KVX Electronics\\OSTRAVIX";
