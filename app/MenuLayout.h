#pragma once
// The menus of the main window as data: one menu bar with no document window, one while an
// object window is active and one while a report window is active; and the two toolbars.

#include <string>
#include <vector>

struct MenuEntry {
    // A command identifier; 0 for a separator; the recent-file list for 57616; the list of
    // open windows for 65280.
    int id = 0;
    // A submenu's title and entries (id 0).
    std::string title;
    std::vector<MenuEntry> entries;
};

struct MenuTitle {
    std::string title;
    std::vector<MenuEntry> entries;
};

namespace MenuLayout {

enum Bar { NO_DOCUMENT = 0, OBJECT_WINDOW = 1, REPORT_WINDOW = 2 };

const std::vector<MenuTitle>& Menus(Bar bar);
// Toolbar button identifiers, 0 for a separator.
const std::vector<int>& StandardToolbar();
const std::vector<int>& EditToolbar();

} // namespace MenuLayout
