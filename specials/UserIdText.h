#pragma once
// The hexadecimal user ID that the configuration dialogs take in an edit: up to a number of
// digits, each stored in a nibble of its own byte.

#include <cstdint>
#include <optional>
#include <string>

// The value of a text of 1 to maxDigits hexadecimal digits, in either case; none for an
// empty, too long or non-hexadecimal text.
std::optional<uint32_t> ParseUserId(const std::string& text, int maxDigits);
// The value as maxDigits upper-case hexadecimal digits.
std::string FormatUserId(uint32_t value, int maxDigits);
