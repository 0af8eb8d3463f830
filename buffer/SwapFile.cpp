#include "buffer/SwapFile.h"

#include "buffer/ObjFile.h"
#include "platform/FileUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The parts after the first done bytes, each with transfer(start, length), which tells
// whether it went whole.
template <typename Transfer>
bool TransferRest(const iovec* parts, size_t count, size_t done, Transfer transfer) {
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        if (done >= parts[i].iov_len) {
            done -= parts[i].iov_len;
            continue;
        }
        ok = ok &&
             transfer(static_cast<uint8_t*>(parts[i].iov_base) + done, parts[i].iov_len - done);
        done = 0;
    }
    return ok;
}

} // namespace

bool CSwapFile::Write(const std::string& path, const uint8_t* mask, size_t maskBytes,
                      const uint8_t* data, size_t dataBytes) {
    // An existing file is overwritten in place, never truncated to nothing first: ext4 pushes a
    // file truncated to zero out to the disk when it is closed, and removing a file that has
    // reached the disk waits for the device. Every swap file of a buffer has the same length.
    // Mostly the file is new: only one that was there already may be longer than this one.
    bool existed = false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
        existed = true;
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return false;
    const uint8_t reserved[CObjFile::kSwapReserved] = {};
    const size_t size = sizeof reserved + maskBytes + dataBytes;
    iovec parts[3] = {{const_cast<uint8_t*>(reserved), sizeof reserved},
                      {const_cast<uint8_t*>(mask), maskBytes},
                      {const_cast<uint8_t*>(data), dataBytes}};
    ssize_t n;
    do
        n = ::writev(fd, parts, 3);
    while (n < 0 && errno == EINTR);
    bool ok = n >= 0;
    if (ok && static_cast<size_t>(n) < size) {
        // A short write: the rest goes piece by piece.
        ok = TransferRest(parts, 3, static_cast<size_t>(n), [fd](const uint8_t* at, size_t length) {
            return WriteAll(fd, at, length);
        });
    }
    struct stat info {};
    if (ok && existed && ::fstat(fd, &info) == 0 && static_cast<size_t>(info.st_size) > size)
        ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = error;
    }
    return ok;
}

CSwapFile::ReadResult CSwapFile::Read(const std::string& path, uint8_t* mask, size_t maskBytes,
                                      uint8_t* data, size_t dataBytes) {
    // Without O_NOATIME every read of a page would also write its file's inode: a file read
    // just after it was written always gets a new access time.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); // a file of another user's
    if (fd < 0)
        return READ_MISSING;
    // The whole file in one call; a short read goes on piece by piece.
    uint8_t reserved[CObjFile::kSwapReserved];
    iovec parts[3] = {{reserved, sizeof reserved}, {mask, maskBytes}, {data, dataBytes}};
    const size_t size = sizeof reserved + maskBytes + dataBytes;
    ssize_t n;
    do
        n = ::readv(fd, parts, 3);
    while (n < 0 && errno == EINTR);
    bool whole = n >= 0;
    if (whole && static_cast<size_t>(n) < size) {
        whole = TransferRest(parts, 3, static_cast<size_t>(n), [fd](uint8_t* at, size_t length) {
            return ReadExactly(fd, at, length);
        });
    }
    ::close(fd);
    return whole ? READ_WHOLE : READ_SHORT;
}
