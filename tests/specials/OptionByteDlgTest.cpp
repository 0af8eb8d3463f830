// The ST6 option-byte dialog's layout by its variant bits: the rows, the option box and its
// width, the read-back lines and the note; and the filtered option box.

#include "specials/Special18Dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> VisibleRows(const CSpecialDlg& dlg) {
    std::vector<std::string> rows;
    for (int row = 1; row <= CSpecialDlg::kRows; ++row)
        if (dlg.Row(row).visible)
            rows.push_back(dlg.Row(row).label);
    return rows;
}

std::vector<int> StateIds(const COptionByteDlg& dlg) {
    std::vector<int> ids;
    for (const OptionStateRow& r : dlg.StateRows())
        ids.push_back(r.valueId);
    return ids;
}

} // namespace

TEST(Special18Dlg, TheVariantBitsChooseTheRows) {
    const struct {
        int variant;
        std::vector<std::string> rows;
        int digits; // of the option box; 0 none
        std::string box;
        std::vector<int> state; // value ids of the read-back lines
        bool note;
    } cases[] = {
        // A word shown with its state, no EEPROM.
        {0x12, {"Write Option Value"}, 4, "0000", {1186, 1187}, true},
        // 64 bytes of EEPROM and no option: the lock takes the option row's place.
        {0x04, {"EEPROM (64 bytes)", "Lock"}, 0, "", {}, false},
        {0x11, {"Write Option Value"}, 2, "00", {1186, 1187}, true},
        {0x1A, {"EEPROM (128 bytes)", "Write Option Value"}, 4, "0000", {1186, 1187}, true},
        // A byte without its state; both EEPROM bits give no size.
        {0x0D, {"EEPROM", "Write Option Value"}, 2, "00", {1186}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        CSpecial18Dlg dlg;
        dlg.SetDialogVariant(c.variant);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Caption(), "Special Functions ST6");
        EXPECT_EQ(VisibleRows(dlg), c.rows);
        EXPECT_FALSE(dlg.Row(1).progVisible) << "no Prog for the EEPROM";
        const std::vector<OptionBox> boxes = dlg.Boxes();
        ASSERT_EQ(boxes.size(), c.digits ? 1u : 0u);
        if (c.digits) {
            EXPECT_EQ(boxes[0].id, 1007);
            EXPECT_EQ(boxes[0].digits, c.digits);
            EXPECT_EQ(dlg.BoxText(1007), c.box);
        }
        EXPECT_EQ(StateIds(dlg), c.state);
        EXPECT_EQ(dlg.Note().empty(), !c.note);
        EXPECT_EQ(dlg.StateText(1186), "-") << "nothing read yet";
    }
}

TEST(Special18Dlg, TheOptionBoxTakesHexDigitsOnly) {
    const struct {
        int variant;
        const char* typed;
        bool taken;
        const char* shown; // the box after the edit
    } cases[] = {
        {0x12, "12ab", true, "12AB"}, {0x12, "12g", false, "0035"}, {0x11, "7", true, "07"},
        {0x11, "", false, "35"},      {0x11, "x", false, "35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CSpecial18Dlg dlg;
        dlg.SetDialogVariant(c.variant);
        dlg.OnInitDialog();
        ASSERT_TRUE(dlg.OnBoxEdited(1007, "35"));
        EXPECT_EQ(dlg.OnBoxEdited(1007, c.typed), c.taken);
        EXPECT_EQ(dlg.BoxText(1007), c.shown);
    }
}
