// The Play JAM File dialog's model: the actions offered by the program text, the start values
// of the procedure boxes and the length check of OK.

#include "jtag/PlayJamDlg.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Drives the dialog's model without a window: a program text goes in, InitDialog builds the list
// of actions from it, and the tests read the list, the ticks and the result of OK. The helper
// passes a length one short of the text, so the last character is left out, and the text must not
// be empty or the subtraction would wrap.
CPlayJamDlg Opened(const std::string& text) {
    CPlayJamDlg dialog;
    dialog.SetProgram(text.data(), static_cast<uint32_t>(text.size() - 1));
    dialog.InitDialog();
    return dialog;
}

} // namespace

TEST(PlayJamDlg, OffersTheActionsOfTheTextInTheirOrder) {
    struct Case {
        const char* what;
        std::string text;
        Names actions;
        // False when the list holds only the "Default" entry.
        bool choose;
    } cases[] = {
        {"two actions",
         "ACTION PROGRAM = P;\nACTION VERIFY = V;\nEXIT 0;\n",
         {"PROGRAM", "VERIFY"},
         true},
        {"a word in a comment", "' a TRANSACTION log\nEXIT 0;\n", {"log"}, true},
        {"none", "EXIT 0;\n", {"Default"}, false},
        {"ACTION too near the end", "EXIT 0;\nACTION", {"Default"}, false},
    };
    // The search works on plain text: the ACTION inside TRANSACTION counts even in a comment, and
    // the word after it, "log", is offered.
    for (const Case& c : cases) {
        const CPlayJamDlg dialog = Opened(c.text);
        EXPECT_EQ(dialog.Actions(), c.actions) << c.what;
        EXPECT_EQ(dialog.CanChooseAction(), c.choose) << c.what;
        EXPECT_EQ(dialog.GetAction(), c.actions.front()) << c.what;
    }
}

TEST(PlayJamDlg, TheFourMainProceduresStartTicked) {
    // Neither a program nor InitDialog is needed here, so the ticks come from construction.
    const CPlayJamDlg dialog;
    Names ticked;
    for (size_t i = 0; i < CPlayJamDlg::kProcedureCount; ++i)
        if (dialog.IsTicked(i))
            ticked.push_back(CPlayJamDlg::Procedures()[i].name);
    EXPECT_EQ(ticked, (Names{"DO_BLANKCHECK", "DO_ERASE", "DO_PROGRAM", "DO_VERIFY"}));
    EXPECT_TRUE(dialog.IsTicked("DO_ERASE"));
    EXPECT_FALSE(dialog.IsTicked("DO_READ"));
    // An unknown name reads as not ticked.
    EXPECT_FALSE(dialog.IsTicked("NO_SUCH_BOX"));
}

TEST(PlayJamDlg, OkTakesActionsOfAtMost20Characters) {
    CRecordingUi ui;
    CPlayJamDlg dialog = Opened("ACTION PROGRAM = P;\n");
    dialog.SetAction(std::string(20, 'A'));
    EXPECT_TRUE(dialog.Ok());
    EXPECT_TRUE(ui.boxes.empty());
    // One character over the limit makes OK fail with exactly one message box.
    dialog.SetAction(std::string(21, 'A'));
    EXPECT_FALSE(dialog.Ok());
    EXPECT_EQ(ui.boxes.size(), 1u);
}
