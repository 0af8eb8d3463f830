#include "specials/TypedValues.h"

#include "specials/SpecialDlg.h"

#include <cstdio>

namespace {

std::optional<uint32_t> Entry(const std::string& text, bool hex, uint32_t limit) {
    uint32_t value = 0;
    if (!CSpecialDlg::ParseEntry(text, hex, limit, value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<uint32_t> ValidateHighEnduranceBlock(const std::string& text) {
    return Entry(text, false, 15);
}

std::optional<std::pair<uint32_t, uint32_t>> ValidateProtectBlocks(const std::string& first,
                                                                   const std::string& count) {
    const auto f = Entry(first, false, 15);
    const auto c = Entry(count, false, 15);
    if (!f || !c || *f + *c > 16)
        return std::nullopt;
    return std::make_pair(*f, *c);
}

std::string HighEnduranceText(uint8_t state) { return std::to_string(state & 15); }

std::string ProtectedBlocksText(uint8_t first, uint8_t count) {
    first &= 15;
    count &= 15;
    if (count == 0)
        return "None";
    return std::to_string(first) + "-" + std::to_string(first + count);
}

uint32_t ProtectRegisterLimit(uint32_t deviceSize) { return (deviceSize / 2) & 0xFFFF; }

std::optional<uint32_t> ValidateLowestAddress(const std::string& text, uint32_t deviceSize) {
    return Entry(text.substr(0, 8), true, ProtectRegisterLimit(deviceSize));
}

std::string LowestLockedText(uint8_t high, uint8_t low, uint32_t deviceSize) {
    char text[16];
    const uint32_t mask = (ProtectRegisterLimit(deviceSize) - 1) & 0xFFFF;
    std::snprintf(text, sizeof text, "%Xh", ((high << 8) | low) & mask);
    return text;
}

int Family23StateBytes(int variant) { return variant == 0 ? 3 : variant == 2 ? 4 : 0; }

std::array<std::string, 4> Family23StateTexts(const std::array<uint8_t, 4>& state, int read) {
    std::array<std::string, 4> texts;
    for (int i = 0; i < 4; ++i) {
        char text[8] = "-";
        if (i < read)
            std::snprintf(text, sizeof text, "%02Xh", state[i]);
        texts[i] = text;
    }
    return texts;
}

std::string St6OptionState(uint32_t bits, const std::array<uint8_t, 5>& b) {
    auto inverse = [](uint8_t x) { return static_cast<uint8_t>(~x); };
    switch (bits & 0x13) {
    case 0x11:
        if (b[2] == 0 && b[4] == 0)
            return "Not Programmed";
        return b[2] == inverse(b[4]) ? "Programmed Correctly" : "Programmed Incorrectly";
    case 0x12:
        if (b[1] == 0 && b[2] == 0 && b[3] == 0 && b[4] == 0)
            return "Not Programmed";
        return b[2] == inverse(b[4]) && b[1] == inverse(b[3]) ? "Programmed Correctly"
                                                              : "Programmed Incorrectly";
    default: return "";
    }
}

std::string St6EepromText(uint32_t bits) {
    switch (bits & 12) {
    case 4: return "(64 bytes)";
    case 8: return "(128 bytes)";
    default: return "";
    }
}

std::string St6OptionValueText(uint32_t bits, const std::array<uint8_t, 5>& b) {
    char text[16] = "";
    if ((bits & 3) == 1)
        std::snprintf(text, sizeof text, "%02Xh", b[2]);
    else if ((bits & 3) == 2)
        std::snprintf(text, sizeof text, "%02X%02Xh", b[1], b[2]);
    return text;
}
