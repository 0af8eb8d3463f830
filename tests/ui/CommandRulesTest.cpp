// The update rules of the programmer commands: for each family, on line (or demo) and off
// line, the USB link, a script set or not, and a selected device of each kind from the sample
// database (none, a UV EPROM, a flash, a JEDEC device, a JAM/STAPL device, an XSVF device).

#include "app/CommandRules.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

enum : int { V = FAMILY_VIREO, H = FAMILY_HALCYON, G = FAMILY_GARNET, P = FAMILY_PELICAN };

// Device codes of the sample database.
enum : uint16_t {
    NONE = 0,
    EPROM = 0x1016, // 2716: UV-erased, family 0, a note
    FLASH = 0x2010, // 28F010: electrically erasable
    JEDEC = 0x8016, // GAL16V8: special functions
    JAM = 0x8733,   // EPM7032S
    XSVF = 0x8936,  // XC9536
};

constexpr std::optional<bool> ON = true;
constexpr std::optional<bool> OFF = false;
constexpr std::optional<bool> UNCHANGED = std::nullopt;

struct RuleCase {
    const char* what;
    int id;
    int family;
    bool onLine;
    uint16_t device;
    std::optional<bool> expected;
    bool usb = false;
    bool script = false;
};

const RuleCase kCases[] = {
    {"Type on line", ID_BAR_TYPE, V, true, NONE, ON},
    {"Type off line", ID_PROG_TYPE_MENU, V, false, NONE, OFF},
    {"Type on line without a family", ID_BAR_TYPE, FAMILY_NONE, true, NONE, ON},
    {"Type with a Pelican", ID_BAR_TYPE, P, true, NONE, ON},
    {"Auto type on a Halcyon", ID_PROG_TYPE_AUTO, H, true, NONE, ON},
    {"Auto type on a Garnet", ID_PROG_TYPE_AUTO, G, true, EPROM, OFF},
    {"Read button without a device", ID_BAR_READ, V, true, NONE, OFF},
    {"Read button with an EPROM", ID_BAR_READ, V, true, EPROM, ON},
    {"Read button with a JAM device", ID_BAR_READ, V, true, JAM, OFF},
    {"Read button off line", ID_BAR_READ, V, false, EPROM, OFF},
    {"Read button on a Pelican without a device", ID_BAR_READ, P, true, NONE, ON},
    {"Read menu on a Pelican", ID_PROG_READ, P, true, EPROM, OFF},
    {"Blank on a Pelican", ID_PROG_BLANK, P, true, EPROM, ON},
    {"Checksum button on a Pelican off line", ID_BAR_CHECKSUM, P, false, NONE, ON},
    {"Checksum menu on a Pelican off line", ID_PROG_CHECKSUM, P, false, NONE, OFF},
    {"Verify on a Pelican", ID_BAR_VERIFY, P, true, EPROM, OFF},
    {"Verify with an EPROM", ID_PROG_VERIFY, V, true, EPROM, ON},
    {"Compare on a Halcyon", ID_PROG_COMPARE, H, true, EPROM, OFF},
    {"Compare on a Garnet", ID_PROG_COMPARE, G, true, EPROM, ON},
    {"Erase button with a UV EPROM", ID_BAR_ERASE, V, true, EPROM, OFF},
    {"Erase button with a flash", ID_BAR_ERASE, V, true, FLASH, ON},
    {"Erase menu with a flash", ID_PROG_ERASE, V, true, FLASH, ON},
    {"Program with a JEDEC device", ID_BAR_PROGRAM, V, true, JEDEC, ON},
    {"Program on a Pelican", ID_BAR_PROGRAM, P, true, EPROM, OFF},
    {"Special with a family 0 device", ID_BAR_SPECIAL, V, true, EPROM, OFF},
    {"Special with a JEDEC device", ID_PROG_SPECIAL, V, true, JEDEC, ON},
    {"Serial numbering with an EPROM", ID_BAR_SERIAL, G, true, EPROM, ON},
    {"Manual button on a Halcyon without a device", ID_BAR_MANUAL, H, true, NONE, ON},
    {"Manual menu on a Halcyon", ID_PROG_MANUAL, H, true, EPROM, OFF},
    {"Append button on a Halcyon", ID_BAR_APPEND, H, true, NONE, ON},
    {"Append with an EPROM", ID_PROG_APPEND, V, true, EPROM, ON},
    {"Upload on a Halcyon", ID_PROG_UPLOAD, H, true, NONE, ON},
    {"RAM buffer on a Vireo", ID_EDIT_RAM_BUFFER, V, true, EPROM, OFF},
    {"Play button with a JAM device on the parallel port", ID_BAR_PLAY, V, true, JAM, ON},
    {"Play button with a JAM device on USB", ID_BAR_PLAY, V, true, JAM, OFF, true},
    {"Play JAM menu with a JAM device on USB", ID_PROG_PLAY_JAM, V, true, JAM, ON, true},
    {"Play button with an XSVF device", ID_BAR_PLAY, V, true, XSVF, ON},
    {"Play XSVF with a JAM device", ID_PROG_PLAY_XSVF, V, true, JAM, OFF},
    {"Play XSVF with an XSVF device", ID_PROG_PLAY_XSVF, V, true, XSVF, ON},
    {"Play button with an EPROM", ID_BAR_PLAY, V, true, EPROM, OFF},
    {"Last report off line", ID_PROG_LAST_REPORT, V, false, NONE, OFF},
    {"Favourites on a Pelican", ID_PROG_FAVOURITES, P, true, NONE, ON},
    {"Run script without a script", ID_PROG_RUN_SCRIPT, V, true, NONE, OFF},
    {"Run script with a script", ID_PROG_RUN_SCRIPT, G, true, NONE, ON, false, true},
    {"Run script with a script off line", ID_PROG_RUN_SCRIPT, V, false, NONE, OFF, false, true},
    {"Run script on a Pelican", ID_PROG_RUN_SCRIPT, P, true, NONE, UNCHANGED, false, true},
    {"Programmer settings off line", ID_SETTINGS_PROGRAMMER, V, false, NONE, ON},
    {"Programmer settings on a Garnet", ID_SETTINGS_PROGRAMMER, G, true, NONE, OFF},
    {"Programmer settings without a family", ID_SETTINGS_PROGRAMMER, FAMILY_NONE, false, NONE, ON},
    {"Device note off line with a note", ID_HELP_DEVICE_NOTE, V, false, EPROM, ON},
    {"Device note without a device", ID_HELP_DEVICE_NOTE, V, true, NONE, OFF},
    {"Device note on a Pelican", ID_HELP_DEVICE_NOTE, P, true, EPROM, UNCHANGED},
    {"Halcyon read into RAM has no rule", ID_BAR_READ_BUFFER, H, true, NONE, UNCHANGED},
    {"Not a programmer command", ID_FILE_OPEN, V, true, NONE, UNCHANGED},
};

