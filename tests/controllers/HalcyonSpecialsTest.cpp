// The Halcyon's special functions end to end against an emulated Halcyon40: the Special
// command by family, the generic special performed on every fitted socket with the reverse
// check put back as it was, the family defaults sent whatever the programmer answers, and the
// special data the dialogs keep in the programmer's RAM.

#include "link/LinkMessages.h"
#include "platform/UiServices.h"
#include "specials/SpecialMessages.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/ScriptedSpecialWindows.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using Outcome = CControllerHarness::Outcome;

constexpr uint16_t kAt89c51 = 0x5951;   // family 11
constexpr uint16_t kPic18f452 = 0x6452; // family 35

class HalcyonSpecialsTest : public HalcyonFixture {
protected:
    Outcome Special() {
        return harness->Run([&] { return Ctrl().OnSpecial(); });
    }
    CScriptedSpecialWindows windows;
};

TEST_F(HalcyonSpecialsTest, TheSpecialCommandOpensTheDialogOfTheDevicesFamily) {
    const struct {
        uint16_t code;
        int idd;
        uint32_t message;
    } cases[] = {
        {0x8016, 132, 0}, {0x3256, 135, 0}, {kAt89c51, 145, 0},
        {0x5196, 155, 0}, {0x5E58, 252, 0}, {0x5751, 138, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Use(MODEL_HALCYON40);
        ConnectWith(c.code);
        windows.opened.clear();
        const Outcome shown = Special();
        ASSERT_EQ(windows.opened.size(), c.idd ? 1u : 0u);
        if (c.idd) {
            EXPECT_EQ(windows.opened[0].idd, c.idd);
        }
        EXPECT_EQ(shown.errors, c.message ? Lines{ErrorTextFor(c.message)} : Lines{});
    }
}

TEST_F(HalcyonSpecialsTest, ProgPerformsTheSpecialOnEverySocketWithTheReverseCheckPutBack) {
    ConnectWith(kAt89c51);
    for (int before : {1, 0}) {
        for (bool refused : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "check " << before << " refused " << refused);
            uint32_t ignored = 0;
            ASSERT_EQ(Ctrl().GetProtocol().SetReverseCheck(before, ignored), 1);
            if (refused) {
                emulator->Faults().refusePrefix = "HS";
                emulator->Faults().refuseLetter = 'D';
            }
            std::vector<int> performed;
            for (int s = 0; s < Sockets(); ++s)
                performed.push_back(emulator->Chip(s).performed[2]);
            const size_t mark = Mark();
            const Outcome prog =
                harness->Run([&] { return Ctrl().RunSpecialFunction(2, 0, nullptr); });
            const Lines lines = Since(mark);
            // Off before the packet, then back as it was.
            Lines reverse;
            for (const std::string& line : lines)
                if (line.rfind("HMR", 0) == 0)
                    reverse.push_back(line);
            EXPECT_EQ(reverse, (Lines{"HMR00", before ? "HMR01" : "HMR00"}));
            EXPECT_EQ(emulator->Setting('R'), static_cast<uint32_t>(before));
            if (refused) {
                EXPECT_EQ(prog.errors, Lines{ErrorTextFor(IDS_DEVICE_ERROR)});
                continue;
            }
            EXPECT_TRUE(HasLine(lines, "HS01020003")) << ::testing::PrintToString(lines);
            EXPECT_TRUE(CControllerHarness::Passed(prog)) << ::testing::PrintToString(prog.errors);
            for (int s = 0; s < Sockets(); ++s)
                EXPECT_EQ(emulator->Chip(s).performed[2], performed[static_cast<size_t>(s)] + 1);
        }
    }
}

TEST_F(HalcyonSpecialsTest, TheFamilyDefaultsAreSentWhateverTheProgrammerAnswers) {
    ConnectWith(kAt89c51);
    emulator->Faults().refusePrefix = "HML0001";
    emulator->Faults().refuseLetter = 'C';
    const size_t mark = Mark();
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x6054), 1); // family 8: Auto 1, 3 and 4
    EXPECT_EQ(CountLines(Since(mark), "HML"), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Ctrl().GetSpecialEnable(i), i == 0 || i == 2 || i == 3 ? 1 : 0);
    EXPECT_TRUE(emulator->IsSpecialEnabled(3));
}

TEST_F(HalcyonSpecialsTest, BeforeProgrammingTheFamilysEnablesGoOffWhetherOrNotTheyAreSet) {
    const struct {
        uint16_t code;
        Lines cleared;
    } cases[] = {
        // No Auto flag set, yet the programmer may hold an enable of its own.
        {kAt89c51, {"HML00000000", "HML00010000", "HML00020000", "HML00030000", "HML00040000"}},
        // Auto 1 to 3 set; the family has one enable of the programmer's.
        {kPic18f452, {"HML00000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Use(MODEL_HALCYON40);
        ConnectWith(c.code);
        // The program cycle's status first: its sockets are usable.
        ASSERT_EQ(Ctrl().QueryStatus(), 1);
        const size_t mark = Mark();
        ASSERT_EQ(Ctrl().ClearSpecialEnables(), 1);
        EXPECT_EQ(Since(mark), c.cleared);
    }
}

TEST_F(HalcyonSpecialsTest, ARunThatChangedTheEnablesRepaintsTheIndicator) {
    ConnectWith(kAt89c51);
    // After a read's status: its sockets are usable.
    ASSERT_EQ(Ctrl().QueryStatus(), 1);
    // Nothing changed: nothing to repaint.
    Ctrl().CheckSpecialEnables();
    EXPECT_EQ(windows.refreshes, 0);
    // The programmer armed a special of its own accord; during a script too.
    Ctrl().GetFrame().scriptRunning = true;
    ASSERT_EQ(Ctrl().GetProtocol().SetSpecialAuto(3, 1), 1);
    Ctrl().CheckSpecialEnables();
    EXPECT_EQ(Ctrl().GetSpecialEnable(3), 1);
    EXPECT_EQ(windows.refreshes, 1);
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(HalcyonSpecialsTest, SpecialDataGoesToTheRamAndComesBack) {
    ConnectWith(kAt89c51);
    const std::vector<uint8_t> bytes{0x3F, 0x12, 0xA5};
    ASSERT_EQ(Ctrl().ProgramSpecialBytes(0x4000, 3, bytes.data()), 1);
    EXPECT_EQ(emulator->Ram()[0x4001], 0x12);
    std::vector<uint8_t> back(3);
    ASSERT_EQ(Ctrl().ReadSpecialBytes(0x4000, 3, back.data()), 1);
    EXPECT_EQ(back, bytes);
}

} // namespace
