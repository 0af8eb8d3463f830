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
// The text is well-formed UTF-8.
bool IsUtf8(std::string_view text);
// Latin-1 bytes as UTF-8 text.
std::string Latin1ToUtf8(std::string_view text);
// The start of a UTF-8 text: at most this many characters and bytes, never part of one.
std::string Utf8Prefix(std::string_view text, size_t characters, size_t bytes);
// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
