#pragma once
// Binary file streams with explicit byte order, for the device database, transform files,
// serial-number files and every format writer. Errors and end of file show in the ordinary
// stream state, which callers test.

#include "buffer/FileInBuf.h"
#include "buffer/FileOutBuf.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

// An input file stream (open, is_open, close and every stream operation, as std::ifstream) of
// a regular file, read through the one read of every file reader: a read that fails, or meets
// the end before the file's size, fails the stream, and LastError says why.
class CBinInStream : public std::istream {
public:
    CBinInStream() : std::istream(nullptr) { rdbuf(&m_Buffer); }
    explicit CBinInStream(const std::string& fileName) : CBinInStream() { open(fileName); }
    CBinInStream(const CBinInStream&) = delete;
    CBinInStream& operator=(const CBinInStream&) = delete;

    // As std::ifstream: failbit when the file cannot be opened, else a clear state. Always
    // binary.
    void open(const std::string& path, std::ios::openmode mode = std::ios::in);
    bool is_open() const { return m_Buffer.IsOpen(); }
    void close() { m_Buffer.Close(); }
    // Why opening or reading the file failed (errno); 0 while nothing has, also at a true end.
    int LastError() const { return m_Buffer.Error(); }

    // Each read past the end sets eof and fail; the value is then 0 for the missing bytes
    // (the byte read gives the stream's end-of-file value).
    int GetByte() { return get(); }
    uint16_t GetWordLE();
    uint32_t GetDwordLE();
    uint16_t GetWordBE();
    uint32_t GetDwordBE();
    CBinInStream& Read(void* buffer, std::streamsize count);

private:
    uint8_t NextByte();

    CFileInBuf m_Buffer;
};

// An output file stream (open, is_open, close and every stream operation, as std::ofstream)
// whose put operations go straight into its buffer.
class CBinOutStream : public std::ostream {
public:
    CBinOutStream() : std::ostream(nullptr) { rdbuf(&m_Buffer); }
    CBinOutStream(const CBinOutStream&) = delete;
    CBinOutStream& operator=(const CBinOutStream&) = delete;

    // As std::ofstream: failbit when the file cannot be opened, else a clear state.
    void open(const std::string& path, std::ios::openmode mode = std::ios::out);
    // As open, for a file already open for writing (the stream closes it); writeBehind as
    // CFileOutBuf::Adopt takes it.
    void adopt(int fd, bool writeBehind = false);
    bool is_open() const { return m_Buffer.IsOpen(); }
    // failbit when the file was not open or the last of it could not be written.
    void close();
    // Why opening, writing or closing the file failed (errno); 0 while nothing has.
    int LastError() const { return m_Buffer.Error(); }

    // Each put answers TRUE; a failure shows in the stream state.
    bool PutByte(uint32_t b) {
        const char c = static_cast<char>(b & 0xFF);
        PutText(&c, 1);
        return true;
    }
    bool PutChar(char c) { return PutByte(static_cast<uint8_t>(c)); }
    // count characters in one piece.
    void PutText(const char* text, size_t count) {
        if (!good() || !m_Buffer.Put(text, count))
            setstate(std::ios::badbit);
    }
    // Room for count characters (at most a few hundred) written in place, then taken with
    // CommitText: the put operations without a copy. Null when the output has failed (the
    // stream is then bad).
    char* ReserveText(size_t count) {
        char* room = good() ? m_Buffer.Reserve(count) : nullptr;
        if (!room)
            setstate(std::ios::badbit);
        return room;
    }
    void CommitText(size_t count) { m_Buffer.Commit(count); }
    bool PutString(const char* text);
    bool PutString(const std::string& text);
    bool PutWordLE(uint32_t w);
    bool PutWordBE(uint32_t w);
    bool PutDwordLE(uint32_t v);
    bool PutDwordBE(uint32_t v);

private:
    CFileOutBuf m_Buffer;
};
