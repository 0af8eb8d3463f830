#pragma once
// JEDEC files as PLD tools write them, built from a fuse pattern with their checksums worked
// out here, independently of the reader and writer.

#include <cstdint>
#include <string>
#include <vector>

namespace jedec {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

// Fuse n is pattern[n] ('0' or '1').
inline std::vector<uint8_t> PackFuses(const std::string& pattern) {
    std::vector<uint8_t> bytes((pattern.size() + 7) / 8, 0);
    for (size_t n = 0; n < pattern.size(); ++n)
        if (pattern[n] == '1')
            bytes[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    return bytes;
}

inline uint16_t FuseSum(const std::string& pattern) {
    uint16_t sum = 0;
    for (uint8_t b : PackFuses(pattern))
        sum = static_cast<uint16_t>(sum + b);
    return sum;
}

inline std::string Hex4(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[value >> shift & 0xF];
    return text;
}

// The sum of the characters from STX through ETX.
inline uint16_t TransmissionSum(const std::string& fromStxToEtx) {
    uint16_t sum = 0;
    for (char c : fromStxToEtx)
        sum = static_cast<uint16_t>(sum + static_cast<unsigned char>(c));
    return sum;
}

// STX, the header, "*", the fields, ETX and the transmission checksum ("0000" when the tool
// leaves it out).
inline std::string File(const std::string& header, const std::string& fields,
                        bool transmissionChecksum = true) {
    std::string body = std::string(1, kStx) + header + "*" + fields + kEtx;
    return body + (transmissionChecksum ? Hex4(TransmissionSum(body)) : "0000");
}

// L fields of `perField` fuses from `first`, the fuse number in `digits` digits, the fuses in
// groups of `perLine` separated by `gap` and the lines by `lineEnd`.
inline std::string FuseFields(const std::string& pattern, size_t perField, int digits,
                              const std::string& lineEnd = "\r\n", size_t perLine = 0,
                              const std::string& gap = "") {
    std::string out;
    for (size_t first = 0; first < pattern.size(); first += perField) {
        std::string number = std::to_string(first);
        number.insert(0, digits > static_cast<int>(number.size()) ? digits - number.size() : 0,
                      '0');
        out += "L" + number + " ";
        std::string fuses = pattern.substr(first, perField);
        for (size_t i = 0; i < fuses.size(); ++i) {
            if (perLine && i && i % perLine == 0)
                out += gap;
            out += fuses[i];
        }
        out += "*" + lineEnd;
    }
    return out;
}

// A fuse pattern that is not regular: fuse n is 1 when n*n mod 7 is below 3.
inline std::string Pattern(size_t count) {
    std::string pattern(count, '0');
    for (size_t n = 0; n < count; ++n)
        if ((n * n) % 7 < 3)
            pattern[n] = '1';
    return pattern;
}

} // namespace jedec
