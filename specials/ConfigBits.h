#pragma once
// Settings packed into configuration words. A setting is a field of a few bits, possibly
// spread over places that are not next to each other (an oscillator in bits 4, 1 and 0); its
// list shows the field values with all bits inverted, so item 0 is always the erased value.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct BitPlaces {
    uint8_t bits[4] = {};
    uint8_t count = 0;

    constexpr BitPlaces() = default;
    // The bits of the field, most significant first.
    constexpr BitPlaces(std::initializer_list<int> list) {
        for (int b : list)
            bits[count++] = static_cast<uint8_t>(b);
    }
    // Bits high down to low.
    static constexpr BitPlaces Run(int high, int low) {
        BitPlaces places;
        for (int b = high; b >= low; --b)
            places.bits[places.count++] = static_cast<uint8_t>(b);
        return places;
    }
    // The same bits moved up by shift (the second word of a pair).
    constexpr BitPlaces Shifted(int shift) const {
        BitPlaces places = *this;
        for (int i = 0; i < count; ++i)
            places.bits[i] = static_cast<uint8_t>(bits[i] + shift);
        return places;
    }
    constexpr int Width() const { return count; }
    constexpr bool Empty() const { return count == 0; }
};

uint32_t GetPlaces(uint32_t word, const BitPlaces& places);
uint32_t SetPlaces(uint32_t word, const BitPlaces& places, uint32_t value);
// The list item of a field value, and back.
int ItemOfValue(uint32_t value, int width);
uint32_t ValueOfItem(int item, int width);

// One setting of a configuration word and its list.
struct ConfigSetting {
    std::vector<std::string> items;
    // Where the value is read from; every place of writes receives the same value.
    BitPlaces read;
    std::vector<BitPlaces> writes;
    // The field value of each item, where the items do not simply count down from all bits
    // set.
    std::vector<uint32_t> values;
};

// A setting of one place, read and written there.
ConfigSetting SimpleSetting(std::vector<std::string> items, BitPlaces places);
// The list item that shows the word's value, -1 when no item stands for it.
int SettingItem(const ConfigSetting& setting, uint32_t word);
// The word with the item's value written to every place of the setting.
uint32_t SettingEncode(const ConfigSetting& setting, uint32_t word, int item);
