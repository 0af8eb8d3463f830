#pragma once
// The master/split setting of a gang programmer ("HMS"): how many master images its RAM holds,
// how they are split between the sockets, and where each socket's bytes come from.
//
// Setting 0 takes the master from a ROM in the copy socket; 1 to 9 from the RAM. The RAM holds
// 1, 2, 4 or 8 masters; the eight socket positions (socket number modulo 8) are divided into
// as many groups, in order. Without split, master g is the device image at g x size. A single
// split interleaves the bytes of two neighbouring masters in one image of twice the size (even
// bytes to the first, odd to the second), a double split those of four in an image of four
// times the size.

#include <cstdint>

class CGangLayout {
public:
    static constexpr int kSettings = 10;

    static bool IsValid(int setting) { return setting >= 0 && setting < kSettings; }
    static bool FromRom(int setting) { return setting == 0; }
    // Masters the RAM holds: 1, 2, 4 or 8.
    static int Masters(int setting);
    // Masters whose bytes one image interleaves: 1 (none), 2 (single) or 4 (double).
    static int Interleave(int setting);
    // The master a socket is programmed from.
    static int Group(int setting, int socket);
    // The RAM address of a device byte for a socket.
    static uint64_t RamAddress(int setting, int socket, uint32_t deviceSize, uint32_t address);
    // RAM bytes the setting needs for a device size.
    static uint64_t RamNeeded(int setting, uint32_t deviceSize);
};
