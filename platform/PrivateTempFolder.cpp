#include "platform/PrivateTempFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "qel-";
// mkdtemp replaces the six X with letters and digits.
constexpr size_t kUniqueLength = 6;
constexpr const char* kLockName = "owner.lock";
constexpr const char* kNewLockName = "owner.lock.new";
// A folder being made by another process may be swept from under its maker, which then
// starts again; a sweep that keeps winning is not waited for for ever.
constexpr int kCreateAttempts = 8;

CPrivateTempFolder::StepHook g_stepHook;

void AtStep(CPrivateTempFolder::Step step, const std::string& folder) {
    if (g_stepHook)
        g_stepHook(step, folder);
}

bool IsFolderName(const std::string& name) {
    if (name.size() != kPrefix.size() + kUniqueLength || name.rfind(kPrefix, 0) != 0)
        return false;
    for (size_t i = kPrefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::string Under(const std::string& base, std::string_view name) {
    std::string path = base;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path += name;
}

// A real folder (not a link to one) that belongs to this user.
bool IsOwnFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// Removes the folder when the lock file of that name is there and no one holds its lock. The
// lock is kept while the folder goes, so that no one else removes it meanwhile. Sets found
// when the lock file is there.
bool RemoveIfUnlocked(const std::string& folder, const char* lockName, bool& found) {
    const int fd = ::open(Under(folder, lockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    found = fd >= 0 || errno != ENOENT;
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        removed = !ec;
    }
    ::close(fd);
    return removed;
}

// Removes the folder when its owner has ended. A folder whose lock has no name yet, or no lock
// file at all, was left by a process killed while making it, or is being made right now: its
// unnamed lock, once taken here, can never be named, and an empty folder is only removed while
// it is empty; either way its maker starts again.
bool RemoveIfAbandoned(const std::string& folder) {
    bool found = false;
    if (RemoveIfUnlocked(folder, kLockName, found))
        return true;
    if (found)
        return false;
    if (RemoveIfUnlocked(folder, kNewLockName, found))
        return true;
    return !found && ::rmdir(folder.c_str()) == 0;
}

} // namespace

CPrivateTempFolder::~CPrivateTempFolder() { Remove(); }

void CPrivateTempFolder::SetStepHook(StepHook hook) { g_stepHook = std::move(hook); }

bool CPrivateTempFolder::Create(const std::string& base) {
    Remove();
    bool swept = false;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt)
        if (TryCreate(base, swept) || !swept)
            return IsMade();
    return false;
}

bool CPrivateTempFolder::TryCreate(const std::string& base, bool& swept) {
    swept = false;
    std::string path = Under(base, std::string(kPrefix) + std::string(kUniqueLength, 'X'));
    if (!::mkdtemp(path.data()))
        return false;
    AtStep(Step::FolderMade, path);
    // The lock is taken under a name that no one takes for an owner's and only then given the
    // name they do: whoever finds the lock file under it finds it held, until its owner ends.
    // A sweep that takes the unnamed lock first removes the file, so that its name can never be
    // given; then this folder is not used.
    const std::string fresh = Under(path, kNewLockName);
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        AtStep(Step::LockFileMade, path);
    const bool taken = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (taken)
        AtStep(Step::LockTaken, path);
    if (taken && ::rename(fresh.c_str(), Under(path, kLockName).c_str()) == 0) {
        m_path = path;
        m_lockFd = fd;
        return true;
    }
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    // Swept meanwhile (the folder or the lock file gone, the lock held): the sweep removes the
    // folder; one emptied only goes here, lest a name made again by someone else be taken.
    swept = error == ENOENT || error == EWOULDBLOCK;
    if (swept) {
        ::rmdir(path.c_str());
    } else {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    errno = error;
    return false;
}

void CPrivateTempFolder::Remove() {
    if (m_path.empty())
        return;
    // The folder goes while the lock is held, so no one else starts removing it meanwhile.
    std::error_code ec;
    fs::remove_all(m_path, ec);
    ::close(m_lockFd);
    m_lockFd = -1;
    m_path.clear();
}

int CPrivateTempFolder::RemoveAbandoned(const std::string& base) {
    std::vector<std::string> candidates;
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (IsFolderName(it->path().filename().string()))
            candidates.push_back(it->path().string());
    int removed = 0;
    for (const std::string& folder : candidates)
        if (IsOwnFolder(folder) && RemoveIfAbandoned(folder))
            ++removed;
    return removed;
}
