#pragma once
// The stream buffer of the writers' output: a file written through a large buffer of its own,
// which the put operations fill in place, a character or a whole record at a time.

#include <cstddef>
#include <cstring>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

class CFileOutBuf : public std::streambuf {
public:
    static constexpr size_t kBufferSize = 1u << 20;

    CFileOutBuf() = default;
    // Closes the file when it is still open.
    ~CFileOutBuf() override;
    CFileOutBuf(const CFileOutBuf&) = delete;
    CFileOutBuf& operator=(const CFileOutBuf&) = delete;

    // Creates the file, or opens it for writing (truncated with std::ios::trunc, at its end
    // with std::ios::app). False when it cannot be.
    bool Open(const std::string& path, std::ios::openmode mode);
    // Writes to a file already open for writing, at its offset; the buffer closes it. With
    // writeBehind the system is asked to start writing each piece to the disk as soon as it
    // is written, for a file that will be synced: the sync then waits for little more than
    // the last piece instead of the whole file.
    bool Adopt(int fd, bool writeBehind = false);
    bool IsOpen() const { return m_nFd >= 0; }
    // Writes what is buffered and closes the file; false when a write or the close failed.
    bool Close();
    // Why the last open, write or close failed (errno); 0 while none has.
    int Error() const { return m_nError; }

    // count characters into the buffer at once; false, writing nothing, when they cannot go
    // (no file, or a write failed).
    bool Put(const char* text, size_t count) {
        if (static_cast<size_t>(epptr() - pptr()) < count)
            return PutSlow(text, count);
        std::memcpy(pptr(), text, count);
        pbump(static_cast<int>(count));
        return true;
    }

    // Room for count characters (less than the buffer's size) at the end of the buffer, to be
    // filled in place and then taken with Commit; null when they cannot go.
    char* Reserve(size_t count) {
        if (static_cast<size_t>(epptr() - pptr()) < count && !Drain())
            return nullptr;
        return pptr();
    }
    // Takes count characters written into the room Reserve gave.
    void Commit(size_t count) { pbump(static_cast<int>(count)); }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode which) override;
    pos_type seekpos(pos_type position, std::ios::openmode which) override;

private:
    bool PutSlow(const char* text, size_t count);
    // Writes out what is buffered; false once any write has failed.
    bool Drain();

    // Notes why a write failed; false.
    bool WriteFailed();

    std::unique_ptr<char[]> m_pBuffer;
    int m_nFd = -1;
    bool m_bFailed = false;
    bool m_bWriteBehind = false;
    int m_nError = 0;
};
