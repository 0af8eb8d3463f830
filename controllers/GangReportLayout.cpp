#include "controllers/GangReportLayout.h"

#include "platform/ShellState.h"

namespace {

constexpr int kPitch = 45;
constexpr int kBoxWidth = 42;
constexpr int kBoxHeight = 34;

// One row of sockets: box, lamp and label at the row's box top, from a left edge and pitch.
GangSocketPlace Place(int x, int boxTop) {
    return {{x, boxTop, kBoxWidth, kBoxHeight},
            {x + 17, boxTop - 8, 12, 4},
            {x + 18, boxTop - 16, 15, 8}};
}

// A row of sockets in one line: the eight-socket models, and each row of the 16-socket one.
constexpr int kLineTop = 64;
// The two rows of the models that stack their sockets.
constexpr int kLowerTop = 92;
constexpr int kUpperTop = 17;

struct SplitRow {
    int split;
    uint8_t boxes;
    std::array<int, 8> x;
    uint16_t lines;
};

constexpr SplitRow kSplits[] = {
    {0, 0x00, {162}, 0x000},
    {1, 0x00, {162}, 0x000},
    {2, 0x11, {73, 0, 0, 0, 253}, 0x111},
    {3, 0x11, {73, 0, 0, 0, 253}, 0x111},
    {4, 0x55, {28, 0, 118, 0, 208, 0, 298}, 0x155},
    {5, 0x55, {28, 0, 118, 0, 208, 0, 298}, 0x155},
    {6, 0x55, {28, 0, 118, 0, 208, 0, 298}, 0x155},
    {7, 0xFF, {5, 50, 95, 140, 185, 230, 275, 320}, 0x1FF},
    {8, 0xFF, {5, 50, 95, 140, 185, 230, 275, 320}, 0x1FF},
    {9, 0xFF, {5, 50, 95, 140, 185, 230, 275, 320}, 0x1FF},
};

} // namespace

namespace GangReportLayout {

std::array<GangSocketPlace, 16> SocketPlaces(int model) {
    std::array<GangSocketPlace, 16> places{};
    switch (model) {
    case MODEL_HALCYON10: places[0] = Place(162, kLineTop); break;
    case MODEL_HALCYON20:
    case MODEL_HALCYON90:
        for (int i = 0; i < 8; ++i)
            places[i] = Place(5 + kPitch * i, kLineTop);
        break;
    case MODEL_HALCYON30:
    case MODEL_HALCYON50:
    case MODEL_HALCYON60:
        // A1..A4 below, A5..A8 above them.
        for (int i = 0; i < 4; ++i) {
            places[i] = Place(30 + 2 * kPitch * i, kLowerTop);
            places[i + 4] = Place(30 + 2 * kPitch * i, kUpperTop);
        }
        break;
    case MODEL_HALCYON40:
        // A1..A8 in the lower row, B1..B8 in the upper one.
        for (int i = 0; i < 8; ++i) {
            places[i] = Place(5 + kPitch * i, kLowerTop);
            places[i + 8] = Place(5 + kPitch * i, kUpperTop);
        }
        break;
    default: break;
    }
    return places;
}

bool MasterLayout(int split, GangMasterLayout& layout) {
    for (const SplitRow& row : kSplits)
        if (row.split == split) {
            layout = {row.boxes, row.x, row.lines};
            return true;
        }
    return false;
}

int MasterTop(int model) {
    switch (model) {
    case MODEL_HALCYON20:
    case MODEL_HALCYON90: return 26;
    case MODEL_HALCYON10:
    case MODEL_HALCYON30:
    case MODEL_HALCYON40:
    case MODEL_HALCYON50:
    case MODEL_HALCYON60: return 56;
    default: return 0;
    }
}

int SplitLineX(int k) { return k >= 8 ? 5 + kPitch * 8 - 2 : 5 + kPitch * k - 2; }

std::string SocketName(int socket) {
    return std::string(1, socket < 8 ? 'A' : 'B') + std::to_string(socket % 8 + 1);
}

} // namespace GangReportLayout
