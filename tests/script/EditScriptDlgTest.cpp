// The Edit Script dialog's model: which scripts it takes, a new script, saving through a
// temporary file with its failures reported, Save As and its names, and OK and Cancel with
// their questions.

#include "script/EditScriptDlg.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/script/FakeScriptController.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {

// Gives each test a new folder, controller and recorder. The controller's name is the path of the
// script being edited, and an empty name stands for a new script not yet saved.
class EditScriptDlgTest : public ::testing::Test {
protected:
    void SetUp() override { folder = MakeTestFolder("edit"); }

    // No test hands this to a dialog, yet the dialogs' boxes and file choices arrive here, so it
    // must exist before a dialog is used. Answers and chosen files are set before the call that
    // asks for them.
    CRecordingUi ui;
    CFakeScriptController controller;
    std::string folder;
};

TEST_F(EditScriptDlgTest, ScriptsOfUpTo60000BytesAreTaken) {
    struct Case {
        const char* name;
        size_t size; // 0: no file
        bool taken;
        const char* message;
    };
    // The limit is inclusive: 60000 bytes pass and one more is refused.
    const Case cases[] = {
        {"60000 bytes", 60000, true, nullptr},
        {"60001 bytes", 60001, false,
         "The script file is too large to be edited in OSTRAVIX.  You may edit the script using "
         "a separate text editor. We recommend keeping scripts smaller than 60K bytes."},
        {"no such file", 0, false, "Can't open file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        // The size in the name gives each case its own file, so the case of size 0 finds no
        // script0.scr.
        controller.name = folder + "script" + std::to_string(c.size) + ".scr";
        if (c.size)
            WriteFileText(controller.name, std::string(c.size, 'x'));
        CEditScriptDlg dialog(controller);
        EXPECT_EQ(dialog.CheckScriptSize(), c.taken);
        if (c.message) {
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.message);
            EXPECT_EQ(ui.boxes[0].icon, MsgIcon::Exclamation);
        } else {
            EXPECT_TRUE(ui.boxes.empty());
        }
    }
    controller.name.clear();
    // Without a name there is no file to measure, and a new script passes.
    EXPECT_TRUE(CEditScriptDlg(controller).CheckScriptSize());
}

TEST_F(EditScriptDlgTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    // A folder has no text to edit, and a FIFO with no writer would hold the dialog for ever.
    const std::string dir = folder + "dir.scr";
    const std::string fifo = folder + "fifo.scr";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {dir, fifo}) {
        SCOPED_TRACE(path);
        ui.boxes.clear();
        controller.name = path;
        CEditScriptDlg dialog(controller);
        // Opening a FIFO for reading normally waits for a writer, so a check that did this would
        // hang the test, not fail it. Both kinds get the same message as a file that does not
        // exist.
        EXPECT_FALSE(dialog.CheckScriptSize());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Can't open file");
    }
}

TEST_F(EditScriptDlgTest, TheEditorShowsTheFileAsItWasChecked) {
    controller.name = folder + "job.scr";
    WriteFileText(controller.name, "HEADING\r\n\"Job\"\r\nHEADING_END\r\n");
    CEditScriptDlg dialog(controller);
    ASSERT_TRUE(dialog.CheckScriptSize());
    // Grown past the limit after the check: the editor still holds what was taken.
    WriteFileText(controller.name, std::string(70000, 'x'));
    // The text comes from the check, not from a second reading, which would let in the 70000 bytes
    // the check refuses. Where no check came first, as in AFileKeepsItsLineEnds, this call loads
    // the file itself.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetInitialText(), "HEADING\n\"Job\"\nHEADING_END\n");
}

