// The main window's file, window and tool commands as a user runs them: New, Compare and
// Merge into new windows, Block To New File, saving and closing reports, the toolbars, event
// logging with the mail program, the calculator and the About box.

#include "app/AppMessages.h"
#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/DocManager.h"
#include "app/EventLogDlg.h"
#include "app/ExternalPrograms.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/RprtDoc.h"
#include "app/RprtView.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/StoppingProgress.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "ui/CommandTable.h"
#include "view/ObjView.h"

#include "ui/PrintPreviewWindow.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

using GuiTest::Find;

namespace {

// Runs the main window's commands in a real frame and checks what they leave behind: documents,
// windows, files on disk, message boxes and log lines. A test writes its input files into a folder
// of its own, opens them through the frame's document manager, and runs a command by its id or
// through the menus. A dialog blocks the command that opens it, so its answer is set up
// beforehand, with OnNextModal for a dialog driven by the test or in m_ui for file names and
// questions. Action states are refreshed with UpdateCommands before they are read, and closed
// windows are gone only once their deferred deletes have run. Tests needing a full disk mount a
// small one and are skipped where they can't.
class FileCommandsTest : public ::testing::Test {
protected:
    // Settings, shell state and folder start afresh for each test. The offline mode is set before
    // a test builds its frame; tests that need another mode set it themselves before they create
    // the CMainFrame.
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_OFFLINE;
        m_folder = MakeTestFolder("commands");
    }
    void TearDown() override {
        // An empty m_path means no fake program was installed, so PATH was not touched and needs
        // no restoring. Otherwise the real PATH must come back here, or later tests in this
        // process would find only the fakes.
        if (!m_path.isEmpty())
            qputenv("PATH", m_path);
        Shell() = CShellState{};
    }

    // An Intel hex file of the bytes from address 0.
    std::string HexFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // Builds data records of up to 16 bytes followed by the end record; an empty vector gives
        // the end record alone. For the bytes 1, 2, 3 the record is :03000000010203F7. The address
        // field has four digits and no extended address record is written, so the data must not
        // exceed 0x10000 bytes.
        std::string text;
        for (size_t at = 0; at < bytes.size(); at += 16) {
            const size_t n = std::min<size_t>(16, bytes.size() - at);
            // The checksum covers the length, both address bytes and the data. The record type is
            // 00 and adds nothing. For a full record at 0x0120 the sum starts at 0x10 + 0x01 +
            // 0x20 = 0x31.
            unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
            char head[16];
            std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(n),
                          static_cast<unsigned>(at));
            text += head;
            for (size_t i = 0; i < n; ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, "%02X", bytes[at + i]);
                text += byte;
                sum += bytes[at + i];
            }
            char check[8];
            // The check byte brings the record's sum to a multiple of 256. For 3 bytes 1, 2, 3 at
            // address 0 the sum is 3 + 6 = 9, giving 0x100 - 9 = F7. The outer mask matters when
            // the low byte of the sum is 0: it gives 00 and not the three digits 100.
            std::snprintf(check, sizeof check, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
            text += check;
        }
        WriteFileText(m_folder + name, text + ":00000001FF\r\n");
        return m_folder + name;
    }
    CObjDoc& Open(CMainFrame& frame, const std::string& path) {
        // EXPECT and not ASSERT, because an ASSERT can't be used in a function that returns a
        // value. The path must name an object file that is not open yet: the result is taken as
        // the last document in the list, which for a report or an open file would be another one.
        EXPECT_NE(frame.Documents().OpenDocumentFile(path), nullptr);
        return *frame.Documents().ObjectDocuments().back();
    }
    std::vector<uint8_t> Bytes(CObjDoc& doc, uint32_t n) {
        // Reads through the document's buffer from address 0, not from the file on disk, so the
        // result includes changes that were not saved.
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < n; ++i)
            bytes.push_back(doc.GetObjFile().GetByte(i));
        return bytes;
    }
    std::string ReportText(CRprtDoc& report) {
        // Joins the lines with a plain \n whatever line ends the report holds, so expected texts
        // here are written with \n while a saved report is compared with \r\n.
        std::string text;
        for (const std::string& line : report.GetLines(0, report.GetLineCount()))
            text += line + "\n";
        return text;
    }
    // A program of that name on the PATH (only these fakes are found), running the script.
    void FakeProgram(const std::string& name, const std::string& script) {
        // The tests that install a second fake under another name count on the first one being
        // gone, so the folder has to come back empty. The scripts use an absolute /bin/sh and only
        // printf and exit, which the shell has built in, so they run although PATH leads nowhere
        // else.
        const std::string folder = MakeTestFolder("bin");
        WriteFileText(folder + name, "#!/bin/sh\n" + script);
        ::chmod((folder + name).c_str(), 0755);
        // Kept at the first fake only. A second call in the same test would otherwise store the
        // fake PATH as the real one, and TearDown would restore that.
        if (m_path.isEmpty())
            m_path = qgetenv("PATH");
        // PATH is replaced, not extended, so that a real xdg-email on the machine can never be
        // started. The substr drops the slash at the end of the folder's name.
        qputenv("PATH", QByteArray::fromStdString(folder.substr(0, folder.size() - 1)));
    }

    // Stands in for the user: files holds the answers to file dialogs, with an empty name for
    // cancel, and answers those to questions. Boxes shown are added to boxes and stay there, so a
    // test clears it before a step whose messages it wants to count alone.
    CRecordingUi m_ui;
    // Ends in a slash, as file names are appended to it directly.
    std::string m_folder;
    // PATH as it was before the first FakeProgram call; empty until then.
    QByteArray m_path;
};

