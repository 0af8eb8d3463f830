#pragma once
// The stream buffer of the binary input streams: a regular file read through the one read of
// every file reader (ReadFileBytes), so that a read that fails, or meets the end before the
// file's size, fails the stream and says why.

#include "platform/FileUtil.h"
#include "platform/ReadVersion.h"

#include <cstddef>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

class CFileInBuf : public std::streambuf {
public:
    static constexpr size_t kBufferSize = 1u << 16;

    CFileInBuf() = default;
    ~CFileInBuf() override;
    CFileInBuf(const CFileInBuf&) = delete;
    CFileInBuf& operator=(const CFileInBuf&) = delete;

    // Opens a regular file for reading (a folder, a FIFO or a device is refused at once).
    // False when it cannot be, with Error() telling why.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_nFd >= 0; }
    void Close();
    // Why the last open or read failed (errno, kFileEndedEarly for an end met before the
    // file's size, kFileChanged for a file that is not the one opened any more: every read
    // fails from then on); 0 while none has.
    int Error() const;

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* data, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode which) override;
    pos_type seekpos(pos_type position, std::ios::openmode which) override;

private:
    // Reads into data; the number read, 0 at the end or after a failure (noted).
    size_t ReadSome(char* data, size_t count);

    std::unique_ptr<char[]> m_pBuffer;
    int m_nFd = -1;
    int m_nError = 0;
    // The file as it was opened and what was read of it: every byte read must come from that
    // version. A look at it may read the file again, which changes nothing the stream shows.
    mutable CReadVersion m_version;
};
