// Object and report windows as the File menu and the keyboard open and save them: a file
// already open is never opened twice, saving leaves edit mode as the user set it, the dialogs
// start in the folder last used and Save As keeps the case of the extension.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/QtUiServices.h"
#include "app/RprtDoc.h"
#include "buffer/FileDialogs.h"
#include "buffer/ObjDoc.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/RecentFiles.h"
#include "view/ObjView.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace {

class DocumentWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_OFFLINE;
        FileDialogs::SetLastFolder("");
        m_folder = MakeTestFolder("documents");
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
    }
    void TearDown() override {
        m_frame->Documents().CloseAllDocuments(false);
        m_frame.reset();
        FileDialogs::SetLastFolder("");
        Shell() = CShellState{};
    }

    // An Intel hex file of 32 bytes 00, 01, ... 1F.
    std::string HexFile(const std::string& name) {
        const std::string path = m_folder + name;
        WriteFileText(path, ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                            ":10001000101112131415161718191A1B1C1D1E1F68\r\n:00000001FF\r\n");
        return path;
    }
    // File > Open, the file dialog answered with the path.
    void OpenFromMenu(const std::string& path) {
        m_ui.files = {path};
        ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "File", "Open..."));
    }
    CChildFrameObj* ActiveObjectWindow() {
        return qobject_cast<CChildFrameObj*>(m_frame->Workspace().currentSubWindow());
    }
    int WindowCount() { return static_cast<int>(m_frame->Workspace().subWindowList().size()); }

    CRecordingUi m_ui;
    std::string m_folder;
    std::unique_ptr<CMainFrame> m_frame;
};

// ---- A file already open -----------------------------------------------------------------------

TEST_F(DocumentWindowsTest, OpeningAFileThatIsOpenBringsUpItsWindowWithItsChanges) {
    const std::string first = HexFile("first.hex");
    const std::string second = HexFile("second.hex");
    OpenFromMenu(first);
    ASSERT_EQ(WindowCount(), 1);
    CObjDoc& doc = ActiveObjectWindow()->GetDocument();
    EXPECT_TRUE(doc.GetObjFile().SetByte(0, 0xEE, 1)); // an unsaved change
    OpenFromMenu(second);
    ASSERT_EQ(WindowCount(), 2);
    ASSERT_EQ(&ActiveObjectWindow()->GetDocument(), m_frame->Documents().ObjectDocuments()[1]);

    // The same file by File > Open, through a link, by another spelling of its folder, and
    // from the recent-file list: its window comes up, with the change unsaved in it.
    const std::string link = m_folder + "link.hex";
    std::filesystem::create_symlink(first, link);
    const std::string roundabout =
        m_folder + "../" + std::filesystem::path(m_folder).parent_path().filename().string() +
        "/first.hex";
    for (const std::string& path : {first, link, roundabout}) {
        SCOPED_TRACE(path);
        m_frame->Workspace().setActiveSubWindow(m_frame->Workspace().subWindowList()[1]);
        OpenFromMenu(path);
        EXPECT_EQ(WindowCount(), 2);
        EXPECT_EQ(m_frame->Documents().ObjectDocuments().size(), 2u);
        ASSERT_NE(ActiveObjectWindow(), nullptr);
        EXPECT_EQ(&ActiveObjectWindow()->GetDocument(), &doc);
        EXPECT_EQ(doc.GetObjFile().GetByte(0), 0xEE);
    }
    // The list names the file by its own path, not by the ways it was asked for.
    EXPECT_EQ(m_frame->RecentFiles().Files(), (std::vector<std::string>{first, second}));
    m_frame->Workspace().subWindowList()[0]->showMinimized();
    m_frame->Workspace().setActiveSubWindow(m_frame->Workspace().subWindowList()[1]);
    ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "File",
                                        "Recent Files > 1 " + QString::fromStdString(first)));
    EXPECT_EQ(WindowCount(), 2);
    EXPECT_EQ(&ActiveObjectWindow()->GetDocument(), &doc);
    EXPECT_FALSE(ActiveObjectWindow()->isMinimized());
}

TEST_F(DocumentWindowsTest, AScriptLoadTakesTheFileOnDiskNotAnOpenWindowsEdits) {
    const std::string path = HexFile("job.hex");
    OpenFromMenu(path);
    CObjDoc& open = ActiveObjectWindow()->GetDocument();
    EXPECT_TRUE(open.GetObjFile().SetByte(0, 0xEE, 1)); // an unsaved change in the user's window
    CObjDoc* loaded = m_frame->Documents().OpenObjectFileAt(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, &open);
    EXPECT_EQ(loaded->GetObjFile().GetByte(0), 0x00);
    EXPECT_EQ(loaded->GetObjFile().GetByte(0x1F), 0x1F);
    // The user's window keeps its change.
    EXPECT_EQ(open.GetObjFile().GetByte(0), 0xEE);
}