TEST_F(EditScriptDlgTest, ANewScriptStartsWithAHeading) {
    CEditScriptDlg dialog(controller);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetCaption(), "Unsaved Script");
    // A new script counts as changed from the start, although nothing has been typed yet.
    EXPECT_TRUE(dialog.IsInitiallyModified());
    EXPECT_EQ(dialog.GetInitialText().rfind("HEADING\n\"", 0), 0u);
    EXPECT_NE(dialog.GetInitialText().find("HEADING_END\n"), std::string::npos);

    // OK saves it through Save As: job.txt becomes job.SCR.
    ui.files = {folder + "job.txt"};
    // The arguments are the editor's text and whether it was changed; true means the dialog may
    // close. With no name to save under, OK has to ask for one.
    EXPECT_TRUE(dialog.OnOK("EXIT\n", true));
    EXPECT_EQ(controller.name, folder + "job.SCR");
    // No file with CR LF was loaded, so the line ends are written as the editor gives them.
    EXPECT_EQ(ReadFileText(folder + "job.SCR"), "EXIT\n");
    EXPECT_EQ(dialog.GetCaption(), folder + "job.SCR");
    EXPECT_EQ(ui.fileChoices.at(0).title, "Save Script File");
    EXPECT_FALSE(ui.fileChoices.at(0).open);
}

TEST_F(EditScriptDlgTest, AFileKeepsItsLineEnds) {
    controller.name = folder + "crlf.scr";
    WriteFileText(controller.name, "NEW\r\nEXIT\r\n");
    CEditScriptDlg dialog(controller);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetCaption(), controller.name);
    EXPECT_FALSE(dialog.IsInitiallyModified());
    EXPECT_EQ(dialog.GetInitialText(), "NEW\nEXIT\n");
    // The editor works with \n alone. The save puts back the CR LF found at loading, on the added
    // WAIT line as well.
    EXPECT_TRUE(dialog.OnSave("NEW\nWAIT 1\nEXIT\n"));
    EXPECT_EQ(ReadFileText(controller.name), "NEW\r\nWAIT 1\r\nEXIT\r\n");
    // Nothing of the save is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(EditScriptDlgTest, SaveAsNames) {
    struct Case {
        const char* chosen;
        const char* path;
    };
    // Only an extension after the last separator is replaced, so x.y.z becomes x.y.SCR and the dot
    // in the folder a.b stays. A backslash separates folders too, as C:\A.B\JOB shows.
    for (const Case c : {Case{"/a/job.txt", "/a/job.SCR"}, Case{"/a/job", "/a/job.SCR"},
                         Case{"/a.b/job", "/a.b/job.SCR"}, Case{"/a/x.y.z", "/a/x.y.SCR"},
                         Case{"C:\\A.B\\JOB", "C:\\A.B\\JOB.SCR"}, Case{"job.scr", "job.SCR"}})
        EXPECT_EQ(CEditScriptDlg::ScriptPathFor(c.chosen), c.path) << c.chosen;
}

TEST_F(EditScriptDlgTest, AFailedSaveKeepsTheFileAndTheDialog) {
    controller.name = folder + "job.scr";
    // The old text has 105 bytes and fits the limit of 1000 set below; the new one has 4021 and
    // cannot be written whole.
    const std::string old = "NEW\n" + std::string(100, ';') + "\n";
    WriteFileText(controller.name, old);
    CEditScriptDlg dialog(controller);
    dialog.OnInitDialog();
    const std::string text = "HEADING\n" + std::string(4000, 'x') + "\nHEADING_END\n";
    // Starts as true so that the check below proves OnSave returned false.
    bool saved = true;
    {
        // The disk fills up half-way through the new text.
        CScopedFileSizeLimit limit(1000);
        saved = dialog.OnSave(text);
    }
    EXPECT_FALSE(saved);
    // The old script is still whole because the new text goes to a temporary file first.
    EXPECT_EQ(ReadFileText(controller.name), old);
    ASSERT_EQ(ui.Errors().size(), 1u);
    EXPECT_EQ(ui.Errors()[0].rfind("File write error: " + controller.name, 0), 0u);
    // OK and Cancel -> Yes leave the dialog open when the save failed.
    {
        CScopedFileSizeLimit limit(1000);
        EXPECT_FALSE(dialog.OnOK(text, true));
        ui.answers.push_back(IDYES);
        EXPECT_FALSE(dialog.OnCancel(text, true));
    }
    EXPECT_EQ(ReadFileText(controller.name), old);
    // With the limit gone the same dialog saves the same text, so the failures before have not
    // spoilt its state.
    EXPECT_TRUE(dialog.OnSave(text));
    EXPECT_EQ(ReadFileText(controller.name), text);
}

