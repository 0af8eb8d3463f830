#include "platform/FileLock.h"

#include "platform/Clock.h"
#include "platform/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file for its lock, opened to write it: the holder replaces it, which only a user who may
// write it may do (and a network file system grants an exclusive lock only on a descriptor
// that can write).
int OpenForLock(const std::string& path) { return OpenRegularFile(path, true); }

// The descriptor still names the file at the path: nobody renamed another file over it.
bool StillNamed(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// What tells one version of a file from the next: a holder that renamed a new copy over it,
// or wrote into it, changed at least one of these.
struct FileState {
    dev_t device;
    ino_t inode;
    off_t size;
    int64_t modifiedNs;
    bool operator==(const FileState&) const = default;
};

std::optional<FileState> StateOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size,
                     int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

bool CFileLock::TryLock(const std::string& path) {
    Unlock();
    // A holder that replaced the file released the old one: the lock of the old one is worth
    // nothing, so the new one is opened and locked in its turn.
    for (;;) {
        const int fd = OpenForLock(path);
        if (fd < 0)
            return false;
        int locked = 0;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (StillNamed(fd, path)) {
            // A file of several names would be split by the holder's rename: never held.
            if (!MayReplace(fd)) {
                const int error = errno;
                ::close(fd);
                errno = error;
                return false;
            }
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
}

bool CFileLock::Lock(const std::string& path, uint32_t stuckMs,
                     const std::function<bool(const Wait&)>& between) {
    const uint64_t start = Clock().NowMs();
    uint64_t unchangedSince = start;
    std::optional<FileState> seen;
    for (;;) {
        if (TryLock(path))
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        const uint64_t now = Clock().NowMs();
        const std::optional<FileState> state = StateOf(path);
        if (!state || state != seen) {
            seen = state;
            unchangedSince = now;
        }
        const Wait wait{now - start, now - unchangedSince};
        if (wait.heldMs >= stuckMs) {
            errno = EWOULDBLOCK;
            return false;
        }
        if (between && !between(wait)) {
            errno = EWOULDBLOCK;
            return false;
        }
        Clock().SleepMs(kRetryMs);
    }
}

void CFileLock::Unlock() {
    if (m_fd < 0)
        return;
    // Closing the only descriptor of the open file releases its lock.
    ::close(m_fd);
    m_fd = -1;
}

std::optional<std::string> CFileLock::Read() const {
    if (m_fd < 0) {
        errno = EBADF;
        return std::nullopt;
    }
    return ReadWholeFile(m_fd);
}