class CommandRulesTest : public ::testing::TestWithParam<RuleCase> {
protected:
    void TearDown() override { Shell() = CShellState{}; }
    CRecordingUi m_ui;
};

TEST_P(CommandRulesTest, EnablesAsItsRuleSays) {
    const RuleCase& c = GetParam();
    // Every device is selected as a Vireo takes it; the family then decides the rule.
    CDeviceTypeDlg device;
    ConnectModel(device, MODEL_VIREO);
    ASSERT_EQ(device.SelectByCode(c.device, 0), 1);
    CommandState state;
    state.family = c.family;
    state.onLine = c.onLine;
    state.usbLink = c.usb;
    state.scriptSet = c.script;
    if (c.family != FAMILY_NONE)
        state.device = &device;
    EXPECT_EQ(CommandRules::Enabled(c.id, state), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandRulesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// The rows are data a new family extends by one cell each: what a slip there would do at run
// time (an operation no rule can reach, a device rule without its test) is caught here.
TEST(CommandTableRows, EveryFamilyCellIsReachableAndComplete) {
    for (const CommandRow& row : CommandTable::Rows()) {
        for (int family = 0; family < kFamilies; ++family) {
            const FamilyCommand& cell = row.families[family];
            SCOPED_TRACE(testing::Message() << "command " << row.id << ", family " << family);
            if (!row.programmer) {
                EXPECT_EQ(cell.rule, CommandRule::OFF);
                EXPECT_EQ(cell.op, CommandOp::NONE);
                continue;
            }
            if (cell.rule == CommandRule::OFF) {
                EXPECT_EQ(cell.op, CommandOp::NONE) << "an operation its rule never enables";
            }
            const bool testsDevice = cell.rule == CommandRule::ON_LINE_DEVICE ||
                                     cell.rule == CommandRule::ON_LINE_DEVICE_NO_USB;
            EXPECT_EQ(cell.test != nullptr, testsDevice);
        }
    }
}

} // namespace
