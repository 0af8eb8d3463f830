#pragma once
// Independent references for the special-function encodings: the configuration-bit symbols
// of gputils' device headers and the memory sizes of avrdude's part descriptions.

#include <cstdint>
#include <map>
#include <string>

// The EQU symbols of /usr/share/gputils/header/<part>.inc ("p16f84a"), by name.
std::map<std::string, uint32_t> GputilsSymbols(const std::string& part);

// The size of a memory ("eeprom", "lfuse", "lock" ...) of an avrdude part by its id
// ("t13", "m8"); -1 when the part has no such memory.
int AvrdudeMemorySize(const std::string& partId, const std::string& memory);
