#pragma once
// The settings of the 14-bit PIC configuration word (special-function families 9 and 30) by
// the device's variant: which rows the dialog shows, each setting's list and the bits it
// owns. Bits 0 to 15 are those of the configuration word, bits 16 to 31 those of the second
// configuration word that variants 31 and 37 have.

#include "specials/ConfigBits.h"

#include <array>
#include <vector>

enum class PicSetting {
    Oscillator,
    Watchdog,
    PowerUp,
    BrownOut,
    LowVoltage,
    FlashWrite,
    Debug,
    Parity,
    MasterClear,
    BrownOutVoltage,
    CcpMux,
    FailSafe,
    IntExt,
    WakeupReset,
    CodeProtect,
    DataEeProtect,
};
constexpr int kPicSettingCount = 16;

using PicSettingLayout = ConfigSetting;

struct PicWordLayout {
    int variant = 0;
    std::vector<PicSetting> rows;
    bool hasDataEeprom = false;
    bool dataEeProtectShown = false;
    bool hasSecondWord = false;
    bool clearBit6 = false;
    std::array<PicSettingLayout, kPicSettingCount> settings;

    const PicSettingLayout& Of(PicSetting s) const { return settings[static_cast<int>(s)]; }
};

const PicWordLayout& GetPicWordLayout(int variant);
// The label and the control name of a setting's row.
const char* PicSettingLabel(PicSetting s);
const char* PicSettingName(PicSetting s);
int PicSettingId(PicSetting s);

// The list item that shows the word's value of a setting, -1 when no item stands for it.
int PicSettingItem(const PicWordLayout& layout, PicSetting s, uint32_t words);
// The words with the item's value written to every place of the setting.
uint32_t PicSettingEncode(const PicWordLayout& layout, PicSetting s, uint32_t words, int item);
