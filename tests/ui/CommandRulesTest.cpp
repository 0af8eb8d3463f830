// The update rules of the programmer commands: for each family, on line (or demo) and off
// line, the USB link, a script set or not, and a selected device of each kind from the sample
// database (none, a UV EPROM, a flash, a JEDEC device, a JAM/STAPL device, an XSVF device).

#include "app/CommandRules.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandTable.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Runs one parameterised test over a table of cases: each row describes a connection state and a
// device, asks CommandRules::Enabled about one command id and compares the answer, which can also
// be no answer. A second test needs no state; it walks the rows of CommandTable and checks that
// each family's rule, operation and device test fit together. Shell() is shared by the whole
// process, so the fixture puts it back to its defaults after each row.
enum : int { V = FAMILY_VIREO, H = FAMILY_HALCYON, G = FAMILY_GARNET, P = FAMILY_PELICAN };

// Device codes of the sample database.
enum : uint16_t {
    // Code 0 goes through SelectByCode like the others, and that call must return 1 for it too.
    NONE = 0,
    EPROM = 0x1016, // 2716: UV-erased, family 0, a note
    FLASH = 0x2010, // 28F010: electrically erasable
    JEDEC = 0x8016, // GAL16V8: special functions
    JAM = 0x8733,   // EPM7032S
    XSVF = 0x8936,  // XC9536
};

// An empty optional is not equal to one holding false, so a row expecting UNCHANGED fails if the
// rule answers OFF.
constexpr std::optional<bool> ON = true;
constexpr std::optional<bool> OFF = false;
constexpr std::optional<bool> UNCHANGED = std::nullopt;

// The two flags come last with defaults, so a row can stop at its expected answer. A row that
// needs script must also spell out usb, as in ON, false, true.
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

// A button and a menu entry for the same operation have separate ids and can differ: on a Pelican
// off line, 35003 is ON while 32784 is OFF. A changed rule may therefore need a row for each id.
const RuleCase kCases[] = {
    {"Type on line", 35000, V, true, NONE, ON},
    {"Type off line", 32792, V, false, NONE, OFF},
    {"Type on line without a family", 35000, FAMILY_NONE, true, NONE, ON},
    {"Type with a Pelican", 35000, P, true, NONE, ON},
    {"Auto type on a Halcyon", 32793, H, true, NONE, ON},
    {"Auto type on a Garnet", 32793, G, true, EPROM, OFF},
    {"Read button without a device", 35001, V, true, NONE, OFF},
    {"Read button with an EPROM", 35001, V, true, EPROM, ON},
    {"Read button with a JAM device", 35001, V, true, JAM, OFF},
    {"Read button off line", 35001, V, false, EPROM, OFF},
    {"Read button on a Pelican without a device", 35001, P, true, NONE, ON},
    {"Read menu on a Pelican", 32782, P, true, EPROM, OFF},
    {"Blank on a Pelican", 32783, P, true, EPROM, ON},
    {"Checksum button on a Pelican off line", 35003, P, false, NONE, ON},
    {"Checksum menu on a Pelican off line", 32784, P, false, NONE, OFF},
    {"Verify on a Pelican", 35004, P, true, EPROM, OFF},
    {"Verify with an EPROM", 32785, V, true, EPROM, ON},
    {"Compare on a Halcyon", 32860, H, true, EPROM, OFF},
    {"Compare on a Garnet", 32860, G, true, EPROM, ON},
    {"Erase button with a UV EPROM", 35005, V, true, EPROM, OFF},
    {"Erase button with a flash", 35005, V, true, FLASH, ON},
    {"Erase menu with a flash", 32786, V, true, FLASH, ON},
    {"Program with a JEDEC device", 35006, V, true, JEDEC, ON},
    {"Program on a Pelican", 35006, P, true, EPROM, OFF},
    {"Special with a family 0 device", 35007, V, true, EPROM, OFF},
    {"Special with a JEDEC device", 32788, V, true, JEDEC, ON},
    {"Serial numbering with an EPROM", 35008, G, true, EPROM, ON},
    {"Manual button on a Halcyon without a device", 35009, H, true, NONE, ON},
    {"Manual menu on a Halcyon", 32789, H, true, EPROM, OFF},
    {"Append button on a Halcyon", 35010, H, true, NONE, ON},
    {"Append with an EPROM", 32790, V, true, EPROM, ON},
    {"Upload on a Halcyon", 32815, H, true, NONE, ON},
    {"RAM buffer on a Vireo", 32814, V, true, EPROM, OFF},
    {"Play button with a JAM device on the parallel port", 35011, V, true, JAM, ON},
    {"Play button with a JAM device on USB", 35011, V, true, JAM, OFF, true},
    {"Play JAM menu with a JAM device on USB", 32864, V, true, JAM, ON, true},
    {"Play button with an XSVF device", 35011, V, true, XSVF, ON},
    {"Play XSVF with a JAM device", 32859, V, true, JAM, OFF},
    {"Play XSVF with an XSVF device", 32859, V, true, XSVF, ON},
    {"Play button with an EPROM", 35011, V, true, EPROM, OFF},
    {"Last report off line", 32779, V, false, NONE, OFF},
    {"Favourites on a Pelican", 32884, P, true, NONE, ON},
    {"Run script without a script", 32780, V, true, NONE, OFF},
    {"Run script with a script", 32780, G, true, NONE, ON, false, true},
    {"Run script with a script off line", 32780, V, false, NONE, OFF, false, true},
    {"Run script on a Pelican", 32780, P, true, NONE, UNCHANGED, false, true},
    {"Programmer settings off line", 32775, V, false, NONE, ON},
    {"Programmer settings on a Garnet", 32775, G, true, NONE, OFF},
    {"Programmer settings without a family", 32775, FAMILY_NONE, false, NONE, ON},
    {"Device note off line with a note", 32794, V, false, EPROM, ON},
    {"Device note without a device", 32794, V, true, NONE, OFF},
    {"Device note on a Pelican", 32794, P, true, EPROM, UNCHANGED},
    {"Halcyon read into RAM has no rule", 35021, H, true, NONE, UNCHANGED},
    {"Not a programmer command", 57601, V, true, NONE, UNCHANGED},
};

