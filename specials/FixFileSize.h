#pragma once
// "Fix File Size" of the 8051-type flash parts with special bytes (special-function family
// 31): the addresses whose bytes a saved file must carry, by variant. S is the device's size,
// end the end of its memory area 0.

#include <cstdint>
#include <vector>

std::vector<uint32_t> FixFileSizeAddresses(int variant, uint32_t deviceSize, uint32_t areaEnd);
