#pragma once
// The settings file that stands in for the registry: keys named by backslash paths
// ("Software\KVX Electronics\OSTRAVIX\Settings"), each holding typed values. Key and value
// names compare without regard to case. Every change is written through at once, to a
// temporary file of the writer's own renamed over the old one, so a crash leaves the old or a
// new file whole. Programs sharing the file each write only what they changed: under a lock
// ("<file>.lock") a write reads the file as it is, puts its changes into it and replaces it,
// so no program's change is lost to another's write, and the store then holds what the file
// holds. A write that fails is shown once (until a write succeeds again); the file then stays
// as it was and the changes wait for the next write. A value set again unchanged is not
// written again, unless the last write failed: the store reads the file again first when
// another program replaced it. Reads cost no look at the file: a value read is the file's as
// this store last read or wrote it.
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

struct stat;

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

class CWriterLock;

class CSettingsStore {
public:
    enum class Stage { TempWritten };
    // Test hook: called at each stage of a save; returning false stops the save there, as a
    // crash would.
    using FaultHook = std::function<bool(Stage)>;

    // A read-only store (a program that only reads the settings) never writes the file and
    // makes nothing beside it, not its lock either: what is set is kept in memory only.
    explicit CSettingsStore(std::string filePath, bool readOnly = false);

    // Reads the file, and removes the temporary files of writers that were killed before they
    // put theirs in place (RemoveAbandonedReplacements: only names the writers give, whose
    // writer has ended; and only while no writer holds the lock). A missing file is an empty
    // store. A damaged one is set aside under the first free name of "<file>.bad",
    // "<file>.bad.2", "<file>.bad.3" ..., reported once, and the store starts empty; when it
    // cannot be set aside, the report says so and the file stays as it is: nothing is written
    // over it. A file that is there but cannot be read (a read that fails or ends early) is
    // reported once with why, and kept as it is: the store starts empty and, for the life of
    // the program, keeps what is set in memory only and writes nothing over the file. A
    // settings file reached through a symbolic link is read, set aside and written where the
    // link leads, and the link stays.
    bool Load();

    bool KeyExists(const std::string& path) const;
    // Creates the key (and its parents) when missing; REG_OK or the save's failure.
    int32_t CreateKey(const std::string& path);
    std::optional<RegValue> Get(const std::string& path, const std::string& name) const;
    int32_t Set(const std::string& path, const std::string& name, RegValue value);
    int32_t Delete(const std::string& path, const std::string& name);
    std::vector<std::string> ValueNames(const std::string& path) const;
    // Runs change on the store as the file holds it now, no other program writing meanwhile,
    // and writes what it changed at its end, in one write: a read and a write that depend on
    // each other (a list with a new entry in front) lose nothing to another program. REG_OK or
    // the write's failure.
    int32_t Update(const std::function<void()>& change);

    const std::string& FilePath() const { return m_filePath; }
    // The lock file beside the settings file (where a link to it leads).
    std::string LockPath() const;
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
    using Keys = std::map<std::string, Key>; // by lower-case path
    // A change this store made that the file may not hold yet: a value set or deleted, or a
    // key made.
    struct PendingChange {
        std::string path;
        std::string name;
        bool keyOnly = false;
        std::optional<RegValue> value; // none: deleted
    };
    // What tells one version of the file from another: a write replaces the file, so its
    // identity changes with each.
    struct FileVersion {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t changed = 0, modified = 0; // nanoseconds
        bool operator==(const FileVersion&) const = default;
        static FileVersion Of(const struct stat& info);
    };

    static bool ParseKeys(const std::string& text, Keys& into);
    static std::string SerialiseKeys(const Keys& keys);
    static Key& KeyFor(Keys& keys, const std::string& path);
    // The file's text and its version; nullopt with errno set when it cannot be read (ENOENT:
    // there is no file).
    std::optional<std::string> ReadFile(FileVersion& version) const;
    FileVersion CurrentVersion() const;
    // Records a change and makes it in the store.
    void Record(PendingChange change);
    void ApplyChanges(Keys& keys) const;
    // Reads the file again when another program replaced it since this store last read or
    // wrote it; the changes not yet written stay on top.
    void Follow();
    // Writes the changes into the file as it is now; a failure is shown with the lock released.
    int32_t Save(std::unique_lock<std::recursive_mutex>& lock);
    // The write of Save and Update, with the writers' lock as it was had; both locks are
    // released before a message is shown.
    int32_t Finish(CWriterLock& writers, std::unique_lock<std::recursive_mutex>& lock);
    // The write itself: REG_OK, or a failure with the message to show and its text.
    int32_t WriteChanges(uint32_t& message, std::string& text);
    int32_t Failed(int error, uint32_t& message, std::string& text);
    // What is set stays in memory: the store is read-only, or its file could not be read.
    bool KeptInMemory() const { return m_readOnly || !m_readFailure.empty(); }
    // The file a path names: where a link at it leads (resolved at each load, so that setting
    // a damaged file aside does not leave the link leading nowhere).
    static std::string TargetOf(const std::string& path);

    std::string m_filePath;
    bool m_readOnly = false;
    // The settings file itself: m_filePath, or where a link there leads.
    std::string m_targetPath;
    Keys m_keys;
    // Changes not yet in the file, by lower-case path and name.
    std::map<std::pair<std::string, std::string>, PendingChange> m_changes;
    // The file as this store last read or wrote it.
    FileVersion m_version;
    FaultHook m_faultHook;
    // A failed write was shown, and no write has succeeded since.
    bool m_bFailureShown = false;
    // The file could not be read at Load: nothing is written over it.
    std::string m_readFailure;
    // Inside Update: changes wait for its end.
    int m_nBatch = 0;
    mutable std::recursive_mutex m_mutex;
};

// The program's settings file: GetConfigFolder() + "ostravix.conf".
std::string SettingsFilePath();
// The program's settings, in SettingsFilePath(), opened on first use.
CSettingsStore& Settings();
// From now on Settings() is read-only (a tool that reads the user's settings and has no
// business writing them): no settings folder, file or lock is made.
void UseSettingsReadOnly();
// Drops the open store so the next use reads the file again (after the folder changed).
void ReloadSettings();

// The program's key below which every section lives.
inline constexpr const char* kProgramKey = "Software\\KVX Electronics\\OSTRAVIX";
