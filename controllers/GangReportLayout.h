#pragma once
// Where the gang report puts its sockets, master-checksum boxes and split lines, in dialog
// units, by Halcyon model and master/split setting. The socket area is kSocketAreaWidth by
// kSocketAreaHeight dialog units; the window converts the units through its font.

#include <array>
#include <cstdint>
#include <string>

struct DialogRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct GangSocketPlace {
    DialogRect box;   // the result box
    DialogRect lamp;  // the lamp above it
    DialogRect label; // "A1" ... "B8" above the lamp
};

struct GangMasterLayout {
    // Boxes shown, bit i for master box i (0..7).
    uint8_t boxes = 0;
    std::array<int, 8> x{};
    // Split lines shown: bit k for the line left of column k (0..7), bit 8 for the right end.
    uint16_t lines = 0;
};

namespace GangReportLayout {

constexpr int kSocketAreaWidth = 366;
constexpr int kSocketAreaHeight = 126;
constexpr int kMasterWidth = 42;
constexpr int kMasterHeight = 18;

// The places of the 16 sockets (A1..A8, B1..B8) for a Halcyon model 6..12; sockets the model
// does not have keep an empty place.
std::array<GangSocketPlace, 16> SocketPlaces(int model);
// The master boxes and split lines for a master/split setting 0..9; false for any other
// setting, which leaves the layout as it was.
bool MasterLayout(int split, GangMasterLayout& layout);
// The master boxes' y position for a model.
int MasterTop(int model);
// The x position of split line k (0..8, 8 the right end).
int SplitLineX(int k);
// A socket's label: "A1" to "A8" for sockets 0 to 7, "B1" to "B8" for 8 to 15.
std::string SocketName(int socket);

} // namespace GangReportLayout
