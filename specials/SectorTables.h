#pragma once
// The sectors of the flash memories whose special functions lock them sector by sector
// (special-function families 17, 24 and 22), by variant: how many, where each starts (the
// labels of the boxes) and where the lock data stands behind the device's memory.

#include <cstdint>
#include <string>
#include <vector>

int Family17SectorCount(int variant);
int Family24SectorCount(int variant);
int Family22BlockCount(int variant);
// Family 17: the distance of the lock data from the device size, in the programmer's RAM
// and for the programmer's read-back.
uint32_t Family17DataOffset(int variant);
std::vector<uint32_t> Family17SectorStarts(int variant);
std::vector<uint32_t> Family24SectorStarts(int variant);
// Family 22: the eight block labels, none for variants without a table.
std::vector<std::string> Family22BlockLabels(int variant);
