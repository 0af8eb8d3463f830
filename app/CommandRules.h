#pragma once
// Whether each programmer command is enabled, by the connected family, the link state and
// the selected device: the family's rule in the command's row (ui/CommandTable.cpp).

#include <optional>

class CDeviceTypeDlg;
struct CommandRow;

struct CommandState {
    int family = 0;         // ControllerFamily
    bool onLine = false;    // on line or demo
    bool usbLink = false;   // the link is the USB adapter
    bool scriptSet = false; // the family's controller has an active script
    // The family's current-device model; null when the family has none.
    const CDeviceTypeDlg* device = nullptr;
};

namespace CommandRules {

// The rule of a programmer command: enabled or not; nothing when the rule leaves the
// command as it is ("unchanged"), or the identifier is not a programmer command.
std::optional<bool> Enabled(const CommandRow& row, const CommandState& state);
std::optional<bool> Enabled(int id, const CommandState& state);

} // namespace CommandRules
