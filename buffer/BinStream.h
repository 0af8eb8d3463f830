#pragma once
// Binary file streams with explicit byte order, for the device database, transform files,
// serial-number files and every format writer. Errors and end of file show in the ordinary
// stream state, which callers test.

#include <cstdint>
#include <fstream>
#include <string>

class CBinInStream : public std::ifstream {
public:
    CBinInStream() = default;
    explicit CBinInStream(const std::string& fileName,
                          std::ios::openmode mode = std::ios::in | std::ios::binary)
        : std::ifstream(fileName, mode | std::ios::in | std::ios::binary) {}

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
};

class CBinOutStream : public std::ofstream {
public:
    CBinOutStream() = default;

    // Straight into the stream's buffer: writers put their files out a character at a time.
    bool PutByte(uint32_t b) {
        if (!good() || rdbuf()->sputc(static_cast<char>(b & 0xFF)) == traits_type::eof())
            setstate(std::ios::badbit);
        return true;
    }
    bool PutChar(char c) { return PutByte(static_cast<uint8_t>(c)); }
    // count characters in one piece.
    void PutText(const char* text, size_t count) {
        if (!good() || rdbuf()->sputn(text, static_cast<std::streamsize>(count)) !=
                           static_cast<std::streamsize>(count))
            setstate(std::ios::badbit);
    }
    bool PutString(const char* text);
    bool PutString(const std::string& text);
    bool PutWordLE(uint32_t w);
    bool PutWordBE(uint32_t w);
    bool PutDwordLE(uint32_t v);
    bool PutDwordBE(uint32_t v);
};
