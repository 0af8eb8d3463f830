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

} // namespace
