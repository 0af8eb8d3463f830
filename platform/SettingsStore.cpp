#include "platform/SettingsStore.h"

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
bool g_settingsReadOnly = false;

// How long a write waits for another program's write to end before it gives up: a write takes
// milliseconds, and a program stopped while writing must not stop this one.
constexpr int kLockTries = 200;
constexpr useconds_t kLockPause = 10000;

// Renames from to to unless to exists: 0, or -1 with errno set (EEXIST when it does).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system that cannot rename so: a second name, which fails when it exists, then
    // the first goes.
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    return ::unlink(from.c_str());
}

// Sets the damaged file aside under the first free name of "<file>.bad", "<file>.bad.2" ...:
// that name, or empty with errno set.
std::string SetAside(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string bad = path + ".bad" + (n > 1 ? "." + std::to_string(n) : "");
        if (RenameNoReplace(path, bad) == 0)
            return bad;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace

// The lock that writers of one settings file hold while they read, change and replace it.
class CWriterLock {
public:
    // Without wait, only a lock that no one holds is taken.
    explicit CWriterLock(const std::string& path, bool wait = true) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        for (int i = 0; i < (wait ? kLockTries : 1); ++i) {
            if (i > 0)
                ::usleep(kLockPause);
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_bHeld = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
        }
        m_nError = errno;
    }
    ~CWriterLock() { Release(); }
    CWriterLock(const CWriterLock&) = delete;
    CWriterLock& operator=(const CWriterLock&) = delete;

    bool Held() const { return m_bHeld; }
    // Why the lock could not be had: it could not be made (the folder cannot be written), or
    // another program kept it.
    bool Refused() const { return m_fd >= 0 && !m_bHeld; }
    int Error() const { return m_nError; }
    void Release() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_bHeld = false;
    }

private:
    int m_fd = -1;
    bool m_bHeld = false;
    int m_nError = 0;
};

CSettingsStore::CSettingsStore(std::string filePath, bool readOnly)
    : m_filePath(std::move(filePath)), m_readOnly(readOnly), m_targetPath(TargetOf(m_filePath)) {}

std::string CSettingsStore::TargetOf(const std::string& path) {
    // A link to no file stays the name itself: each write then tries it again, and refuses
    // while it leads nowhere.
    return ReplaceTarget(path).value_or(path);
}

std::string CSettingsStore::LockPath() const {
    std::lock_guard lock(m_mutex);
    return m_targetPath + ".lock";
}

