/*
 * Turns the link state and the selected device into enabled, disabled or no answer for a
 * programmer command. The call by identifier only finds the row and hands it on. The call by row
 * takes the family's cell, whose rule decides which fields of the state count.
 */
#include "app/CommandRules.h"

#include "devices/DeviceTypeDlg.h"
#include "ui/CommandTable.h"

namespace {

// A family without a device model answers false here, before the test is called through the
// pointer.
bool Device(const CommandState& s, DeviceTest test) { return s.device && (s.device->*test)(); }

} // namespace

namespace CommandRules {

std::optional<bool> Enabled(int id, const CommandState& s) {
    const CommandRow* row = CommandTable::Find(id);
    return row ? Enabled(*row, s) : std::nullopt;
}

std::optional<bool> Enabled(const CommandRow& row, const CommandState& s) {
    if (!row.programmer)
        return std::nullopt;
    // A family with no cell for the command gets false, which disables it; an empty answer would
    // leave it as it was.
    const FamilyCommand* on = row.On(s.family);
    if (!on)
        return false;
    const FamilyCommand& cell = *on;
    switch (cell.rule) {
    case CommandRule::OFF: return false;
    case CommandRule::ON: return true;
    case CommandRule::ON_LINE: return s.onLine;
    case CommandRule::ON_LINE_DEVICE: return s.onLine && Device(s, cell.test);
    case CommandRule::ON_LINE_DEVICE_NO_USB: return s.onLine && !s.usbLink && Device(s, cell.test);
    case CommandRule::ON_LINE_SCRIPT: return s.onLine && s.scriptSet;
    // A device dropped keeps its record's fields: only a selected device has a note.
    case CommandRule::DEVICE_NOTE:
        return s.device && s.device->IsTypeSet() && s.device->GetDeviceInfo().NoteNumber != 0;
    case CommandRule::UNCHANGED: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace CommandRules
