#include "specials/AvrFuseLayout.h"

std::optional<AvrFuseLayout> GetAvrFuseLayout(int variant) {
    static const AvrFuseLayout layouts[] = {
        {64, 1, 65, 0, 0, true},        // 0
        {128, 1, 129, 0, 0, true},      // 1
        {128, 1, 129, 0, 0, true},      // 2
        {256, 1, 257, 0, 0, true},      // 3
        {256, 1, 257, 0, 0, true},      // 4
        {512, 1, 513, 0, 0, true},      // 5
        {2048, 1, 2049, 0, 0, true},    // 6
        {4096, 1, 4097, 0, 0, true},    // 7
        {0, 1, 1, 2, 2, false},         // 8
        {64, 1, 65, 2, 66, true},       // 9
        {0, 1, 1, 0, 0, false},         // 10
        {128, 2, 130, 2, 131, true},    // 11
        {4096, 3, 4099, 3, 4100, true}, // 12
        {128, 3, 131, 2, 132, true},    // 13
        {128, 3, 131, 0, 0, true},      // 14
        {256, 3, 259, 0, 0, true},      // 15
        {512, 3, 515, 0, 0, true},      // 16
        {2048, 3, 2051, 0, 0, true},    // 17
    };
    if (variant < 0 || variant >= static_cast<int>(sizeof layouts / sizeof layouts[0]))
        return std::nullopt;
    return layouts[variant];
}

std::optional<uint32_t> Family28EepromSize(int variant) {
    static const uint32_t sizes[] = {64, 128, 128, 256, 256, 512, 2048, 4096};
    if (variant < 0 || variant > 7)
        return std::nullopt;
    return sizes[variant];
}