bool CSettingsStore::ParseKeys(const std::string& text, Keys& into) {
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
            key = &KeyFor(into, line.substr(1, line.size() - 2));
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

bool CSettingsStore::Parse(const std::string& text, CSettingsStore& into) {
    std::lock_guard lock(into.m_mutex);
    // The store holds this text now, not its file's.
    into.m_version = into.CurrentVersion();
    return ParseKeys(text, into.m_keys);
}

std::string CSettingsStore::SerialiseKeys(const Keys& keys) {
    std::string out = "; Qel settings. Written by the program; edit only while it is closed.\n";
    for (const auto& [lower, key] : keys) {
        out += "\n[" + key.path + "]\n";
        for (const auto& [lowerName, v] : key.values)
            out += Quote(v.name) + "=" + FormatData(v.value) + "\n";
    }
    return out;
}

std::string CSettingsStore::Serialise() const {
    std::lock_guard lock(m_mutex);
    return SerialiseKeys(m_keys);
}

CSettingsStore::Key& CSettingsStore::KeyFor(Keys& keys, const std::string& path) {
    std::string clean = NormalisePath(path);
    Key& key = keys[ToLowerAscii(clean)];
    if (key.path.empty())
        key.path = clean;
    return key;
}

std::optional<std::string> CSettingsStore::ReadFile(FileVersion& version) const {
    // The version before the text: a file replaced while it is read shows as changed at the
    // next look. A file another program wrote while it was read is read once more: its writer
    // has mostly ended by then, and one such moment must not keep the file unread all run.
    std::optional<std::string> text;
    for (int attempt = 0; attempt < 2; ++attempt) {
        version = CurrentVersion();
        text = ReadRegularFile(m_targetPath);
        if (text || errno != kFileChanged)
            break;
    }
    return text;
}

CSettingsStore::FileVersion CSettingsStore::FileVersion::Of(const struct stat& info) {
    auto nanoseconds = [](const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; };
    return FileVersion{true,
                       static_cast<uint64_t>(info.st_dev),
                       static_cast<uint64_t>(info.st_ino),
                       static_cast<uint64_t>(info.st_size),
                       nanoseconds(info.st_ctim),
                       nanoseconds(info.st_mtim)};
}

CSettingsStore::FileVersion CSettingsStore::CurrentVersion() const {
    struct stat info {};
    return ::stat(m_targetPath.c_str(), &info) == 0 ? FileVersion::Of(info) : FileVersion{};
}

bool CSettingsStore::Load() {
    std::unique_lock lock(m_mutex);
    m_keys.clear();
    m_changes.clear();
    m_version = {};
    m_readFailure.clear();
    m_targetPath = TargetOf(m_filePath);
    // Writers hold the lock from their temporary file to its rename: with it held, a
    // temporary file beside the settings is one a killed writer left. A start never waits for
    // a writer for this: the files go at a later start.
    // A reader only makes nothing beside the file, not even the lock.
    std::optional<CWriterLock> writers;
    if (!m_readOnly) {
        writers.emplace(LockPath(), false);
        if (writers->Held())
            RemoveAbandonedReplacements(m_targetPath);
    }
    FileVersion version;
    std::optional<std::string> text = ReadFile(version);
    Keys parsed;
    bool sound = text && ParseKeys(*text, parsed);
    if (text && !sound && writers && !writers->Held()) {
        // A damaged file is set aside only with no writer at work, which may be replacing it.
        writers.emplace(LockPath());
        text = ReadFile(version);
        parsed.clear();
        sound = text && ParseKeys(*text, parsed);
    }
    m_version = version;
    if (!text) {
        // No file (nor a folder for it) is no settings yet. A file that cannot be read is never
        // written over: what the program sets now would replace values it never read.
        if (errno == ENOENT || errno == ENOTDIR)
            return true;
        m_readFailure = m_filePath + " (" + FileErrorText(errno) + ")";
        writers.reset();
        lock.unlock();
        ErrorBoxText(IDS_SETTINGS_UNREADABLE, m_readFailure);
        return false;
    }
    if (sound) {
        m_keys = std::move(parsed);
        return true;
    }
    if (m_readOnly) {
        // Setting it aside is a change of the file's, which a reader does not make.
        m_readFailure = m_filePath + " (" + LoadString(IDS_SETTINGS_NOT_A_SETTINGS_FILE) + ")";
        lock.unlock();
        ErrorBoxText(IDS_SETTINGS_UNREADABLE, m_readFailure);
        return false;
    }
    // Keep the damaged file for the user to inspect; start with defaults.
    const std::string bad = SetAside(m_targetPath);
    const std::string reason = FileErrorText(errno);
    m_version = CurrentVersion();
    if (bad.empty())
        m_bFailureShown = true; // the report says that nothing is saved
    writers.reset();
    lock.unlock();
    if (bad.empty())
        ErrorBoxText(IDS_SETTINGS_DAMAGED_STAYS, m_filePath + " (" + reason + ")");
    else
        ErrorBoxText(IDS_SETTINGS_DAMAGED, bad);
    return false;
}

void CSettingsStore::ApplyChanges(Keys& keys) const {
    for (const auto& [lower, change] : m_changes) {
        Key& key = KeyFor(keys, change.path);
        if (change.keyOnly)
            continue;
        if (change.value)
            key.values[lower.second] = Value{change.name, *change.value};
        else
            key.values.erase(lower.second);
    }
}

void CSettingsStore::Follow() {
    const FileVersion now = CurrentVersion();
    if (now == m_version)
        return;
    FileVersion version;
    Keys keys;
    std::optional<std::string> text = ReadFile(version);
    if (!text && errno != ENOENT)
        return;
    // A damaged file is not followed: the store keeps what it holds, and the next write sets
    // the file aside.
    if (text && !ParseKeys(*text, keys)) {
        m_version = version;
        return;
    }
    ApplyChanges(keys);
    m_keys = std::move(keys);
    m_version = version;
}

void CSettingsStore::Record(PendingChange change) {
    const std::string path = ToLowerAscii(NormalisePath(change.path));
    const std::string name = change.keyOnly ? std::string() : ToLowerAscii(change.name);
    Key& key = KeyFor(m_keys, change.path);
    if (!change.keyOnly) {
        if (change.value)
            key.values[name] = Value{change.name, *change.value};
        else
            key.values.erase(name);
    }
    // The last change of each value counts; a key made stands apart from its values ("\n" is
    // no value's name).
    m_changes[{path, change.keyOnly ? std::string("\n") : name}] = std::move(change);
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
    Record(PendingChange{path, {}, true, std::nullopt});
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
    // The same value again changes nothing the file does not hold already.
    Follow();
    if (Get(path, name) == value && !m_bFailureShown)
        return REG_OK;
    Record(PendingChange{path, name, false, std::move(value)});
    return Save(lock);
}

int32_t CSettingsStore::Delete(const std::string& path, const std::string& name) {
    std::unique_lock lock(m_mutex);
    Follow();
    if (!Get(path, name))
        return REG_NOT_FOUND;
    Record(PendingChange{path, name, false, std::nullopt});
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

int32_t CSettingsStore::Update(const std::function<void()>& change) {
    std::unique_lock lock(m_mutex);
    if (m_nBatch > 0) {
        change(); // inside another Update, which writes at its end
        return REG_OK;
    }
    if (KeptInMemory()) {
        change();
        ApplyChanges(m_keys);
        m_changes.clear();
        return REG_OK;
    }
    CWriterLock writers(LockPath());
    ++m_nBatch;
    struct Leave {
        int& batch;
        ~Leave() { --batch; }
    };
    {
        Leave leave{m_nBatch};
        Follow();
        change();
    }
    if (m_changes.empty())
        return REG_OK;
    return Finish(writers, lock);
}

int32_t CSettingsStore::Save(std::unique_lock<std::recursive_mutex>& lock) {
    if (m_nBatch > 0)
        return REG_OK; // Update writes every change at its end
    if (KeptInMemory()) {
        ApplyChanges(m_keys);
        m_changes.clear();
        return REG_OK;
    }
    CWriterLock writers(LockPath());
    return Finish(writers, lock);
}

int32_t CSettingsStore::Finish(CWriterLock& writers, std::unique_lock<std::recursive_mutex>& lock) {
    uint32_t message = 0;
    std::string text;
    // A lock another program keeps is waited for only so long: the changes then wait for the
    // next write. One that cannot be made at all (the folder cannot be written) leaves the
    // write to say why it fails.
    const int32_t status =
        writers.Refused() ? Failed(writers.Error(), message, text) : WriteChanges(message, text);
    writers.Release();
    lock.unlock();
    if (message)
        ErrorBoxText(message, text);
    return status;
}

int32_t CSettingsStore::Failed(int error, uint32_t& message, std::string& text) {
    // One message for a run of failures (a full disk fails every write until space is
    // freed); the store keeps the changes, and the next write that succeeds saves them all.
    if (!m_bFailureShown) {
        message = IDS_SETTINGS_NOT_SAVED;
        text = m_filePath + " (" + FileErrorText(error) + ")";
    }
    m_bFailureShown = true;
    return REG_WRITE_FAULT;
}

int32_t CSettingsStore::WriteChanges(uint32_t& message, std::string& text) {
    // The file as it is now, unless it cannot be read: then it is not written over.
    FileVersion version;
    Keys keys;
    std::string setAside;
    std::optional<std::string> disk = ReadFile(version);
    int error = disk || errno == ENOENT ? 0 : errno;
    if (disk && !ParseKeys(*disk, keys)) {
        // Damaged since it was read: what this program holds replaces it, which is kept.
        setAside = SetAside(m_targetPath);
        if (setAside.empty())
            error = errno;
        keys = m_keys;
    }
    if (error == 0) {
        ApplyChanges(keys);
        m_keys = keys;
        ReplaceOptions options;
        options.newFileMode = 0600;
        if (m_faultHook)
            options.beforeRename = [this] { return m_faultHook(Stage::TempWritten); };
        if (WriteFileReplacing(m_targetPath, SerialiseKeys(keys), options)) {
            m_changes.clear();
            m_version = CurrentVersion();
            m_bFailureShown = false;
            if (!setAside.empty()) {
                message = IDS_SETTINGS_DAMAGED_REPLACED;
                text = setAside;
            }
            return REG_OK;
        }
        error = errno;
    }
    return Failed(error, message, text);
}

std::string SettingsFilePath() { return GetConfigFolder() + "ostravix.conf"; }

void UseSettingsReadOnly() {
    g_settingsReadOnly = true;
    g_settings.reset();
}

CSettingsStore& Settings() {
    if (!g_settings) {
        g_settings =
            g_settingsReadOnly
                ? std::make_unique<CSettingsStore>(FindConfigFolder() + "ostravix.conf", true)
                : std::make_unique<CSettingsStore>(SettingsFilePath());
        g_settings->Load();
    }
    return *g_settings;
}

void ReloadSettings() { g_settings.reset(); }
