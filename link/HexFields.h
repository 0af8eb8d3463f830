#pragma once
// Reading the hexadecimal fields of reply lines the way the protocol defines them: a field of
// width w is up to w hex digits (upper or lower case, at least one), after optional blanks.

#include <cstdint>
#include <string>

// Reads one field at pos and moves pos past it; false when no digit is there.
bool ScanHex(const std::string& line, size_t& pos, int width, uint32_t& value);
// Exactly two hex digits at pos.
bool HexPair(const std::string& line, size_t pos, uint32_t& value);