TEST_F(FileCommandsTest, NewMakesAFileOfTheSizeAndFormatChosen) {
    CMainFrame frame;
    frame.show();
    GuiTest::OnNextModal([](QDialog& dialog) {
        auto* formats = Find<QComboBox>(dialog, "formatList");
        // The format is chosen by its number in the item data, so the test does not depend on the
        // order of the list. The same number is expected from GetFormat below.
        formats->setCurrentIndex(formats->findData(6));
        Find<QLineEdit>(dialog, "highestAddress")->setText("3FF");
        dialog.accept();
    });
    frame.RunCommand(ID_FILE_NEW);
    ASSERT_EQ(frame.Documents().ObjectDocuments().size(), 1u);
    CObjFile& buffer = frame.Documents().ObjectDocuments()[0]->GetObjFile();
    EXPECT_EQ(buffer.GetFormat(), 6);
    EXPECT_EQ(buffer.GetHighAddress(), 0x3FFu);
    // Cancelling the second New must add nothing: the document count stays at the one made before.
    GuiTest::OnNextModal([](QDialog& dialog) { dialog.reject(); });
    frame.RunCommand(ID_FILE_NEW);
    EXPECT_EQ(frame.Documents().DocumentCount(), 1);
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, CompareWritesItsReportIntoANewReportWindow) {
    CMainFrame frame;
    frame.show();
    // Compare needs two object files. It is checked disabled with none and with one open, and
    // enabled with the second.
    EXPECT_FALSE(frame.Action(ID_EDIT_COMPARE_FILES)->isEnabled());
    std::vector<uint8_t> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    Open(frame, HexFile("first.hex", bytes));
    frame.UpdateCommands();
    EXPECT_FALSE(frame.Action(ID_EDIT_COMPARE_FILES)->isEnabled());
    // One changed byte within the part both files share, and a shorter second file. The report
    // must then hold both kinds of finding: the two address ranges, 0 - 1F and 0 - F, and the
    // single line for address 5, where 05 became EE. The missing upper 16 bytes are not listed one
    // by one.
    bytes[5] = 0xEE;
    bytes.resize(16);
    Open(frame, HexFile("second.hex", bytes));
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Action(ID_EDIT_COMPARE_FILES)->isEnabled());
    EXPECT_TRUE(frame.Action(ID_EDIT_MERGE_FILES)->isEnabled());
    GuiTest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(Find<QListWidget>(dialog, "fileList")->selectedItems().size(), 2);
        dialog.accept();
    });
    frame.RunCommand(ID_EDIT_COMPARE_FILES);
    CRprtDoc* report = frame.Documents().ActiveReportDocument();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(ReportText(*report), "Compare first.hex and second.hex\n" + std::string(48, '_') +
                                       "\n\nFiles are different sizes:\n"
                                       "first.hex has hex addresses 00000000 - 0000001F\n"
                                       "second.hex has hex addresses 00000000 - 0000000F\n\n"
                                       "00000005: 05 EE\n");
    EXPECT_TRUE(report->IsModified());
    // The condition is never true, so this waits out the 50 ms, which gives the windows time to
    // settle before the screenshot.
    GuiTest::WaitUntil([] { return false; }, 50);
    GuiTest::Screenshot(*frame.Workspace().currentSubWindow(), "report-window");
    frame.Workspace().tileSubWindows();
    GuiTest::WaitUntil([] { return false; }, 50);
    GuiTest::Screenshot(frame, "main-window-compare-report");

    // Save As names the report and writes it; closing it then asks nothing.
    const std::string saved = m_folder + "compare.txt";
    m_ui.files = {saved};
    frame.RunCommand(ID_FILE_SAVE_AS);
    // The first line is 32 characters long and its \r\n makes 34, so this also checks the line end
    // written to disk.
    EXPECT_EQ(ReadFileText(saved).substr(0, 34), "Compare first.hex and second.hex\r\n");
    EXPECT_FALSE(report->IsModified());
    frame.UpdateCommands();
    EXPECT_EQ(frame.Workspace().currentSubWindow()->windowTitle(), "compare.txt");
    // Emptied so that the check after the close speaks of the close alone: a report just saved is
    // no longer modified and must go without a question.
    m_ui.boxes.clear();
    frame.RunCommand(ID_FILE_CLOSE);
    EXPECT_TRUE(m_ui.boxes.empty());
    // A closed window goes as the event loop deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.Documents().ReportDocuments().empty());
    frame.Documents().CloseAllDocuments(false);
}

