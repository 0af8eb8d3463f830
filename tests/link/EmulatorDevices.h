#pragma once
// Device types the emulated programmers of the tests know, by type code.

#include "emulator/DeviceCatalogue.h"

#include <memory>

namespace emulated {

constexpr uint16_t kEprom = 0x1512;    // 27C512: 64 KiB, cannot be erased in the programmer
constexpr uint16_t kFlash = 0x2010;    // 128 KiB flash
constexpr uint16_t kLockable = 0x5101; // special family 1: "Lock Device"
constexpr uint16_t kEraseTwo = 0x5102; // special family 2: the Garnet erases it with 2
constexpr uint16_t kBlocks = 0x5114;   // special family 14: state bytes after the memory
constexpr uint16_t kProtect = 0x5115;  // special family 15: a read request answers them
constexpr uint16_t kSectors = 0x5117;  // special family 17, variant 35: sector data at 0x2000
constexpr uint16_t kOptions = 0x5118;  // special family 18, variant 0x12: an option word
constexpr uint16_t kPic17 = 0x5125;    // special family 25: configuration word at 0x1FC00

inline std::shared_ptr<const IDeviceCatalogue> Catalogue() {
    auto type = [](uint16_t code, uint32_t size, uint8_t family, uint8_t variant = 0,
                   bool erasable = true) {
        EmulatedDeviceType t;
        t.code = t.garnetCode = code;
        t.size = size;
        t.family = family;
        t.variant = variant;
        t.erasable = erasable;
        return t;
    };
    return std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
        type(kEprom, 0x10000, 0, 0, false),
        type(kFlash, 0x20000, 0),
        type(kLockable, 0x1000, 1),
        type(kEraseTwo, 0x1000, 2),
        type(kBlocks, 0x1000, 14),
        type(kProtect, 0x2000, 15),
        type(kSectors, 0x1000, 17, 35),
        type(kOptions, 0x1000, 18, 0x12, false),
        type(kPic17, 0x4000, 25, 1, false),
    });
}

} // namespace emulated
