#include "platform/FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

size_t ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    return got;
}

int OpenRegularFile(const std::string& path, bool forWriting) {
    // O_NONBLOCK keeps open() from waiting for a FIFO's writer; the kind is checked on what
    // was opened, so nothing can swap the file between the check and the use.
    const int access = forWriting ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), access | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

std::string FileErrorText(int error) {
    if (error == EISDIR)
        return "Is a folder";
    if (error == EINVAL)
        return "Not a regular file";
    return std::strerror(error);
}

namespace {

// The mode a new file gets: read and write for everyone the process mask allows.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

void SyncFolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool SyncFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool CopyRegularFile(const std::string& from, const std::string& to) {
    const int in = OpenRegularFile(from);
    if (in < 0)
        return false;
    struct stat info {};
    int out = -1;
    int error = 0;
    if (::fstat(in, &info) != 0 ||
        (out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777)) <
            0)
        error = errno;
    std::vector<char> block(error == 0 ? 1u << 20 : 0);
    while (error == 0) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0 || !WriteAll(out, block.data(), static_cast<size_t>(n)))
            error = errno != 0 ? errno : EIO;
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (out >= 0 && ::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0) {
        if (out >= 0)
            ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string& path, std::string_view data,
                        const ReplaceOptions& options) {
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0
                            ? (old.st_mode & 07777)
                            : options.newFileMode.value_or(NewFileMode());
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    temp = name.data();
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && options.beforeRename && !options.beforeRename()) {
        ok = false;
        error = ECANCELED;
    }
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    SyncFolderOf(path);
    return true;
}