TEST_F(EditScriptDlgTest, ACancelledSaveAsKeepsTheDialogOpen) {
    CEditScriptDlg dialog(controller);
    dialog.OnInitDialog();
    // An empty name is a cancelled file choice. Two are needed: one for OK, and one for Cancel
    // after the answer Yes.
    ui.files = {"", ""};
    EXPECT_FALSE(dialog.OnOK("EXIT\n", true));
    ui.answers.push_back(IDYES);
    EXPECT_FALSE(dialog.OnCancel("EXIT\n", true));
    EXPECT_EQ(controller.name, "");
    // A Save As whose file cannot be written keeps the family's script as it was.
    ui.files = {folder + "no/such/folder/job.scr"};
    EXPECT_FALSE(dialog.OnSaveAs("EXIT\n"));
    // The name and the caption change only once the file is written, so a failed Save As leaves
    // the script unnamed.
    EXPECT_EQ(controller.name, "");
    EXPECT_EQ(dialog.GetCaption(), "Unsaved Script");
}

TEST_F(EditScriptDlgTest, CancelAsksOnlyAboutChanges) {
    controller.name = folder + "job.scr";
    WriteFileText(controller.name, "EXIT\n");
    CEditScriptDlg dialog(controller);
    dialog.OnInitDialog();
    EXPECT_TRUE(dialog.OnCancel("EXIT\n", false));
    EXPECT_TRUE(ui.boxes.empty());
    // No closes without writing, Cancel keeps the dialog open, and Yes saves first and then
    // closes. The file is read after No and after Yes to tell the two apart.
    ui.answers = {IDNO};
    EXPECT_TRUE(dialog.OnCancel("NEW\n", true));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Do you want to save script?");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ReadFileText(controller.name), "EXIT\n");
    ui.answers = {IDCANCEL};
    EXPECT_FALSE(dialog.OnCancel("NEW\n", true));
    ui.answers = {IDYES};
    EXPECT_TRUE(dialog.OnCancel("NEW\n", true));
    EXPECT_EQ(ReadFileText(controller.name), "NEW\n");
}

TEST_F(EditScriptDlgTest, PrototypesInsertWholeLines) {
    const auto prototypes = CEditScriptDlg::Prototypes();
    // An exact count, so adding or removing a prototype means changing it here.
    ASSERT_EQ(prototypes.size(), 65u);
    std::set<std::string> names;
    for (const ScriptPrototype& prototype : prototypes) {
        const std::string name = LoadString(prototype.nameId);
        const std::string text = CEditScriptDlg::PrototypeText(prototype);
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        // The insertion fails for a name already in the set, so two prototypes cannot share one.
        EXPECT_TRUE(names.insert(name).second);
        // Must come before the substr below: with fewer than two characters, size() - 2 would wrap
        // round to a huge position and throw.
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        // The two table entries of a prototype lie 500 apart, a rule that new entries have to
        // keep.
        EXPECT_EQ(prototype.textId + 500, prototype.nameId);
    }
    // Fixes the order as well: the label prototype is the seventh.
    EXPECT_EQ(CEditScriptDlg::PrototypeText(prototypes[6]), ":LABEL\r\n");
    EXPECT_EQ(CEditScriptDlg::LineCounterText(12), "Line 12");
}

} // namespace