TEST_F(DocumentWindowsTest, AReportOpenTwiceIsOneWindowAndAScriptLoadLeavesItOpen) {
    const std::string path = m_folder + "result.txt";
    WriteFileText(path, "Passed 12\r\nFailed 0\r\n");
    OpenFromMenu(path);
    OpenFromMenu(path);
    EXPECT_EQ(WindowCount(), 1);
    ASSERT_EQ(m_frame->Documents().ReportDocuments().size(), 1u);
    // A script that loads it as an object file is refused, and the user's report stays.
    EXPECT_EQ(m_frame->Documents().OpenObjectFileAt(path), nullptr);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(m_frame->Documents().ReportDocuments().size(), 1u);
}

// ---- Saving in edit mode -----------------------------------------------------------------------

TEST_F(DocumentWindowsTest, SavingKeepsEditModeAndTheFileHeldForEditing) {
    const std::string path = HexFile("edit.hex");
    OpenFromMenu(path);
    CChildFrameObj* window = ActiveObjectWindow();
    ASSERT_NE(window, nullptr);
    CObjView& view = *window->GetView();
    window->EnableEdit()->click();
    ASSERT_TRUE(window->EnableEdit()->isChecked());
    view.setFocus();
    QTest::keyClicks(&view, "A5");
    QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->GetDocument().IsModified());
    EXPECT_NE(ReadFileText(path).find(":10000000A5"), std::string::npos) << ReadFileText(path);
    EXPECT_TRUE(window->EnableEdit()->isChecked());
    EXPECT_TRUE(window->GetDocument().GetObjFile().GetEditFlag());
    // Still held against other editors, and typing goes on where it was.
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    QTest::keyClicks(&view, "5A");
    EXPECT_EQ(window->GetDocument().GetObjFile().GetByte(1), 0x5A);
    EXPECT_TRUE(m_ui.boxes.empty());

    // Save As to another name: the new file is the one held.
    const std::string renamed = m_folder + "renamed.hex";
    m_ui.files = {renamed};
    ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "File", "Save As..."));
    EXPECT_TRUE(window->EnableEdit()->isChecked());
    const int held = ::open(renamed.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    EXPECT_NE(::flock(held, LOCK_EX | LOCK_NB), 0);
    ::close(held);

    // Released, it stays off after the next save.
    window->EnableEdit()->click();
    QTest::keyClick(&view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->EnableEdit()->isChecked());
}

// ---- File dialogs ------------------------------------------------------------------------------

TEST_F(DocumentWindowsTest, SaveAsKeepsTheCaseOfTheExtension) {
    struct Case {
        const char* file;     // the file as it is on disk
        const char* proposed; // the name the dialog proposes for it
    } cases[] = {
        {"UPPER.HEX", "UPPER.HEX"},
        {"Mixed.Hex", "Mixed.Hex"},
        {"lower.hex", "lower.hex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = HexFile(c.file);
        OpenFromMenu(path);
        m_ui.fileChoices.clear();
        m_ui.files = {""}; // cancelled
        ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "File", "Save As..."));
        ASSERT_EQ(m_ui.fileChoices.size(), 1u);
        EXPECT_EQ(m_ui.fileChoices[0].fileName, m_folder + c.proposed);
    }
}

// With the program's own dialogs: Open starts where a file was last opened or saved, and the
// folder is kept for the next start.
TEST_F(DocumentWindowsTest, OpenStartsInTheFolderLastUsedAndTheNextStartKeepsIt) {
    CQtUiServices qt;
    IUiServices* recording = SetUiServices(&qt);
    const std::string folder = MakeTestFolder("elsewhere");
    WriteFileText(folder + "image.hex", ":00000001FF\r\n");
    const auto openIn = [&](const std::string& answer) {
        QString started;
        GuiTest::OnNextModal([&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            started = files.directory().absolutePath();
            if (answer.empty()) {
                dialog.reject();
                return;
            }
            files.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(answer));
            dialog.accept();
        });
        EXPECT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "File", "Open..."));
        return started.toStdString() + "/";
    };
    openIn(folder + "image.hex");
    ASSERT_EQ(m_frame->Documents().ObjectDocuments().size(), 1u);
    EXPECT_EQ(openIn(""), folder);

    // The next start restores it as the working folder, where the dialogs begin.
    m_frame->Documents().CloseAllDocuments(false);
    m_frame->close();
    EXPECT_EQ(GetProfileString("Environment", "CurrentDir") + "/", folder);
    SetUiServices(recording);
}

} // namespace
