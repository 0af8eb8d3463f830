#pragma once
// Every command of the program as one row of data: its menu caption, its keys and the icon its
// toolbar button shows; and for a programmer command its event-log line and, for each family,
// the rule that enables it and the operation it runs. The main window makes one action of each
// row; menus and toolbars list the commands by name (app/MenuLayout.cpp); the programmer
// commands are carried out by app/ProgrammerCommands.cpp.

#include "platform/ShellState.h"
#include "ui/CommandId.h"

#include <array>
#include <vector>

class CDeviceTypeDlg;

// When a programmer command is enabled for one family. "On line" includes demo.
enum class CommandRule {
    OFF,
    ON,                    // whether on line or not
    ON_LINE,               //
    ON_LINE_DEVICE,        // on line, and the selected device passes the row's test
    ON_LINE_DEVICE_NO_USB, // the same, on a link other than the USB adapter
    ON_LINE_SCRIPT,        // on line, with a script selected
    DEVICE_NOTE,           // the selected device has a note
    UNCHANGED,             // the rule leaves the command as it is
};

// What a programmer command does for one family, besides its log line.
enum class CommandOp {
    NONE,    // the family has no operation for it
    NOTHING, // the log line only
    TYPE,
    AUTO_TYPE,
    READ,
    BLANK,
    CHECKSUM,
    VERIFY,
    COMPARE, // the differences of device and file, as a report
    ERASE,
    PROGRAM,
    SPECIAL,
    SERIAL_NUMBERING,
    MANUAL,
    APPEND,
    UPLOAD,
    DOWNLOAD,
    RAM_BUFFER,
    PLAY, // the player of the selected device's file kind
    PLAY_XSVF,
    LAST_REPORT,
    FAVOURITES,
    SELECT_SCRIPT,
    RUN_SCRIPT, // or Select Script while none is selected
    PROGRAMMER_SETTINGS,
    DEVICE_NOTE,
};

// A test of the selected device that a rule asks for.
using DeviceTest = bool (CDeviceTypeDlg::*)() const;

// A programmer command on one family.
struct FamilyCommand {
    CommandRule rule = CommandRule::OFF;
    DeviceTest test = nullptr; // the device test of ON_LINE_DEVICE and ON_LINE_DEVICE_NO_USB
    CommandOp op = CommandOp::NONE;
};

// By ControllerFamily: none, Vireo, Halcyon, Garnet, Pelican; a row names every family.
constexpr int kFamilies = kFamilyCount;
using FamilyCommands = std::array<FamilyCommand, kFamilies>;

struct CommandRow {
    CommandId id;
    const char* caption; // "&" before the access key
    const char* keys;    // shortcuts in Qt's portable text form, ";" between several; may be null
    const char* icon;    // the desktop theme's name; our own picture stands in without one
    const char* picture; // our own picture, resources/pictures/commands/<picture>.svg
    // A programmer command: logged, then run by the family in force.
    bool programmer = false;
    const char* logLine = nullptr; // the event-log line; null for none
    bool logFile = false;          // followed by the active object file and its settings
    FamilyCommands families{};

    // The command on a family (FAMILY_NONE included); null for a family the table does not know.
    const FamilyCommand* On(int family) const {
        return family >= 0 && family < kFamilies ? &families[family] : nullptr;
    }
};

namespace CommandTable {

const std::vector<CommandRow>& Rows();
// The row of an identifier; null for an unknown one.
const CommandRow* Find(int id);

} // namespace CommandTable
