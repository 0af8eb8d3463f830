#pragma once
// Services over a program text outside any run: the check of its CRC statement and the
// reading of its NOTE statements. Each call reads the text on its own, so it may be made
// before, between, after or even during a run without disturbing it.

#include <cstdint>
#include <string>

// The CRC-16/X-25 of every character before the CRC statement, carriage returns not
// counted. 0 when the statement's four hexadecimal digits match it, 9 when they differ, 4
// without a CRC statement, 3 for a malformed one, -1 for an empty text. The computed value is
// stored in every case, the expected one only when a CRC statement was read.
int JamCheckCrc(const char* program, int32_t size, uint16_t* expected, uint16_t* computed);

// With a position: the first NOTE statement from it on; its key (at most 32 characters) and
// value (at most valueLength) are stored and the position moves past it. Without one: the
// first NOTE whose key equals key without regard to case; only the value is stored.
// 0 on success; otherwise 4 at the end of the text, 3 for a malformed NOTE, -1 for a
// position outside the text.
int JamGetNote(const char* program, int32_t size, int32_t* position, std::string& key,
               std::string& value, size_t valueLength);