// A comparison whose report fills the temporary folder (a disk of its own, where the test may
// mount one): the write's failure is said once, the window says the report was not written
// whole, and every road out of it refuses it, twice over, with a message that says why: Save,
// Save As, Send (the mail program never gets a part of it), Print and Print Preview.
TEST_F(FileCommandsTest, AReportCutShortByAFullTemporaryFolderIsNeverGivenOutAsWhole) {
    std::string temp = GetTempFolder();
    temp.pop_back();
    // A line such as "00000005: 05 EE" takes 17 bytes with its line end. At one line for each of
    // the 0x4000 differing bytes the report needs 278,528 bytes, far more than the 98,304 of this
    // disk. The disk is declared before the frame, so the frame is destroyed first and the mount
    // outlives it.
    CScopedSmallFileSystem disk(temp, 96 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    const std::string sent = m_folder + "send-args.txt";
    // The fake leaves its arguments in a file as its only trace. That file not existing at the end
    // shows that the mail program was never started.
    FakeProgram("xdg-email", "printf '%s\\n' \"$@\" > '" + sent + "'\nexit 0\n");
    CMainFrame frame;
    frame.show();
    Open(frame, HexFile("zeros.hex", std::vector<uint8_t>(0x4000, 0x00)));
    Open(frame, HexFile("ones.hex", std::vector<uint8_t>(0x4000, 0xFF)));
    GuiTest::OnNextModal([](QDialog& dialog) { dialog.accept(); });
    frame.RunCommand(ID_EDIT_COMPARE_FILES);
    CRprtDoc* report = frame.Documents().ActiveReportDocument();
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->IsWhole());
    // The comparison has many more lines to write after the disk is full, yet the failure may be
    // reported once only, with the path of the temporary file and the system's reason.
    ASSERT_EQ(m_ui.Errors().size(), 1u) << ::testing::PrintToString(m_ui.Errors());
    EXPECT_EQ(m_ui.Errors()[0], LoadString(IDS_APP_REPORT_WRITE_FAILED) + report->GetTempPath() +
                                    " (" + std::strerror(ENOSPC) + ")");
    EXPECT_NE(frame.Workspace().currentSubWindow()->windowTitle().toStdString().find(
                  LoadString(IDS_APP_NOT_WRITTEN_WHOLE_MARK)),
              std::string::npos);
    GuiTest::Screenshot(*frame.Workspace().currentSubWindow(), "report-not-written-whole");
    const std::string saved = m_folder + "cut.txt";
    const struct {
        int command;
        const char* doing;
    } roads[] = {{ID_FILE_SAVE_AS, "saved"},
                 {ID_FILE_SAVE, "saved"},
                 {ID_FILE_SEND, "sent"},
                 {ID_FILE_PRINT, "printed"},
                 {ID_FILE_PRINT_PREVIEW, "printed"}};
    for (const auto& road : roads) {
        // The second round shows that a refusal does not use up the report's state: the command
        // must be refused again with the same words, not go through because the user has already
        // been told.
        for (int twice = 0; twice < 2; ++twice) {
            SCOPED_TRACE(road.command);
            m_ui.boxes.clear();
            // A usable name is supplied each time. Should a command get as far as its file dialog
            // and write, cut.txt would appear and the check after the loop would catch it.
            m_ui.files = {saved};
            frame.UpdateCommands();
            // The command stays enabled for such a report. It is refused when run, so that the
            // user reads the reason instead of finding a grey menu entry.
            ASSERT_TRUE(frame.Action(road.command)->isEnabled());
            frame.RunCommand(road.command);
            EXPECT_EQ(m_ui.Errors(),
                      std::vector<std::string>{Format(LoadString(IDS_APP_REPORT_NOT_WHOLE).c_str(),
                                                      report->GetTitle().c_str(),
                                                      std::strerror(ENOSPC), road.doing)});
        }
    }
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(sent));
    // The report is still modified, since no save went through. The flag is cleared so that
    // nothing is left to ask about when it closes.
    report->SetModifiedFlag(false);
    frame.Documents().CloseAllDocuments(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Block To New File and Merge Files with a temporary folder that cannot hold the new window's
// pages (where the test may mount a small one): each stops at the first byte the new window
// cannot keep, says where and why in one box, and leaves no window that could later be saved
// as if it held the whole block or merge. Through the menus, by mouse and keyboard.
TEST_F(FileCommandsTest, CommandsThatBuildAWindowStopAtTheFirstByteItCannotKeepAndLeaveNone) {
    using MenuDriving::Road;
    std::string temp = GetTempFolder();
    temp.pop_back();
    // Both commands have to build 2 MiB, the copy of big.bin and the merge of two 1 MiB files, so
    // neither result fits on a disk of 1 MiB.
    CScopedSmallFileSystem disk(temp, 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    CMainFrame frame;
    frame.show();
    // Two 1 MiB images to merge, and a 2 MiB one to copy.
    for (const auto& [name, size] : {std::pair{"a.bin", 0x100000}, std::pair{"b.bin", 0x100000},
                                     std::pair{"big.bin", 0x200000}}) {
        // The second argument adds the first letter of the name, 0x100061 for a.bin and 0x100062
        // for b.bin, so it differs for the two files of equal size.
        const std::vector<uint8_t> bytes = TestPattern(size, static_cast<uint32_t>(size) + *name);
        WriteFileText(m_folder + name, std::string(bytes.begin(), bytes.end()));
        Open(frame, m_folder + name);
    }
    // Checks the outcome of one command: a single box that begins with the command's name and the
    // address, gives the disk-full reason, and no window beyond the three opened above. An ASSERT
    // in here leaves only the lambda; the test itself goes on.
    const auto said = [&](const char* command) {
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_EQ(errors[0].rfind(std::string(command) + " stopped at address ", 0), 0u)
            << errors[0];
        EXPECT_NE(errors[0].find(std::string("(") + std::strerror(ENOSPC) + ")"), std::string::npos)
            << errors[0];
        EXPECT_EQ(frame.Documents().ObjectDocuments().size(), 3u);
        EXPECT_EQ(frame.Workspace().subWindowList().size(), 3);
    };
    for (Road road : {Road::Mouse, Road::Keyboard}) {
        SCOPED_TRACE(MenuDriving::RoadName(road));
        m_ui.boxes.clear();
        // The last window is big.bin. It is made active in each round, so that Select All marks
        // the 2 MiB and the block is too large for the disk.
        frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().back());
        ASSERT_TRUE(MenuDriving::Choose(frame, "Edit", ID_EDIT_SELECT_ALL, road));
        ASSERT_TRUE(MenuDriving::Choose(frame, "Edit", ID_EDIT_BLOCK_TO_NEW_FILE, road));
        said("Block To New File");

        // Drops the box of the block command, as the check after the merge expects exactly one.
        m_ui.boxes.clear();
        GuiTest::OnNextModal([](QDialog& dialog) {
            auto* list = Find<QTreeWidget>(dialog, "fileList");
            for (int row : {0, 1})
                list->selectionModel()->select(list->model()->index(row, 0),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
            dialog.accept();
        });
        ASSERT_TRUE(MenuDriving::Choose(frame, "Edit", ID_EDIT_MERGE_FILES, road));
        said("Merge Files");
    }
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, MergeInterleavesInTheOrderClickedIntoANewWindow) {
    CMainFrame frame;
    frame.show();
    Open(frame, HexFile("a.hex", {0x11, 0x22, 0x33, 0x44}));
    Open(frame, HexFile("b.hex", {0xAA, 0xBB, 0xCC, 0xDD}));
    GuiTest::OnNextModal([](QDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "fileList");
        // The order of selection decides the order of the bytes, not the order of the rows. With
        // b.hex selected first, AA lands at address 0, 11 at 1, BB at 2 and so on; two files of 4
        // bytes give 8, so the highest address is 7.
        for (int row : {1, 0}) // b first
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.accept();
    });
    frame.RunCommand(ID_EDIT_MERGE_FILES);
    ASSERT_EQ(frame.Documents().ObjectDocuments().size(), 3u);
    CObjDoc& merged = *frame.Documents().ObjectDocuments().back();
    EXPECT_EQ(merged.GetObjFile().GetHighAddress(), 7u);
    EXPECT_EQ(Bytes(merged, 8),
              (std::vector<uint8_t>{0xAA, 0x11, 0xBB, 0x22, 0xCC, 0x33, 0xDD, 0x44}));
    EXPECT_EQ(merged.GetObjFile().GetFormat(), 6);
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, AMergeStoppedPartWayLeavesNoHalfMadeWindow) {
    CMainFrame frame;
    frame.show();
    for (const char* name : {"a.bin", "b.bin"}) {
        // Each file is 128 KiB of its own first letter.
        WriteFileText(m_folder + name, std::string(0x20000, name[0]));
        Open(frame, m_folder + name);
    }
    // A recorder of its own for this test, which takes the place of m_ui for the commands that
    // follow: it carries the progress object that stops the merge, and its boxes are the ones
    // checked.
    CRecordingUi ui;
    // With 0 the merge is stopped at the first progress step, which is why exactly one step is
    // recorded below.
    CStoppingProgress stop(0);
    ui.progress = &stop;
    GuiTest::OnNextModal([](QDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "fileList");
        for (int row : {0, 1})
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dialog.accept();
    });
    frame.RunCommand(ID_EDIT_MERGE_FILES);
    EXPECT_EQ(stop.titles, std::vector<std::string>{"Merge Files"});
    EXPECT_EQ(stop.steps.size(), 1u);
    // The partly merged window is gone, unsaved and without a question; the two files stay.
    EXPECT_EQ(frame.Documents().ObjectDocuments().size(), 2u);
    EXPECT_EQ(frame.Workspace().subWindowList().size(), 2);
    EXPECT_TRUE(ui.boxes.empty());
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, BlockToNewFileCopiesTheMarkedBlock) {
    CMainFrame frame;
    frame.show();
    std::vector<uint8_t> bytes(64);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(0x80 + i);
    Open(frame, HexFile("source.hex", bytes));
    frame.Workspace().setActiveSubWindow(frame.Workspace().subWindowList().front());
    frame.UpdateCommands();
    EXPECT_FALSE(frame.Action(ID_EDIT_BLOCK_TO_NEW_FILE)->isEnabled());
    auto* window = qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
    ASSERT_NE(window, nullptr);
    // Both ends belong to the block: 0x10 to 0x1F is 16 bytes. In the new file they start at
    // address 0, so its highest address is 15 and it holds 0x90 to 0x9F.
    window->GetView()->Model().DefineBlock(0x10, 0x1F);
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Action(ID_EDIT_BLOCK_TO_NEW_FILE)->isEnabled());
    frame.RunCommand(ID_EDIT_BLOCK_TO_NEW_FILE);
    ASSERT_EQ(frame.Documents().ObjectDocuments().size(), 2u);
    CObjDoc& copy = *frame.Documents().ObjectDocuments().back();
    EXPECT_EQ(copy.GetObjFile().GetHighAddress(), 15u);
    EXPECT_EQ(Bytes(copy, 16), std::vector<uint8_t>(bytes.begin() + 16, bytes.begin() + 32));
    frame.Documents().CloseAllDocuments(false);
}

