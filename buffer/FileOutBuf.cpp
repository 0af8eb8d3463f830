/*
 * Collects output in one large buffer and writes it to a file descriptor when the buffer fills, on
 * a sync, before a seek and at the close. Drain is the common path for all of these. The first
 * failed write sets a flag that makes every later Drain fail until another file is adopted. Open
 * ends in Adopt, which takes over the descriptor and resets the error state.
 */
#include "buffer/FileOutBuf.h"

#include "platform/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CFileOutBuf::~CFileOutBuf() {
    if (IsOpen())
        Close();
}

bool CFileOutBuf::Open(const std::string& path, std::ios::openmode mode) {
    if (IsOpen())
        return false;
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
    if (mode & std::ios::app)
        flags |= O_APPEND;
    else if ((mode & std::ios::trunc) || !(mode & std::ios::in))
        flags |= O_TRUNC; // as a file stream opened for output alone
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        m_nError = errno;
        return false;
    }
    return Adopt(fd);
}

bool CFileOutBuf::Adopt(int fd, bool writeBehind) {
    if (IsOpen() || fd < 0)
        return false;
    m_nFd = fd;
    m_bWriteBehind = writeBehind;
    if (!m_pBuffer)
        m_pBuffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    m_bFailed = false;
    m_nError = 0;
    setp(m_pBuffer.get(), m_pBuffer.get() + kBufferSize);
    return true;
}

bool CFileOutBuf::Close() {
    if (!IsOpen())
        return false;
    // The buffered bytes must go out while the descriptor is still open. If that fails, its error
    // is kept over one from the close, as the earlier cause.
    bool ok = Drain();
    if (::close(m_nFd) != 0) {
        if (ok)
            m_nError = errno;
        ok = false;
    }
    m_nFd = -1;
    setp(nullptr, nullptr);
    return ok;
}

bool CFileOutBuf::Drain() {
    if (m_bFailed || !IsOpen())
        return false;
    const size_t count = static_cast<size_t>(pptr() - pbase());
    // Cleared so that WriteFailed cannot report a value left by some earlier call.
    errno = 0;
    if (count > 0 && !WriteAll(m_nFd, pbase(), count))
        WriteFailed();
    else if (count > 0 && m_bWriteBehind)
        // Only a start: whatever fails shows in the sync that follows.
        ::sync_file_range(m_nFd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // The buffer is emptied after a failure too, so the bytes that could not be written are
    // dropped, not tried again.
    setp(m_pBuffer.get(), m_pBuffer.get() + kBufferSize);
    return !m_bFailed;
}

bool CFileOutBuf::WriteFailed() {
    // A write that took nothing and gave no reason is still a failed write.
    m_nError = errno != 0 ? errno : EIO;
    m_bFailed = true;
    return false;
}

bool CFileOutBuf::PutSlow(const char* text, size_t count) {
    if (!Drain())
        return false;
    // The buffer is empty after the drain, so a smaller piece fits whole: with 100 bytes free, a
    // put of 300 drains first and is then copied to the start.
    if (count >= kBufferSize) {
        // Large pieces go straight to the file.
        errno = 0;
        if (!WriteAll(m_nFd, text, count))
            return WriteFailed();
        return true;
    }
    std::memcpy(pptr(), text, count);
    pbump(static_cast<int>(count));
    return true;
}

CFileOutBuf::int_type CFileOutBuf::overflow(int_type c) {
    if (!Drain())
        return traits_type::eof();
    // Called with eof, this only flushes; not_eof gives a value that the caller does not take for
    // a failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize CFileOutBuf::xsputn(const char* text, std::streamsize count) {
    // Reports the whole count or 0, with no partial count even when part of a large piece reached
    // the file.
    return count > 0 && Put(text, static_cast<size_t>(count)) ? count : 0;
}

int CFileOutBuf::sync() { return Drain() ? 0 : -1; }

CFileOutBuf::pos_type CFileOutBuf::seekoff(off_type offset, std::ios::seekdir from,
                                           std::ios::openmode which) {
    // The buffered bytes belong at the old offset, so they are written before it moves. Asking for
    // the position drains as well, which makes the offset returned include them.
    if (!(which & std::ios::out) || !Drain())
        return pos_type(off_type(-1));
    int whence = from == std::ios::beg ? SEEK_SET : from == std::ios::cur ? SEEK_CUR : SEEK_END;
    off_t at = ::lseek(m_nFd, static_cast<off_t>(offset), whence);
    return at < 0 ? pos_type(off_type(-1)) : pos_type(off_type(at));
}

CFileOutBuf::pos_type CFileOutBuf::seekpos(pos_type position, std::ios::openmode which) {
    return seekoff(off_type(position), std::ios::beg, which);
}
