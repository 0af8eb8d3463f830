/*
 * Builds 16- and 32-bit numbers from single bytes and splits them again, so a file's byte order
 * does not depend on the host's. Dwords go through the word methods, and these through NextByte or
 * PutByte.
 */
#include "buffer/BinStream.h"

#include <cstring>

uint8_t CBinInStream::NextByte() {
    int c = get();
    return c == traits_type::eof() ? 0 : static_cast<uint8_t>(c);
}

uint16_t CBinInStream::GetWordLE() {
    // Separate statements fix the order of the reads, which the operands of a single | would leave
    // open: bytes 34 12 give 0x1234.
    uint16_t b0 = NextByte();
    uint16_t b1 = NextByte();
    return static_cast<uint16_t>(b0 | b1 << 8);
}

uint32_t CBinInStream::GetDwordLE() {
    uint32_t lo = GetWordLE();
    uint32_t hi = GetWordLE();
    return lo | hi << 16;
}

uint16_t CBinInStream::GetWordBE() {
    uint16_t b0 = NextByte();
    uint16_t b1 = NextByte();
    return static_cast<uint16_t>(b0 << 8 | b1);
}

uint32_t CBinInStream::GetDwordBE() {
    uint32_t hi = GetWordBE();
    uint32_t lo = GetWordBE();
    return hi << 16 | lo;
}

void CBinInStream::open(const std::string& path, std::ios::openmode) {
    // Drops the eofbit or failbit left by an earlier file, which would make every later read fail.
    if (m_Buffer.Open(path))
        clear();
    else
        setstate(std::ios::failbit);
}

CBinInStream& CBinInStream::Read(void* buffer, std::streamsize count) {
    read(static_cast<char*>(buffer), count);
    return *this;
}

void CBinOutStream::open(const std::string& path, std::ios::openmode mode) {
    if (m_Buffer.Open(path, mode))
        clear();
    else
        setstate(std::ios::failbit);
}

void CBinOutStream::adopt(int fd, bool writeBehind) {
    if (m_Buffer.Adopt(fd, writeBehind))
        clear();
    else
        setstate(std::ios::failbit);
}

void CBinOutStream::close() {
    if (!m_Buffer.Close())
        setstate(std::ios::failbit);
}

bool CBinOutStream::PutString(const char* text) {
    PutText(text, std::strlen(text));
    return true;
}

bool CBinOutStream::PutString(const std::string& text) {
    PutText(text.data(), text.size());
    return true;
}

bool CBinOutStream::PutWordLE(uint32_t w) {
    PutByte(w);
    return PutByte(w >> 8);
}

bool CBinOutStream::PutWordBE(uint32_t w) {
    PutByte(w >> 8);
    return PutByte(w);
}

bool CBinOutStream::PutDwordLE(uint32_t v) {
    // The high half needs no masking, since PutByte keeps only eight bits: 0x12345678 goes out as
    // 78 56, then 34 12.
    PutWordLE(v);
    return PutWordLE(v >> 16);
}

bool CBinOutStream::PutDwordBE(uint32_t v) {
    PutWordBE(v >> 16);
    return PutWordBE(v);
}
