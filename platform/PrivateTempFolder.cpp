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

// Removes the folder when its owner has ended: its lock file is there and no one holds the
// lock. The lock is kept while the folder goes, so that no one else removes it meanwhile.
bool RemoveIfAbandoned(const std::string& folder) {
    const int fd = ::open(Under(folder, kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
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

} // namespace

CPrivateTempFolder::~CPrivateTempFolder() { Remove(); }

bool CPrivateTempFolder::Create(const std::string& base) {
    Remove();
    std::string path = Under(base, std::string(kPrefix) + std::string(kUniqueLength, 'X'));
    if (!::mkdtemp(path.data()))
        return false;
    // The lock is taken under a name that no one looks for and only then given the name they
    // do: whoever finds the lock file finds it held, until its owner ends.
    const std::string fresh = Under(path, std::string(kLockName) + ".new");
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                        ::rename(fresh.c_str(), Under(path, kLockName).c_str()) == 0;
    if (!locked) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        std::error_code ec;
        fs::remove_all(path, ec);
        errno = error;
        return false;
    }
    m_path = path;
    m_lockFd = fd;
    return true;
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
