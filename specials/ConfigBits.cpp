#include "specials/ConfigBits.h"

#include <algorithm>

uint32_t GetPlaces(uint32_t word, const BitPlaces& places) {
    uint32_t value = 0;
    for (int i = 0; i < places.count; ++i)
        value = (value << 1) | ((word >> places.bits[i]) & 1u);
    return value;
}

uint32_t SetPlaces(uint32_t word, const BitPlaces& places, uint32_t value) {
    for (int i = places.count - 1; i >= 0; --i, value >>= 1) {
        const uint32_t mask = 1u << places.bits[i];
        word = (value & 1u) ? (word | mask) : (word & ~mask);
    }
    return word;
}

int ItemOfValue(uint32_t value, int width) {
    return static_cast<int>(((1u << width) - 1u) - value);
}

uint32_t ValueOfItem(int item, int width) {
    return ((1u << width) - 1u) - static_cast<uint32_t>(item);
}

ConfigSetting SimpleSetting(std::vector<std::string> items, BitPlaces places) {
    ConfigSetting s;
    s.items = std::move(items);
    s.read = places;
    s.writes = {places};
    return s;
}

int SettingItem(const ConfigSetting& setting, uint32_t word) {
    if (setting.read.Empty() || setting.items.empty())
        return -1;
    const uint32_t value = GetPlaces(word, setting.read);
    if (!setting.values.empty()) {
        auto it = std::find(setting.values.begin(), setting.values.end(), value);
        return it == setting.values.end() ? -1 : static_cast<int>(it - setting.values.begin());
    }
    const int item = ItemOfValue(value, setting.read.Width());
    return item < static_cast<int>(setting.items.size()) ? item : -1;
}

uint32_t SettingEncode(const ConfigSetting& setting, uint32_t word, int item) {
    if (item < 0 || item >= static_cast<int>(setting.items.size()))
        return word;
    const uint32_t value =
        setting.values.empty() ? ValueOfItem(item, setting.read.Width()) : setting.values[item];
    for (const BitPlaces& places : setting.writes)
        word = SetPlaces(word, places, value);
    return word;
}
