#pragma once
// Small text helpers shared across the program (ASCII case rules, as the program's texts are).

#include <string>
#include <string_view>

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
// The text without trailing blanks, tabs, carriage returns and line feeds.
std::string_view TrimRight(std::string_view text);
// The value of a hexadecimal digit (either case), or -1.
int HexDigitValue(int c);
// The lines of a text (ended by LF or CR LF) joined into one by the separator; empty lines
// drop out.
std::string OneLine(std::string_view text, std::string_view separator);
// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
