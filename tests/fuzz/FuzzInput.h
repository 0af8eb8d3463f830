#pragma once
// The bytes of one fuzz input, taken from the front: the first few choose what a target does,
// the rest is the file or the stream under test. Past the end every read gives 0, so a short
// input is still a whole case.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFuzzInput {
public:
    CFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t Word() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | Byte() << 8);
    }
    uint32_t Dword() {
        const uint32_t low = Word();
        return low | static_cast<uint32_t>(Word()) << 16;
    }
    // One of count choices (count > 0).
    size_t Choice(size_t count) { return Byte() % count; }

    // The next n bytes (fewer at the end).
    std::vector<uint8_t> Bytes(size_t n) {
        n = std::min(n, Left());
        std::vector<uint8_t> bytes(m_data + m_at, m_data + m_at + n);
        m_at += n;
        return bytes;
    }
    // The next bytes up to a separator byte, which is consumed; all the rest without one.
    std::string UpTo(uint8_t separator) {
        size_t end = m_at;
        while (end < m_size && m_data[end] != separator)
            ++end;
        std::string text(reinterpret_cast<const char*>(m_data + m_at), end - m_at);
        m_at = std::min(end + 1, m_size);
        return text;
    }
    std::string Rest() {
        std::string text(reinterpret_cast<const char*>(m_data + m_at), Left());
        m_at = m_size;
        return text;
    }
    size_t Left() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};
