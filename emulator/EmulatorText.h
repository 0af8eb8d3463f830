#pragma once
// Fixed-width hexadecimal fields of the host protocol, as the emulator reads and writes them.

#include <cstdint>
#include <string>

// Reads width hex digits at pos; false when the line is short or a digit is not hex.
bool ParseHex(const std::string& line, size_t pos, size_t width, uint32_t& value);
// prefix followed by value in width upper-case hex digits.
std::string Hex(const std::string& prefix, uint32_t value, int width);
