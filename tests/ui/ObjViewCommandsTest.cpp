// The object view's Edit menu commands in the main window: enabled by the active view's state,
// run from the menu or their keys, Undo of typing and of Kill Block, the column switch's text.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/ViewCommands.h"
#include "buffer/ObjDoc.h"
#include "platform/ShellState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/CommandId.h"
#include "view/ObjView.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QTest>

#include <filesystem>
#include <vector>

namespace {

TEST(ObjViewCommands, EditCommandsFollowTheActiveViewAndUndoEachEditKind) {
    ResetSettings();
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_OFFLINE;
    CRecordingUi ui;
    CMainFrame frame;
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame, kPatienceMs));
    const std::string path = MakeTestFolder("files") + "commands.bin";
    WriteFileText(path, "0123456789ABCDEF0123");
    ASSERT_NE(frame.Documents().OpenDocumentFile(path), nullptr);
    frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().front());
    auto* window = qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
    ASSERT_NE(window, nullptr);
    CObjView& view = *window->GetView();
    CObjFile& buffer = window->GetDocument().GetObjFile();
    auto enabled = [&frame](int id) {
        frame.UpdateCommands();
        return frame.Action(id)->isEnabled();
    };
    EXPECT_TRUE(enabled(ID_EDIT_SELECT_ALL));
    EXPECT_TRUE(enabled(ID_EDIT_DEFINE_BLOCK));
    EXPECT_TRUE(enabled(ID_EDIT_TOGGLE_EDIT_MODE));
    EXPECT_TRUE(enabled(ID_FILE_PRINT)); // Print
    EXPECT_FALSE(enabled(ID_EDIT_ADD_PAGE));
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(ID_EDIT_KILL_BLOCK));

    window->EnableEdit()->click();
    EXPECT_TRUE(enabled(ID_EDIT_ADD_PAGE));
    EXPECT_EQ(frame.Action(ID_EDIT_TOGGLE_EDIT_MODE)->text(), "Edit ASCII");
    frame.RunCommand(ID_EDIT_TOGGLE_EDIT_MODE);
    EXPECT_EQ(view.Model().GetCaret().column, 1);
    EXPECT_EQ(frame.Action(ID_EDIT_TOGGLE_EDIT_MODE)->text(), "Edit Hexadecimal");

    // A typed character, and its undo by the menu.
    QTest::keyClicks(&view, "Z");
    EXPECT_EQ(buffer.GetByte(0), 'Z');
    ASSERT_TRUE(enabled(ID_EDIT_UNDO));
    frame.RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(buffer.GetByte(0), '0');
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    // The key of a disabled command types nothing.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(buffer.GetByte(0), '0');

    // Kill Block over a selection, and its undo by the key.
    frame.RunCommand(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(view.Model().IsBlockDefined());
    EXPECT_FALSE(enabled(ID_EDIT_TOGGLE_EDIT_MODE));
    ASSERT_TRUE(enabled(ID_EDIT_KILL_BLOCK));
    frame.RunCommand(ID_EDIT_KILL_BLOCK);
    int defined = 1;
    EXPECT_EQ(buffer.GetByte(0x13, &defined), 0xFF);
    EXPECT_EQ(defined, 0);
    frame.UpdateCommands();
    GuiTest::Screenshot(frame, "main-window-killed-block");
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(buffer.GetByte(0x13, &defined), '3');
    EXPECT_EQ(defined, 1);
    EXPECT_FALSE(view.Model().IsBlockDefined());

    // Delete with a block in edit mode kills it too.
    frame.RunCommand(ID_EDIT_SELECT_ALL);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(buffer.GetByte(0), 0xFF);
    frame.RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(buffer.GetByte(0), '0');

    frame.RunCommand(ID_EDIT_ADD_PAGE);
    EXPECT_EQ(buffer.GetHighAddress(), 0x13u + 256);
    EXPECT_TRUE(ui.boxes.empty());
    frame.close();
}

// The page files of a large window spoiled (cut to half): Edit > Reverse Values, chosen from
// the menu twice over the whole file, stops each time with one message naming the file and the
// address, and leaves the window as it was: nothing in it changed, nothing to save.
TEST(ObjViewCommands, ReverseValuesOverPagesThatCannotBeReadChangesNothing) {
    ResetSettings();
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_OFFLINE;
    CRecordingUi ui;
    CMainFrame frame;
    frame.show();
    const std::vector<uint8_t> data = TestPattern(0x300000, 11);
    const std::string path = MakeTestFolder("files") + "large.bin";
    WriteFileText(path, std::string(data.begin(), data.end()));
    ASSERT_NE(frame.Documents().OpenDocumentFile(path), nullptr);
    frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().front());
    auto* window = qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
    ASSERT_NE(window, nullptr);
    CObjFile& buffer = window->GetDocument().GetObjFile();
    // The window walks through the file: its first pages wait in page files.
    for (uint32_t at = 0; at < data.size(); at += 0x100)
        buffer.GetByte(at);
    int spoiled = 0;
    for (uint32_t page = 0; page < 64; ++page) {
        const std::string swap = buffer.GetSwapFilePath(page);
        if (std::filesystem::exists(swap)) {
            std::filesystem::resize_file(swap, std::filesystem::file_size(swap) / 2);
            ++spoiled;
        }
    }
    ASSERT_GT(spoiled, 1);
    window->EnableEdit()->click();
    frame.RunCommand(ID_EDIT_SELECT_ALL);
    for (int twice = 0; twice < 2; ++twice) {
        ui.boxes.clear();
        ui.answers = {IDYES}; // no room to undo it all
        ASSERT_TRUE(GuiTest::ChooseMenuItem(frame, "Edit", "Reverse Values"));
        ASSERT_EQ(ui.Errors().size(), 1u) << ::testing::PrintToString(ui.Errors());
        EXPECT_EQ(ui.Errors()[0].rfind("large.bin could not be read whole from address ", 0), 0u)
            << ui.Errors()[0];
        EXPECT_FALSE(window->GetDocument().IsModified());
        EXPECT_EQ(buffer.GetByte(0x2FFFFF), data.back());
    }
    GuiTest::Screenshot(frame, "reverse-values-unreadable");
    frame.Documents().CloseAllDocuments(false);
    frame.close();
}

} // namespace
