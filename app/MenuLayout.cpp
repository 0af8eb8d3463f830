#include "app/MenuLayout.h"

namespace {

constexpr int kSeparator = 0;
constexpr int kRecentFiles = 57616;

MenuEntry Cmd(int id) { return {id, {}, {}}; }
MenuEntry Sub(const char* title, std::vector<MenuEntry> entries) {
    return {0, title, std::move(entries)};
}
std::vector<MenuEntry> Ids(std::initializer_list<int> ids) {
    std::vector<MenuEntry> entries;
    for (int id : ids)
        entries.push_back(Cmd(id));
    return entries;
}

// The Alt keys of the programmer bar (T, R, B, C, V, E, P, S, N, M, A) are its commands, so
// no menu title takes one of them.
std::vector<MenuEntry> ProgrammerMenu(bool objectWindow) {
    std::vector<MenuEntry> menu = Ids({32795, kSeparator, 32779, 32811, 32780, kSeparator});
    if (objectWindow) {
        for (int id : {32864, 32859, kSeparator})
            menu.push_back(Cmd(id));
    }
    menu.push_back(Sub("&Type", Ids({32792, 32793})));
    for (int id : {32884, 32782, 32783, 32784, 32785, 32860, 32786, 32787, 32788, 32789, 32790,
                   32815, 32816, 32797, 32866})
        menu.push_back(Cmd(id));
    return menu;
}

std::vector<MenuEntry> SettingsMenu(bool document) {
    return document ? Ids({32775, 32772, 32773, 32774, 32821, 32796, 32878})
                    : Ids({32775, 32772, 32774, 32821, 32796, 32878});
}

const std::vector<MenuEntry> kViewMenu = Ids({32851, 32850});
const std::vector<MenuEntry> kToolsMenu = Ids({32868});
const std::vector<MenuEntry> kHelpMenu = Ids({118, kSeparator, 57666, 32794, kSeparator, 57664});
const std::vector<MenuEntry> kWindowMenu = Ids({57648, 57650, 57651, 32817, 32855, 57649});

const std::vector<MenuTitle> kNoDocument = {
    {"&File", Ids({57601, 32852, kSeparator, 57606, kSeparator, kRecentFiles, kSeparator, 57665})},
    {"Edit", Ids({32814})},
    {"View", kViewMenu},
    {"Programmer", ProgrammerMenu(false)},
    {"Settings", SettingsMenu(false)},
    {"Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

const std::vector<MenuTitle> kObjectWindow = {
    {"&File", Ids({57601, 32852, 57602, 57603, 57604, kSeparator, 57607, 57609, 57606, kSeparator,
                   kRecentFiles, kSeparator, 57665})},
    {"Edit", Ids({57643,      32822, 57636, 32885, 32824, 32827,      32838, 32842,
                  kSeparator, 32814, 32829, 57634, 32876, 57637,      57639, 32871,
                  32834,      32836, 32846, 32848, 32881, kSeparator, 32854, 32869})},
    {"View", kViewMenu},
    {"Programmer", ProgrammerMenu(true)},
    {"&Window", kWindowMenu},
    {"Settings", SettingsMenu(true)},
    {"Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

const std::vector<MenuTitle> kReportWindow = {
    {"&File", Ids({57601, 32852, 57602, 57603, 57604, kSeparator, 57607, 57609, 57606, kSeparator,
                   kRecentFiles, kSeparator, 57612, kSeparator, 57665})},
    {"Edit", Ids({57643, 32822, 57636, 32842, kSeparator, 32814, kSeparator, 32854})},
    {"View", kViewMenu},
    {"Programmer", ProgrammerMenu(false)},
    {"&Window", kWindowMenu},
    {"Settings", SettingsMenu(true)},
    {"Tools", kToolsMenu},
    {"&Help", kHelpMenu},
};

const std::vector<int> kStandardToolbar = {
    32852, 57601, 57603,      57607, kSeparator, 32883,      32775, 32772,
    32774, 32796, 32793,      32884, 32794,      kSeparator, 32864, kSeparator,
    32811, 32780, kSeparator, 32795, kSeparator, 57669};

const std::vector<int> kEditToolbar = {
    57643, 32822, 57636,      32885, 57634,      57637, 57639, 32871,      kSeparator,
    32773, 32827, 32824,      32838, kSeparator, 32829, 32834, 32836,      32846,
    32881, 32848, kSeparator, 32860, 32854,      32876, 32869, kSeparator, 32868};

} // namespace

namespace MenuLayout {

const std::vector<MenuTitle>& Menus(Bar bar) {
    switch (bar) {
    case OBJECT_WINDOW: return kObjectWindow;
    case REPORT_WINDOW: return kReportWindow;
    default: return kNoDocument;
    }
}

const std::vector<int>& StandardToolbar() { return kStandardToolbar; }
const std::vector<int>& EditToolbar() { return kEditToolbar; }

} // namespace MenuLayout
