#include "buffer/FileInBuf.h"

#include "platform/FileUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

CFileInBuf::~CFileInBuf() { Close(); }

bool CFileInBuf::Open(const std::string& path) {
    Close();
    // The identity every later read is checked against comes with the open: a file whose
    // identity could not be had is not opened, rather than said to change at each read.
    FileIdentity opened;
    m_nFd = OpenRegularFile(path, false, &opened);
    m_nError = m_nFd < 0 ? errno : 0;
    if (m_nFd < 0)
        return false;
    m_version.Start(opened);
    if (!m_pBuffer)
        m_pBuffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    setg(m_pBuffer.get(), m_pBuffer.get(), m_pBuffer.get());
    return true;
}

void CFileInBuf::Close() {
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    setg(nullptr, nullptr, nullptr);
}

size_t CFileInBuf::ReadSome(char* data, size_t count) {
    // After a failed read nothing more is read: what followed would come from past the gap.
    if (m_nFd < 0 || m_nError != 0)
        return 0;
    const off_t at = ::lseek(m_nFd, 0, SEEK_CUR);
    const ssize_t n = at < 0 ? -1 : ReadFileBytes(m_nFd, data, count);
    if (n < 0) {
        m_nError = errno;
        return 0;
    }
    m_version.Took(at, data, static_cast<size_t>(n));
    // The bytes read are the file only if it is still the one opened: each read is checked,
    // as this stream's reads jump about the file and none is known to be its last.
    m_nError = Error();
    return m_nError != 0 ? 0 : static_cast<size_t>(n);
}

int CFileInBuf::Error() const {
    if (m_nError != 0 || m_nFd < 0)
        return m_nError;
    return m_version.Check(m_nFd);
}

CFileInBuf::int_type CFileInBuf::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const size_t n = ReadSome(m_pBuffer.get(), kBufferSize);
    setg(m_pBuffer.get(), m_pBuffer.get(), m_pBuffer.get() + n);
    return n == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize CFileInBuf::xsgetn(char* data, std::streamsize count) {
    std::streamsize got = std::min<std::streamsize>(count, egptr() - gptr());
    std::memcpy(data, gptr(), static_cast<size_t>(got));
    gbump(static_cast<int>(got));
    while (got < count) {
        const size_t n = ReadSome(data + got, static_cast<size_t>(count - got));
        if (n == 0)
            break;
        got += static_cast<std::streamsize>(n);
    }
    return got;
}

CFileInBuf::pos_type CFileInBuf::seekoff(off_type offset, std::ios::seekdir from,
                                         std::ios::openmode which) {
    if (!(which & std::ios::in) || m_nFd < 0)
        return pos_type(off_type(-1));
    // The file's offset stands past what the buffer still holds.
    const off_t buffered = egptr() - gptr();
    if (from == std::ios::cur)
        offset -= buffered;
    const int whence = from == std::ios::beg   ? SEEK_SET
                       : from == std::ios::cur ? SEEK_CUR
                                               : SEEK_END;
    const off_t at = ::lseek(m_nFd, static_cast<off_t>(offset), whence);
    if (at < 0)
        return pos_type(off_type(-1));
    setg(m_pBuffer.get(), m_pBuffer.get(), m_pBuffer.get());
    return pos_type(off_type(at));
}

CFileInBuf::pos_type CFileInBuf::seekpos(pos_type position, std::ios::openmode which) {
    return seekoff(off_type(position), std::ios::beg, which);
}
