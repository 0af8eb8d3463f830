#pragma once
// The PIC18 configuration bytes (0x300000 to 0x30000D) as the configuration dialog shows
// them for each device variant: the settings edited by lists, the protection boxes, and
// where each stands on the dialog's tab pages (in dialog units).

#include "specials/ConfigBits.h"

#include <string>
#include <vector>

struct Pic18Setting {
    int id;      // the list's control id, 1012 to 1039
    int labelId; // its label's
    const char* label;
    int byte; // 0 to 13: the configuration byte 0x300000 + byte
};

struct Pic18Box {
    int id;
    const char* text; // the template's text
    int byte;
    int bit;
};

// One control placed on a page: a setting's label and list, a group heading or a box.
struct Pic18Placement {
    int id;
    int page;
    int x, y, width, height;
};

struct Pic18Layout {
    int variant = 0;
    int pageCount = 1;
    std::vector<Pic18Placement> placements;
    uint32_t rangeEnd = 0xF000FF;
    bool showIdAuto = true;         // Auto 1075 and its label
    bool showDataEepromAuto = true; // Auto 1076 and its label
    bool showUserId = true;
};

constexpr uint32_t kPic18ConfigAddress = 0x300000;
constexpr uint32_t kPic18IdAddress = 0x200000;
constexpr int kPic18ConfigBytes = 14;
constexpr int kPic18IdBytes = 8;
constexpr int kPic18CodeProtectList = 1016;
constexpr int kPic18HeadingIds[3] = {1494, 1495, 1496};

const std::vector<Pic18Setting>& Pic18Settings();
const std::vector<Pic18Box>& Pic18Boxes();
const Pic18Setting* FindPic18Setting(int id);
const Pic18Box* FindPic18Box(int id);

// The bits of a setting's field for the variant (none for "Code Protect", which takes the
// whole byte).
BitPlaces Pic18Places(int settingId, int variant);
std::vector<std::string> Pic18Items(int settingId, int variant);
// The text of a protection box for the variant.
std::string Pic18BoxText(int boxId, int variant);
Pic18Layout GetPic18Layout(int variant);
// Variants 0 to 2 have eight configuration bytes only.
int Pic18WrittenConfigBytes(int variant);