// A file of a format that is only read (its maker's tools alone write it): File > Save never
// writes another format under its name, nor touches its backup. Save asks for a name of the
// format the data is saved in; a cancel, or the file's own name chosen all the same, leaves
// every file as it was.
TEST_F(FileCommandsTest, SaveNeverWritesAnotherFormatUnderAReadOnlyFormatsName) {
    // A Holtek OTP file: a data record of four bytes at 0, then the end record.
    const std::string vendor("\x65\x09\x00\x00\x00\x00\x00\x34\x12\x78\x56\x7E\x88", 13);
    // The length is passed because the bytes include zeros. Built from the literal alone, the
    // string would end at the first of them.
    const std::string older("\x65\x06\x00\x00\x00\x00\x00\x01\x94\x88", 10);
    const std::string otp = m_folder + "h.otp";
    const std::string backup = m_folder + "h.BAK";
    const std::string hex = m_folder + "h.hex";
    WriteFileText(otp, vendor);
    // A backup is there beforehand with contents unlike the main file's, so a save that renewed it
    // would be noticed.
    WriteFileText(backup, older);
    CMainFrame frame;
    frame.show();
    CObjDoc& document = Open(frame, otp);
    // Taken before any save, to compare with what is read back from the Intel hex file at the end.
    const std::vector<uint8_t> bytes = Bytes(document, 4);
    auto filesAreTheVendors = [&] {
        EXPECT_EQ(ReadFileText(otp), vendor);
        EXPECT_EQ(ReadFileText(backup), older);
        EXPECT_FALSE(std::filesystem::exists(hex));
        // The folder may hold exactly the two files written above. Counting them also catches a
        // leftover under a name the test does not foresee, such as a partly written file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder),
                                std::filesystem::directory_iterator{}),
                  2);
    };
    for (const auto road : {MenuDriving::Road::Keyboard, MenuDriving::Road::Mouse}) {
        SCOPED_TRACE(road == MenuDriving::Road::Keyboard ? "keys" : "mouse");
        m_ui.fileChoices.clear();
        m_ui.files = {""};
        frame.UpdateCommands();
        ASSERT_TRUE(MenuDriving::Choose(frame, "File", ID_FILE_SAVE, road));
        ASSERT_EQ(m_ui.fileChoices.size(), 1u);
        EXPECT_FALSE(m_ui.fileChoices[0].open);
        // The dialog proposes the name with the extension of the format that can be written, h.hex
        // for h.otp.
        EXPECT_EQ(m_ui.fileChoices[0].fileName, hex);
        EXPECT_TRUE(m_ui.boxes.empty());
        filesAreTheVendors();

        // The user insists on the file's own name. One error must explain it, naming the format
        // that can't be written and the name to use instead, and the files stay as they were.
        m_ui.files = {otp};
        ASSERT_TRUE(MenuDriving::Choose(frame, "File", ID_FILE_SAVE, road));
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("Holtek OTP"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("h.hex"), std::string::npos) << errors[0];
        m_ui.boxes.clear();
        filesAreTheVendors();
    }
    // Under a name of the format it is saved in, the data is written as Intel hex.
    m_ui.files = {hex};
    frame.UpdateCommands();
    ASSERT_TRUE(MenuDriving::Choose(frame, "File", ID_FILE_SAVE, MenuDriving::Road::Keyboard));
    EXPECT_TRUE(m_ui.boxes.empty()) << ::testing::PrintToString(m_ui.Errors());
    EXPECT_EQ(ReadFileText(otp), vendor);
    EXPECT_EQ(ReadFileText(backup), older);
    // The record starts with length 04, address 0000 and type 00: the four data bytes at address
    // 0.
    EXPECT_EQ(ReadFileText(hex).rfind(":04000000", 0), 0u) << ReadFileText(hex);
    frame.Documents().CloseAllDocuments(false);
    // The documents were closed first, so this reads the new file from disk and does not merely
    // bring up the buffer still in memory.
    EXPECT_EQ(Bytes(Open(frame, hex), 4), bytes);
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, CloseAllAsksAboutReportsTooAndStopsAtCancel) {
    CMainFrame frame;
    frame.show();
    CRprtDoc* report = frame.Documents().NewReportDocument();
    ASSERT_NE(report, nullptr);
    // Appending is bracketed by OpenForAppend and CloseAppend. The appended text leaves the report
    // modified, which is what makes Close All ask.
    report->OpenForAppend();
    report->Append("text\r\n", 1);
    report->CloseAppend();
    // Cancel stops the command and the report stays open. The box must name the report, so that
    // the user knows which one is meant.
    m_ui.answers = {IDCANCEL};
    frame.RunCommand(ID_WINDOW_CLOSE_ALL);
    EXPECT_EQ(frame.Documents().DocumentCount(), 1);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find(report->GetTitle()), std::string::npos);
    frame.RunCommand(ID_WINDOW_CLOSE_ALL_NO_SAVE);
    EXPECT_EQ(frame.Documents().DocumentCount(), 0);
    // Still the one box from before: closing without saving dropped the modified report and asked
    // nothing.
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

