// The range dialog of Define Block: each keystroke checked against the highest element, a
// range typed backwards turned round.

#include "view/AddrRangeDlg.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

namespace {

// All rows go through one dialog, so their order matters: a refused entry shows the value accepted
// before it, padded to eight digits. After "1a" is taken, "1AG" gives back 0000001A and from stays
// 0x1A.
TEST(AddrRangeDlg, EditsTakeHexUpToTheMaximumAndPutBackTheLastGoodValue) {
    CRecordingUi ui;
    CAddrRangeDlg dlg(0x7FFF, false);
    dlg.SetRange(0x10, 0x20);
    EXPECT_EQ(dlg.Caption(), "Specify range of addresses");
    struct Case {
        std::string typed;
        std::string shown;
        bool refused;
        uint32_t from;
    };
    // The last row has the allowed value 0x7FFF but nine digits, so it is refused for its length
    // alone.
    const Case cases[] = {
        {"1", "1", false, 0x1},           {"1a", "1A", false, 0x1A},
        {"1AG", "0000001A", true, 0x1A},  {"", "0000001A", true, 0x1A},
        {"8000", "0000001A", true, 0x1A}, // above the maximum
        {"7fff", "7FFF", false, 0x7FFF},  {"000007FFF", "00007FFF", true, 0x7FFF}, // a ninth digit
    };
    size_t beeps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const CAddrRangeDlg::EditResult result = dlg.EditFrom(c.typed);
        EXPECT_EQ(result.text, c.shown);
        EXPECT_EQ(result.refused, c.refused);
        EXPECT_EQ(dlg.GetFrom(), c.from);
        // A refusal adds one, so a beep is expected for each refused row and none for the others.
        beeps += c.refused;
        EXPECT_EQ(ui.beeps.size(), beeps);
    }
    EXPECT_EQ(dlg.GetTo(), 0x20u);
}

TEST(AddrRangeDlg, ABackwardsRangeIsTurnedRound) {
    CRecordingUi ui;
    CAddrRangeDlg dlg(0xFF, true);
    EXPECT_EQ(dlg.Caption(), "Specify range of fuses");
    dlg.EditFrom("20");
    dlg.EditTo("10");
    // The edits keep 0x20 and 0x10 as typed; the getters are checked after OK, when the lower
    // value has become the start.
    dlg.OnOK();
    EXPECT_EQ(dlg.GetFrom(), 0x10u);
    EXPECT_EQ(dlg.GetTo(), 0x20u);
    EXPECT_NE(CAddrRangeDlg::Explanation().find("Specify the start and end address"),
              std::string::npos);
}

} // namespace