class CommandRulesTest : public ::testing::TestWithParam<RuleCase> {
protected:
    // Runs even when the test body stopped at its ASSERT, so a failed row does not leave its state
    // to the next one.
    void TearDown() override { Shell() = CShellState{}; }
    CRecordingUi m_ui;
};

TEST_P(CommandRulesTest, EnablesAsItsRuleSays) {
    const RuleCase& c = GetParam();
    // Every device is selected as a Vireo takes it; the family then decides the rule.
    CDeviceTypeDlg device;
    ConnectModel(device, MODEL_VIREO);
    // If the code were not selected, the rule would be asked about the wrong device, so the case
    // ends here.
    ASSERT_EQ(device.SelectByCode(c.device, 0), 1);
    CommandState state;
    state.family = c.family;
    state.onLine = c.onLine;
    state.usbLink = c.usb;
    state.scriptSet = c.script;
    // Without a family the pointer keeps its default. With a family and NONE it points to a dialog
    // where code 0 was selected, so the rows cover both forms of having no device.
    if (c.family != FAMILY_NONE)
        state.device = &device;
    EXPECT_EQ(CommandRules::Enabled(c.id, state), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandRulesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores here, so
                             // "Type on line" becomes Type_on_line. Names must also be unique: two
                             // texts that differ only in spaces or punctuation would collide.
                             std::string name = info.param.what;
                             // The cast matters because isalnum is undefined for a negative char.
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
            // For other commands each family's cell must be empty; the checks further down do not
            // apply to them.
            if (!row.programmer) {
                EXPECT_EQ(cell.rule, CommandRule::OFF);
                EXPECT_EQ(cell.op, CommandOp::NONE);
                continue;
            }
            // Checked in one direction only: OFF demands NONE, but a cell with another rule may
            // have NONE as well.
            if (cell.rule == CommandRule::OFF) {
                EXPECT_EQ(cell.op, CommandOp::NONE) << "an operation its rule never enables";
            }
            // Checked in both directions: a device rule without a test function fails, and so does
            // a test function left under a rule other than these two.
            const bool testsDevice = cell.rule == CommandRule::ON_LINE_DEVICE ||
                                     cell.rule == CommandRule::ON_LINE_DEVICE_NO_USB;
            EXPECT_EQ(cell.test != nullptr, testsDevice);
        }
    }
}

} // namespace