TEST_F(FileCommandsTest, AReportChosenWhereAnObjectFileIsNeededIsRefused) {
    CMainFrame frame;
    frame.show();
    const std::string text = m_folder + "notes.txt";
    WriteFileText(text, "a note\r\n");
    m_ui.files = {text};
    EXPECT_EQ(frame.Documents().OpenObjectFile(), nullptr);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, LoadString(IDS_APP_REPORT_AS_OBJECT));
    EXPECT_EQ(frame.Documents().DocumentCount(), 0);
    // The refusal must not stand in the way of the next try: the same call with an object file
    // opens it.
    m_ui.files = {HexFile("data.hex", {1, 2})};
    CObjDoc* opened = frame.Documents().OpenObjectFile();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetTitle(), "data.hex");
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, NewWindowShowsTheDocumentAgainAndOnlyTheLastWindowAsks) {
    CMainFrame frame;
    frame.show();
    CObjDoc& doc = Open(frame, HexFile("twice.hex", {1, 2, 3}));
    frame.RunCommand(ID_WINDOW_NEW);
    const QList<QMdiSubWindow*> windows = frame.Workspace().subWindowList();
    ASSERT_EQ(windows.size(), 2);
    // Two windows on one document are told apart by :1 and :2, while the document is counted once.
    EXPECT_EQ(windows[0]->windowTitle(), "twice.hex:1");
    EXPECT_EQ(windows[1]->windowTitle(), "twice.hex:2");
    EXPECT_EQ(frame.Documents().DocumentCount(), 1);
    // Makes the document modified, so that a question is due when its last window closes, but not
    // when the other one does.
    EXPECT_TRUE(doc.GetObjFile().SetByte(0, 9, 1));
    windows[1]->close();
    // No event loop runs here, so the deferred delete of the closed window is carried out by hand.
    // Without it the window would still be in the list counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_ui.boxes.empty());
    ASSERT_EQ(frame.Workspace().subWindowList().size(), 1);
    // With a single window left the number goes from the title, and the star marks the unsaved
    // change.
    EXPECT_EQ(frame.Workspace().subWindowList()[0]->windowTitle(), "twice.hex *");
    m_ui.answers = {IDNO};
    frame.Workspace().subWindowList()[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(frame.Documents().DocumentCount(), 0);
}

TEST_F(FileCommandsTest, ArrangeIconsLinesTheMinimisedWindowsUpAtTheBottom) {
    CMainFrame frame;
    frame.resize(900, 700);
    frame.show();
    Open(frame, HexFile("one.hex", {1}));
    Open(frame, HexFile("two.hex", {2}));
    for (QMdiSubWindow* window : frame.Workspace().subWindowList()) {
        window->showMinimized();
        // Both windows are put on the same spot away from the bottom, so the positions checked
        // below can only come from the command.
        window->move(200, 100);
    }
    frame.RunCommand(ID_WINDOW_ARRANGE);
    const QList<QMdiSubWindow*> windows = frame.Workspace().subWindowList();
    const int bottom = frame.Workspace().viewport()->height();
    EXPECT_EQ(windows[0]->geometry().left(), 0);
    // QRect counts bottom() as the last row inside, one less than top plus height, hence the + 1
    // to compare it with the height of the viewport. The second window must start where the first
    // one ends.
    EXPECT_EQ(windows[0]->geometry().bottom() + 1, bottom);
    EXPECT_EQ(windows[1]->geometry().left(), windows[0]->width());
    EXPECT_EQ(windows[1]->geometry().bottom() + 1, bottom);
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, ToolbarsHideAndShowWithTheirCheckMarks) {
    CMainFrame frame;
    frame.show();
    QAction* standard = frame.Action(ID_VIEW_STANDARD_BAR);
    EXPECT_TRUE(standard->isChecked());
    // Each run of the command flips the bar, and the check mark has to follow: off here, on again
    // at the last run.
    frame.RunCommand(ID_VIEW_STANDARD_BAR);
    EXPECT_FALSE(frame.StandardToolbar()->isVisible());
    EXPECT_FALSE(standard->isChecked());
    frame.RunCommand(ID_VIEW_EDIT_BAR);
    EXPECT_FALSE(frame.Action(ID_VIEW_EDIT_BAR)->isChecked());
    frame.RunCommand(ID_VIEW_STANDARD_BAR);
    EXPECT_TRUE(standard->isChecked());
}

TEST_F(FileCommandsTest, PrintPreviewShowsTheReport) {
    CMainFrame frame;
    frame.show();
    CRprtDoc* report = frame.Documents().NewReportDocument();
    report->OpenForAppend();
    for (int i = 0; i < 120; ++i)
        report->Append("00000010: 11 22\r\n", 1);
    report->CloseAppend();
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Action(ID_FILE_PRINT_PREVIEW)->isEnabled());
    // The checks in a dialog handler run only if the dialog appears. This flag makes the test fail
    // when it never does.
    bool shown = false;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        shown = true;
        dialog.resize(700, 800);
        GuiTest::WaitUntil([] { return false; }, 100);
        GuiTest::Screenshot(dialog, "report-print-preview");
        dialog.reject();
    });
    frame.RunCommand(ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(shown);
    report->SetModifiedFlag(false);
}

