#pragma once
// Colours as the settings keep them: a colour reference with red in the low byte, green in
// the middle one and blue in the high one (pure red is 0x0000FF).

#include <cstdint>

constexpr uint32_t ColourRef(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue) << 16;
}
constexpr uint8_t ColourRed(uint32_t colour) { return static_cast<uint8_t>(colour); }
constexpr uint8_t ColourGreen(uint32_t colour) { return static_cast<uint8_t>(colour >> 8); }
constexpr uint8_t ColourBlue(uint32_t colour) { return static_cast<uint8_t>(colour >> 16); }
