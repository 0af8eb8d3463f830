/*
 * Zeroes a status record's results between operations, header3 excepted, and formats the record as
 * one line of 240 hex digits.
 */
#include "emulator/EmulatorStatus.h"

#include "emulator/EmulatorText.h"

#include <algorithm>

void EmulatorStatus::Reset() {
    statusCode = 0;
    ClearSockets();
    std::fill(std::begin(masters), std::end(masters), 0u);
}

void EmulatorStatus::ClearSockets() {
    std::fill(std::begin(socketCodes), std::end(socketCodes), 0);
    std::fill(std::begin(socketValues), std::end(socketValues), 0u);
}

std::string EmulatorStatus::Line(uint16_t deviceCode) const {
    std::string line = Hex(Hex(Hex("", 0, 2), 0, 2), static_cast<uint32_t>(header3), 2);
    line = Hex(line, deviceCode, 4) + "00" + "00";
    // Hex pads but does not cut, so a code above 0xFF would widen its field and shift those after
    // it; the mask keeps two digits.
    line = Hex(line, static_cast<uint32_t>(statusCode) & 0xFF, 2);
    for (int code : socketCodes)
        line = Hex(line, static_cast<uint32_t>(code) & 0xFF, 2);
    for (uint32_t value : socketValues)
        line = Hex(line, value, 8);
    for (uint32_t value : masters)
        line = Hex(line, value, 8);
    return line;
}