// Print Preview of a 64 MiB file draws only the page it shows: the window opens on page 1 of
// the whole count, turns to the last page drawing that one alone, reads no more of the file
// than those pages, and Esc closes it. (How long it takes and how much memory it holds at
// 16, 64 and 256 MiB is the benchmark's.)
TEST_F(FileCommandsTest, PrintPreviewOfALargeFileDrawsOnlyThePageItShows) {
    using MenuDriving::Road;
    const std::string path = m_folder + "large.bin";
    {
        std::ofstream out(path, std::ios::binary);
        // 64 blocks of 1 MiB make 67,108,864 bytes without holding the whole file in the test's
        // memory. At 16 bytes a line that is 4,194,304 lines.
        const std::vector<char> block(1 << 20, '\x5A');
        for (int mib = 0; mib < 64; ++mib)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    CMainFrame frame;
    frame.show();
    CObjDoc* document = frame.Documents().OpenObjectFileAt(path);
    ASSERT_NE(document, nullptr);
    // The count after opening, so that only the loads caused by the preview are measured.
    const uint64_t loadsBefore = document->GetObjFile().GetReader()->GetPageLoadCount();
    bool looked = false;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        auto* preview = qobject_cast<CPrintPreviewWindow*>(&dialog);
        ASSERT_NE(preview, nullptr);
        looked = true;
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return preview->PagesDrawn() > 0; }));
        EXPECT_EQ(preview->CurrentPage(), 1u);
        // 4 Mi lines of 16 bytes: tens of thousands of pages, every one counted.
        EXPECT_GT(preview->PageCount(), 40000u);
        EXPECT_NE(Find<QLabel>(dialog, "pageCount")
                      ->text()
                      .toStdString()
                      .find(std::to_string(preview->PageCount())),
                  std::string::npos);
        // The pages drawn so far are remembered, and after the jump to the last page at most two
        // more may have been added. Had the preview drawn the pages in between, the difference
        // would run to tens of thousands.
        const uint64_t drawn = preview->PagesDrawn();
        EXPECT_LE(drawn, 3u);
        Find<QToolBar>(dialog, "previewBar");
        for (QAction* action : dialog.findChildren<QAction*>())
            if (action->objectName() == "lastPage")
                action->trigger();
        EXPECT_EQ(preview->CurrentPage(), preview->PageCount());
        EXPECT_EQ(Find<QSpinBox>(dialog, "pageNumber")->value(),
                  static_cast<int>(preview->PageCount()));
        EXPECT_LE(preview->PagesDrawn() - drawn, 2u);
        GuiTest::Screenshot(dialog, "print-preview-last-page");
        // Comes last in the handler because Esc closes the preview, and with it the dialog the
        // checks above work on.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(MenuDriving::Choose(frame, "File", ID_FILE_PRINT_PREVIEW, Road::Keyboard));
    ASSERT_TRUE(GuiTest::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(looked);
    // The first page pair, the last, and the pages a page on the way shows: never the file.
    EXPECT_LT(document->GetObjFile().GetReader()->GetPageLoadCount() - loadsBefore, 8u);
    frame.Documents().CloseAllDocuments(false);
}

