/*
 * Looks up a setting's masters and split in a table and works out which RAM byte feeds which
 * socket.
 */
#include "emulator/GangLayout.h"

namespace {
struct Layout {
    int masters;
    int interleave;
};
// By setting 0 to 9.
constexpr Layout kLayouts[CGangLayout::kSettings] = {
    {1, 1}, {1, 1}, {2, 1}, {2, 2}, {4, 1}, {4, 2}, {4, 4}, {8, 1}, {8, 2}, {8, 4},
};

// An invalid setting counts as 1: one master, no split.
const Layout& Of(int setting) { return kLayouts[CGangLayout::IsValid(setting) ? setting : 1]; }
} // namespace

int CGangLayout::Masters(int setting) { return Of(setting).masters; }

int CGangLayout::Interleave(int setting) { return Of(setting).interleave; }

int CGangLayout::Group(int setting, int socket) {
    const int masters = Masters(setting);
    // With 4 masters, two neighbouring sockets share one: sockets 4, 5, 12 and 13 get group 2.
    return (socket % 8) / (8 / masters);
}

uint64_t CGangLayout::RamAddress(int setting, int socket, uint32_t deviceSize, uint32_t address) {
    const int group = Group(setting, socket);
    const int interleave = Interleave(setting);
    // Setting 5, socket 6: group 3 lies in the image at 2 x size, and device byte 10 comes from
    // offset 10 x 2 + 1 = 21.
    const uint64_t image = static_cast<uint64_t>(group / interleave) * interleave * deviceSize;
    return image + static_cast<uint64_t>(address) * interleave + group % interleave;
}

uint64_t CGangLayout::RamNeeded(int setting, uint32_t deviceSize) {
    return static_cast<uint64_t>(Masters(setting)) * deviceSize;
}
