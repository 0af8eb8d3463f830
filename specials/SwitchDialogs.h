#pragma once
// The rows of the switch-shaped special dialogs that tables decide: the data-driven dialogs
// of the Vireo (special-function families 1, 19, 32, 36, 39, 43, 45, 47, 48 and 51) and the
// device-locking dialogs of families 4 to 7, by programmer family and variant.

#include <array>
#include <string>
#include <utility>
#include <vector>

struct SwitchRow {
    int labelId = 0;   // string-table id of the label; 0 for a template text
    std::string label; // empty for a row that is not there
    bool autoShown = false;
    bool progShown = false;
    int progIndex = -1;      // the special index Prog sends; -1 none
    bool autoDirect = false; // the Auto box stores the flag without a host command

    bool Present() const { return !label.empty(); }
};

struct SwitchDialog {
    int helpId = 3535;
    bool autoGroupShown = true;
    std::array<SwitchRow, 5> rows;
    // Ticking Auto box first clears Auto box second (indexes 0 to 4).
    std::vector<std::pair<int, int>> exclusions;
};

enum class SwitchModel { Vireo = 1, Halcyon = 2, Garnet = 3 };

// The Vireo's data-driven dialog of a family and variant.
SwitchDialog DataDrivenDialog(int family, int variant);
// The device-locking dialog of family 4, 5, 6 or 7.
SwitchDialog DeviceLockingDialog(int family, SwitchModel model, int variant);