// The Print button of Print Preview prints to a file as Print does: onto a disk with no room for
// the new PDF (where the test may mount one), the old file stays and a box says why; with room,
// the new PDF replaces it. From a report window and from an object window, through the menu.
TEST_F(FileCommandsTest, PrintPreviewsPrintKeepsTheOldFileWhenTheNewOneCannotBeWhole) {
    using MenuDriving::Road;
    const std::string folder = MakeTestFolder("print-disk");
    CScopedSmallFileSystem disk(folder, 512 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    const std::string pdf = folder + "print.pdf";
    CMainFrame frame;
    frame.show();
    Open(frame, HexFile("image.hex", TestPattern(0x4000, 5)));
    CRprtDoc* report = frame.Documents().NewReportDocument();
    ASSERT_NE(report, nullptr);
    report->OpenForAppend();
    for (int i = 0; i < 2000; ++i)
        report->Append(Format("%08X: 11 22\r\n", i), 1);
    report->CloseAppend();
    // The preview's Print: the print dialog takes the file the printer names, and Yes to
    // printing over the file that is there where the dialog asks.
    const auto printFromPreview = [&](QDialog& dialog) {
        auto* preview = qobject_cast<CPrintPreviewWindow*>(&dialog);
        ASSERT_NE(preview, nullptr);
        // The output is set on the preview's own printer before Print is triggered, so the print
        // dialog only has to be accepted and the PDF goes to the small disk.
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(QString::fromStdString(pdf));
        // The question about overwriting opens while the trigger below is still running, so code
        // after it would come too late. A timer looks every 10 ms for a message box with a Yes
        // button and clicks it. It belongs to the preview and is deleted with it.
        auto* overwrite = new QTimer(preview);
        QObject::connect(overwrite, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
        });
        overwrite->start(10);
        // The preview is itself a modal dialog and still open, so the handler must pass it over
        // and wait for another one, the print dialog.
        GuiTest::OnNextModalWhere([&dialog](QDialog& next) { return &next != &dialog; },
                                  [](QDialog& print) { print.accept(); });
        QAction* print = nullptr;
        for (QAction* action : preview->findChildren<QAction*>())
            if (action->text() == "Print")
                print = action;
        ASSERT_NE(print, nullptr);
        print->trigger();
    };
    for (QMdiSubWindow* window : frame.Workspace().subWindowList()) {
        frame.Workspace().setActiveSubWindow(window);
        for (Road road : {Road::Mouse, Road::Keyboard}) {
            SCOPED_TRACE(window->windowTitle().toStdString() + ", " + MenuDriving::RoadName(road));
            // The old file has to be written before the disk is filled, as there would be no room
            // for it afterwards.
            WriteFileText(pdf, "the old PDF");
            disk.Fill();
            // 8 KiB are given back, so the new PDF can be started but not finished. That is the
            // case where writing straight over the old file would have destroyed it.
            disk.Leave(8 * 1024);
            m_ui.boxes.clear();
            GuiTest::OnNextModal(printFromPreview);
            ASSERT_TRUE(MenuDriving::Choose(frame, "File", ID_FILE_PRINT_PREVIEW, road));
            // Frees the disk again, both for the next round, which writes the old file anew, and
            // for the print that must succeed after the loop.
            disk.Free();
            EXPECT_EQ(ReadFileText(pdf), "the old PDF");
            EXPECT_EQ(m_ui.Errors(),
                      std::vector<std::string>{"Can't print to the file " + pdf + " (" +
                                               std::strerror(ENOSPC) +
                                               "): the file as it was is kept, and nothing was "
                                               "printed to it."});
        }
        // With room, the preview's Print replaces the old file with the new PDF.
        m_ui.boxes.clear();
        GuiTest::OnNextModal(printFromPreview);
        ASSERT_TRUE(MenuDriving::Choose(frame, "File", ID_FILE_PRINT_PREVIEW, Road::Keyboard));
        EXPECT_TRUE(m_ui.Errors().empty()) << ::testing::PrintToString(m_ui.Errors());
        // A PDF file begins with %PDF, so the old text has been replaced by a real PDF.
        EXPECT_EQ(ReadFileText(pdf).rfind("%PDF", 0), 0u);
    }
    report->SetModifiedFlag(false);
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, LoggingSwitchesTheLogAndWritesWhy) {
    CMainFrame frame;
    frame.show();
    EXPECT_TRUE(frame.Action(ID_SETTINGS_LOGGING)->isChecked());
    // Asked for while logging is on, as the same file is read after it has been switched off and
    // on again.
    const std::string log = EventLog().GetPath();
    GuiTest::OnNextModal([](QDialog& dialog) {
        Find<QCheckBox>(dialog, "enableLogging")->setChecked(false);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    frame.RunCommand(ID_SETTINGS_LOGGING);
    // The default given is 1, so a 0 can only come from a setting that was really written.
    EXPECT_EQ(GetProfileInt("Settings", "Logging", 1), 0);
    EXPECT_FALSE(EventLog().IsEnabled());
    EXPECT_FALSE(frame.Action(ID_SETTINGS_LOGGING)->isChecked());
    const std::string text = ReadFileText(log);
    const std::string offLine = "> Switching logging OFF\r\n";
    ASSERT_GT(text.size(), offLine.size());
    // The line about switching off must be the very last in the log: it is written while logging
    // is still on, and nothing follows it.
    EXPECT_EQ(text.substr(text.size() - offLine.size()), offLine);
    EventLog().Write("not logged", LOG_LINE);
    // A write while logging is off leaves the file exactly as it was, and the text read before
    // serves as the mark for what is added later.
    EXPECT_EQ(ReadFileText(log), text);

    GuiTest::OnNextModal([](QDialog& dialog) {
        Find<QCheckBox>(dialog, "enableLogging")->setChecked(true);
        Find<QPushButton>(dialog, "okButton")->click();
    });
    frame.RunCommand(ID_SETTINGS_LOGGING);
    EXPECT_TRUE(EventLog().IsEnabled());
    // Logging was off: the ON line is not written, the new start block is.
    const std::string again = ReadFileText(log).substr(text.size());
    EXPECT_EQ(again.find("> Switching logging ON"), std::string::npos);
    EXPECT_EQ(again.rfind("-----\r\nOSTRAVIX Release ", 0), 0u);
}

TEST_F(FileCommandsTest, TheProblemReportGoesToXdgEmailAndItsAnswerIsShown) {
    Shell().connectionMode = CONNECTION_ONLINE;
    const std::string args = m_folder + "mail-args.txt";
    // The fake writes each argument on a line of its own and ends with 3, the exit code for which
    // the user is to be told that no mail program was found.
    FakeProgram("xdg-email", "printf '%s\\n' \"$@\" > '" + args + "'\nexit 3\n");
    CMainFrame frame;
    frame.show();
    GuiTest::OnNextModal([](QDialog& dialog) {
        Find<QPlainTextEdit>(dialog, "problemDescription")->setPlainText("Blank check fails");
        Find<QPushButton>(dialog, "sendReport")->click();
        // The mail program found nothing to send with: the dialog stays for another try.
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    frame.RunCommand(ID_SETTINGS_LOGGING);
    // The order is that of the command line: subject, body, the event log as attachment, and the
    // recipient as the last argument. The description typed in the dialog is the body.
    const std::string expected = "--subject\nQEL User Problem Report\n"
                                 "--body\nBlank check fails\n"
                                 "--attach\n" +
                                 EventLog().GetPath() + "\n" + CEventLogDlg::Recipient() + "\n";
    EXPECT_EQ(ReadFileText(args), expected);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find("found no mail program"), std::string::npos);

    // Without xdg-email at all the user hears that too.
    FakeProgram("other", "exit 0\n");
    // The box about exit code 3 is dropped, so that the one counted below is about the program
    // that could not be started.
    m_ui.boxes.clear();
    GuiTest::OnNextModal([](QDialog& dialog) {
        Find<QPlainTextEdit>(dialog, "problemDescription")->setPlainText("Blank check fails");
        Find<QPushButton>(dialog, "sendReport")->click();
        dialog.reject();
    });
    frame.RunCommand(ID_SETTINGS_LOGGING);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find("could not be started"), std::string::npos);
    // The user who mails the log by hand is told where it is.
    EXPECT_NE(m_ui.boxes[0].text.find("mail the event log yourself: it is " + EventLog().GetPath()),
              std::string::npos)
        << m_ui.boxes[0].text;
}

TEST_F(FileCommandsTest, SendOffersTheReportAndSpeaksOfTheReport) {
    CMainFrame frame;
    frame.show();
    CRprtDoc* report = frame.Documents().NewReportDocument();
    ASSERT_NE(report, nullptr);
    report->OpenForAppend();
    report->Append("00000010: 11 22\r\n", 1);
    report->CloseAppend();
    frame.UpdateCommands();
    const std::string args = m_folder + "send-args.txt";
    const struct {
        const char* exit; // null: no xdg-email at all
        const char* says; // null: nothing to say, the mail is ready
    } cases[] = {{"0", nullptr},
                 {"2", "The mail program was not given the report: "},
                 {"3", "The mail program was not given the report: xdg-email found no mail"},
                 {nullptr, "The mail was not sent: xdg-email could not be started. Install "
                           "xdg-utils, or mail the report yourself: it is "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit ? c.exit : "none");
        // Removes the arguments of the round before, so a send that did not start the program
        // can't pass on old ones.
        std::remove(args.c_str());
        if (c.exit)
            FakeProgram("xdg-email",
                        "printf '%s\\n' \"$@\" > '" + args + "'\nexit " + c.exit + "\n");
        else
            FakeProgram("other", "exit 0\n");
        m_ui.boxes.clear();
        frame.RunCommand(ID_FILE_SEND);
        // The attachment outlives the program (the mail program reads it in its own time): a
        // folder of its own for each send, under the state folder.
        std::string attachment;
        if (c.exit) {
            const std::string sent = ReadFileText(args);
            const std::string head = "--subject\n" + report->GetTitle() + "\n--attach\n";
            ASSERT_EQ(sent.rfind(head, 0), 0u) << sent;
            // What follows the head is the path of the attachment and the newline printf puts
            // after it; the - 1 takes that newline off.
            attachment = sent.substr(head.size(), sent.size() - head.size() - 1);
            EXPECT_EQ(attachment.rfind(GetStateFolder() + "sent/", 0), 0u) << attachment;
            EXPECT_EQ(std::filesystem::path(attachment).filename(), report->GetTitle() + ".txt");
            EXPECT_NE(ReadFileText(attachment).find("00000010: 11 22"), std::string::npos);
        }
        if (!c.says) {
            EXPECT_TRUE(m_ui.boxes.empty());
            continue;
        }
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        const std::string& text = m_ui.boxes[0].text;
        EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
        // The problem report goes out through xdg-email too and its messages speak of the event
        // log. Sending a report must not borrow those words.
        EXPECT_EQ(text.find("event log"), std::string::npos) << text;
        if (!c.exit) {
            // With no mail program to pass the file on, the message has to say where the copy of
            // the report lies.
            EXPECT_NE(text.find(GetStateFolder() + "sent/"), std::string::npos) << text;
        }
    }
    report->SetModifiedFlag(false);
}

TEST_F(FileCommandsTest, TheLoggingDialogSaysWhereTheLogIs) {
    CMainFrame frame;
    frame.show();
    const std::string inUse = EventLog().GetPath();
    ASSERT_FALSE(inUse.empty());
    QString said;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        said = Find<QLabel>(dialog, "logFile")->text();
        dialog.reject();
    });
    frame.RunCommand(ID_SETTINGS_LOGGING);
    // The label must name the log actually in use, which is why it is compared with the path from
    // EventLog and not with a fixed name.
    EXPECT_EQ(said.toStdString(), "The log file is " + inUse);
}

