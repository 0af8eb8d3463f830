#pragma once
#include <cstdint>
#include <string>

// The program version word: major in the high byte, minor in the low byte.
uint16_t GetProgramVersion();
// "V%d.%02d" of a version word: 0x0521 reads "V5.33".
std::string VersionText(uint16_t version);
