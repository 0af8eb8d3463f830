#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The whole file, for writing: one holder at a time.
struct flock WholeFile() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// Whether the open file is still the one that bears the name: a holder removes its file as it
// lets go, and another start may have made a new one since.
bool NameHoldsFile(int fd, const std::string& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// For a person who looks: which process holds the file.
void WriteHolder(int fd) {
    const std::string pid = std::to_string(::getpid()) + '\n';
    [[maybe_unused]] const bool told =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
}

} // namespace

CInstanceLock::CInstanceLock(std::string path) : m_path(std::move(path)) {}

CInstanceLock::~CInstanceLock() { Release(); }

CInstanceLock::State CInstanceLock::Take() {
    if (m_fd >= 0)
        return State::Free;
    // A file removed between its opening and its locking is tried again; a few times are
    // plenty, since each needs another process to take and let go of the place meanwhile.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return State::Unknown;
        struct flock lock = WholeFile();
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EAGAIN || error == EACCES ? State::Held : State::Unknown;
        }
        if (NameHoldsFile(fd, m_path)) {
            m_fd = fd;
            WriteHolder(fd);
            return State::Free;
        }
        ::close(fd);
    }
    return State::Unknown;
}

CInstanceLock::State CInstanceLock::Look() const {
    if (m_fd >= 0)
        return State::Free;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? State::Free : State::Unknown;
    struct flock lock = WholeFile();
    const bool looked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0;
    ::close(fd);
    if (!looked)
        return State::Unknown;
    return lock.l_type == F_UNLCK ? State::Free : State::Held;
}

void CInstanceLock::Release() {
    if (m_fd < 0)
        return;
    // Removed while still held: a start that comes now finds no file, or one of its own. Only
    // this lock's own file: another start's, made at the name after a cleaner removed this
    // one, stays.
    if (NameHoldsFile(m_fd, m_path))
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

bool CInstanceLock::StillNamed() const { return m_fd >= 0 && NameHoldsFile(m_fd, m_path); }

bool CInstanceLock::Restore() {
    if (m_fd < 0 || StillNamed())
        return true;
    // The name lost its file (a cleaner of the folder): a new one, locked, takes its place, so
    // that the next start finds this program first. Another process that made one meanwhile
    // keeps it.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    struct flock lock = WholeFile();
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return false;
    }
    ::close(m_fd);
    m_fd = fd;
    WriteHolder(fd);
    return true;
}