TEST_F(FileCommandsTest, AMissingCalculatorIsAMessageAConfiguredOneStarts) {
    CMainFrame frame;
    // The setting is a whole command line. The message must repeat it as written, arguments
    // included, and name the setting to change.
    WriteProfileString("Tools", "Calculator", "no-such-calculator --fast");
    frame.RunCommand(ID_TOOLS_CALCULATOR);
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0].rfind(
                  LoadString(IDS_APP_CANT_START_PROGRAM) + "no-such-calculator --fast", 0),
              0u);
    EXPECT_NE(m_ui.Errors()[0].find("\"Calculator\" in the \"Tools\" section"), std::string::npos);
    // Read before the second start, so the line has to be there even after a start that failed.
    EXPECT_NE(ReadFileText(EventLog().GetPath()).find("> Called up Calculator\r\n"),
              std::string::npos);
    // true is a standard command that does nothing and succeeds. The error count staying at 1
    // shows that this start brought no message.
    WriteProfileString("Tools", "Calculator", "true");
    frame.RunCommand(ID_TOOLS_CALCULATOR);
    EXPECT_EQ(m_ui.Errors().size(), 1u);
}

TEST_F(FileCommandsTest, TheEditorTakesTheFileOfTheActiveWindow) {
    std::vector<std::vector<std::string>> started;
    // Takes the place of really starting programs. Each call is kept as one list, the program
    // first and then its arguments, and true reports a successful start.
    ExternalPrograms::SetLauncher(
        [&](const std::string& program, const std::vector<std::string>& arguments) {
            started.push_back({program});
            started.back().insert(started.back().end(), arguments.begin(), arguments.end());
            return true;
        });
    CMainFrame frame;
    frame.show();
    frame.UpdateCommands();
    EXPECT_FALSE(frame.Action(ID_TOOLS_EDIT_CURRENT_FILE)->isEnabled());
    // The quoted part must reach the program as the single argument my options, without the
    // quotes. The file name below has a space for the same reason: it has to stay one argument.
    WriteProfileString("Tools", "Editor", "hexed --hex \"my options\"");
    const std::string file = HexFile("edit me.hex", {1, 2, 3});
    Open(frame, file);
    frame.UpdateCommands();
    EXPECT_TRUE(frame.Action(ID_TOOLS_EDIT_CURRENT_FILE)->isEnabled());
    frame.RunCommand(ID_TOOLS_EDIT_CURRENT_FILE);
    // The two commands use the same setting. Only the first adds the file of the active window, as
    // the last argument.
    frame.RunCommand(ID_TOOLS_OBJECT_EDITOR);
    // The launcher refers to started, a local of this test, so it must be taken out before the
    // test returns.
    ExternalPrograms::SetLauncher(nullptr);
    EXPECT_TRUE(m_ui.Errors().empty());
    EXPECT_EQ(started,
              (std::vector<std::vector<std::string>>{{"hexed", "--hex", "my options", file},
                                                     {"hexed", "--hex", "my options"}}));
    frame.Documents().CloseAllDocuments(false);
}

TEST_F(FileCommandsTest, AboutShowsTheProgrammerAndTheLink) {
    // Mode, family and model are set before the frame is built, so that it comes up as a demo of
    // that model. With no programmer connected, the box shows None for the USB serial number.
    Shell().connectionMode = CONNECTION_DEMO;
    Shell().family = FAMILY_HALCYON;
    Shell().model = MODEL_HALCYON20;
    CMainFrame frame;
    frame.show();
    GuiTest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(Find<QLabel>(dialog, "modelName")->text(), "Halcyon20");
        EXPECT_EQ(Find<QLabel>(dialog, "usbSerial")->text(), "None");
        dialog.accept();
    });
    frame.RunCommand(ID_APP_ABOUT);
}

} // namespace
