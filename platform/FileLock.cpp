#include "platform/FileLock.h"

#include "platform/Clock.h"
#include "platform/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file for its lock. Written through only by renaming, but opened for writing where it
// may be: a network file system grants an exclusive lock only on a descriptor that can write.
int OpenForLock(const std::string& path) {
    const int fd = OpenRegularFile(path, true);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM))
        return fd;
    return OpenRegularFile(path);
}

// The descriptor still names the file at the path: nobody renamed another file over it.
bool StillNamed(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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
            m_fd = fd;
            return true;
        }
        ::close(fd);
    }
}

bool CFileLock::Lock(const std::string& path, uint32_t waitMs,
                     const std::function<bool()>& between) {
    const uint64_t start = Clock().NowMs();
    for (;;) {
        if (TryLock(path))
            return true;
        if (errno != EWOULDBLOCK || Clock().NowMs() - start >= waitMs)
            return false;
        if (between && !between()) {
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
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(m_fd, block, sizeof block, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return text;
        text.append(block, static_cast<size_t>(n));
        at += n;
    }
}
