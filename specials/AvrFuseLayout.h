#pragma once
// Where the AVR special bytes stand behind the device's memory: the fuse and lock bytes of
// special-function family 40 and the EEPROM sizes of family 28, by variant. S is the
// device's size in bytes; every address is S plus an offset.

#include <cstdint>
#include <optional>

struct AvrFuseLayout {
    uint32_t fuseOffset; // the low fuse byte; high and extended follow it
    int fuseCount;       // 1 to 3
    uint32_t lockOffset;
    int calibrationWidth; // bytes of the calibration byte's address; 0: no calibration row
    uint32_t calibrationOffset;
    bool dataEeprom; // the "Data EE" row is shown

    // The highest address the special bytes reach, as an offset.
    uint32_t EditEnd() const {
        return calibrationWidth ? calibrationOffset + static_cast<uint32_t>(calibrationWidth)
                                : lockOffset;
    }
};

// None for a variant the fuse and lock dialog has no layout for.
std::optional<AvrFuseLayout> GetAvrFuseLayout(int variant);

// Family 28: the EEPROM size of the variant, none above 7.
std::optional<uint32_t> Family28EepromSize(int variant);
