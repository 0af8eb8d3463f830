// The Select Active Script dialog's model: the stored choice per model and favourite, paths
// of any length, the heading preview, and its buttons.

#include "controllers/SelectScriptDlg.h"
#include "platform/ShellState.h"
#include "tests/script/FakeScriptController.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SelectScriptDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().model = MODEL_VIREO;
        Shell().family = FAMILY_VIREO;
        folder = MakeTestFolder("select");
    }
    void TearDown() override { Shell() = CShellState{}; }

    // The name stored for the slot, as the controllers' settings read it.
    std::string Stored(int slot) {
        std::string name = "unread";
        CSelectScriptDlg settings(name);
        settings.LoadScriptSetting(slot);
        return name;
    }

    CRecordingUi ui;
    CFakeScriptController controller;
    std::string folder;
};

TEST_F(SelectScriptDlgTest, PathsOfAnyLengthAreKept) {
    for (size_t length : {10u, 199u, 200u, 260u, 1000u}) {
        SCOPED_TRACE(length);
        std::string path = "/jobs/" + std::string(length - 10, 'p') + ".scr";
        CSelectScriptDlg settings(path);
        settings.SaveScriptSetting(-1);
        settings.SaveScriptSetting(3);
        EXPECT_EQ(Stored(-1), path);
        EXPECT_EQ(Stored(3), path);
    }
    // A slot never written is no script.
    EXPECT_EQ(Stored(7), "");
}

TEST_F(SelectScriptDlgTest, TheHeadingPreview) {
    struct Case {
        const char* name;
        std::string script;
        bool found;
        CSelectScriptDlg::Preview lines;
    };
    const Case cases[] = {
        {"four lines of five",
         "HEADING\r\n\"one\"\r\n\"two\"\r\n\"three\"\r\n\"four\"\r\n\"five\"\r\nHEADING_END\r\n",
         true,
         {"one", "two", "three", "four"}},
        {"a comment on the HEADING line, a line not quoted passed over",
         "; job\r\nheading ; the heading\r\n  \"Job 1\" x\r\nnot "
         "quoted\r\n\"Job_2\tB\r\nHEADING_END\r\n\"after\"\r\n",
         true,
         {"Job 1", "Job2   B", "", ""}},
        {"no heading", "PROGKEY A.HEX\r\n", false, {}},
        {"the end marker byte ends the reading",
         "HEADING\r\n\"a\"\r\n\xFF\"b\"\r\n",
         true,
         {"a", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(folder + "p.scr", c.script);
        CSelectScriptDlg::Preview lines;
        EXPECT_EQ(CSelectScriptDlg::ReadHeading(folder + "p.scr", lines), c.found);
        EXPECT_EQ(lines, c.lines);
    }
    CSelectScriptDlg::Preview lines;
    EXPECT_FALSE(CSelectScriptDlg::ReadHeading(folder + "none.scr", lines));
    EXPECT_FALSE(CSelectScriptDlg::ReadHeading("", lines));
    // A folder has no heading, and a FIFO with no writer is not waited on.
    ASSERT_EQ(::mkdir((folder + "dir.scr").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((folder + "fifo.scr").c_str(), 0600), 0);
    EXPECT_FALSE(CSelectScriptDlg::ReadHeading(folder + "dir.scr", lines));
    EXPECT_FALSE(CSelectScriptDlg::ReadHeading(folder + "fifo.scr", lines));
}

TEST_F(SelectScriptDlgTest, OpeningShowsTheStoredChoice) {
    WriteFileText(folder + "a.scr", "HEADING\r\n\"Line A\"\r\nHEADING_END\r\n");
    controller.name = "stale";
    {
        std::string stored = folder + "a.scr";
        CSelectScriptDlg(stored).SaveScriptSetting(-1);
    }
    CSelectScriptDlg dialog(controller);
    int changes = 0;
    dialog.onChanged = [&] { ++changes; };
    dialog.OnInitDialog();
    EXPECT_EQ(controller.name, folder + "a.scr");
    EXPECT_TRUE(dialog.IsScriptSet());
    EXPECT_TRUE(dialog.IsPreviewShown());
    EXPECT_EQ(dialog.GetPreview()[0], "Line A");
    EXPECT_EQ(changes, 1);

    // A script that cannot be read previews its missing heading, and stays usable.
    controller.name = folder + "gone.scr";
    dialog.OnGo();
    EXPECT_EQ(dialog.GetPreview(), CSelectScriptDlg::NoHeadingPreview());
    EXPECT_EQ(dialog.GetPreview()[1], std::string(22, ' ') + "No heading in script file");
    EXPECT_EQ(controller.runs, std::vector<std::string>{folder + "gone.scr"});
}

TEST_F(SelectScriptDlgTest, ButtonsStoreEveryChange) {
    CSelectScriptDlg dialog(controller);
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.IsScriptSet());
    EXPECT_FALSE(dialog.IsPreviewShown());

    // Open, then Open cancelled.
    ui.files = {folder + "job.scr", ""};
    dialog.OnOpen();
    EXPECT_EQ(controller.name, folder + "job.scr");
    EXPECT_EQ(Stored(-1), folder + "job.scr");
    ASSERT_EQ(ui.fileChoices.size(), 1u);
    EXPECT_EQ(ui.fileChoices[0].title, "Open Script File");
    EXPECT_EQ(ui.fileChoices[0].filter, "Script File (*.scr)|*.scr|All Files (*.*)|*.*|");
    dialog.OnOpen();
    EXPECT_EQ(controller.name, folder + "job.scr");

    // Edit: the editor on the script, then the name stored (Save As may have changed it).
    controller.onEdit = [&] { controller.name = folder + "renamed.SCR"; };
    dialog.OnEdit();
    EXPECT_EQ(controller.edits.back(), folder + "job.scr");
    EXPECT_EQ(Stored(-1), folder + "renamed.SCR");

    // New, cancelled in the editor: no script, stored so.
    controller.onEdit = nullptr;
    dialog.OnNew();
    EXPECT_EQ(controller.edits.back(), "");
    EXPECT_EQ(Stored(-1), "");
    EXPECT_FALSE(dialog.IsScriptSet());

    controller.name = folder + "x.scr";
    dialog.OnClose();
    EXPECT_EQ(controller.name, "");
    EXPECT_EQ(Stored(-1), "");
    // Go without a script runs nothing.
    dialog.OnGo();
    EXPECT_TRUE(controller.runs.empty());
}

} // namespace
