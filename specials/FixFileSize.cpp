#include "specials/FixFileSize.h"

std::vector<uint32_t> FixFileSizeAddresses(int variant, uint32_t s, uint32_t end) {
    switch (variant) {
    case 0: return {end - 2, end - 1, end};
    case 1: return {0xFF3F, 0xFF7F, 0xFFFF};
    case 2: return {end - 1, end};
    case 3: return {0xFD00, 0xFD01};
    case 5: return {0x10000, 0x10001, 0x10002};
    case 6: return {0x10000, 0x10001};
    case 7: return {s, s + 1, s + 2, s + 3, s + 8, s + 9, s + 10, s + 11};
    case 8:
        return {s,      s + 1,  s + 2,  s + 3,  s + 8,  s + 9,
                s + 10, s + 11, s + 12, s + 13, s + 14, s + 15};
    case 9: return {s, s + 1, s + 2, s + 3, s + 8, s + 9};
    default: return {};
    }
}
