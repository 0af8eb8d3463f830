// What leaves an object window is the file that bears its name now, whole: a file another
// program saved over (by a rename, as editors, objcopy and qelconv save; or in place) is read
// again before its bytes go to a device or its window is saved or edited, and a window whose
// pages cannot all be had sends nothing. Through the main window's real menus, against the
// emulated Vireo.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "buffer/BufferStrings.h"
#include "buffer/FileIoStrings.h"
#include "buffer/ObjDoc.h"
#include "controllers/ControllerMessages.h"
#include "controllers/VireoCtrl.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Folders.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/DrawnText.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "view/ObjView.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

using MenuDriving::Road;

constexpr uint32_t kSize = 0x10000; // a 27C512

// An Intel hex image of the 27C512's size, every byte the value.
std::string HexOf(uint8_t value) { return IntelImage(std::vector<uint8_t>(kSize, value), nullptr); }

class WindowFileOnDisk : public ScriptFrameTest {
protected:
    // Another program saves over the file by writing a new one beside it and renaming it over
    // the name; with an old modification time, as a copy that kept its time has.
    void SaveOver(const std::string& path, uint8_t value) {
        WriteFileText(path + ".new", HexOf(value));
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, (path + ".new").c_str(), old, 0);
        ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    }

    // Chooses the command from its menu and waits until no box or report is up.
    void Choose(CMainFrame& frame, const QString& menu, int id, Road road) {
        frame.UpdateCommands();
        ASSERT_TRUE(MenuDriving::Choose(frame, menu, id, road)) << id;
        GuiTest::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    }

    size_t BoxesSaying(const std::string& text) const {
        return static_cast<size_t>(
            std::count_if(m_ui.boxes.begin(), m_ui.boxes.end(), [&](const CRecordingUi::Box& box) {
                return box.text.find(text) != std::string::npos;
            }));
    }

    static bool Holds(const std::vector<uint8_t>& data, uint8_t value, size_t size) {
        return data.size() >= size &&
               std::all_of(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size),
                           [value](uint8_t b) { return b == value; });
    }

    // Clicks Enable Edit in the active object window, as a user does.
    static void EnableEdit(CMainFrame& frame) {
        QMdiSubWindow* window = frame.Workspace().activeSubWindow();
        ASSERT_NE(window, nullptr);
        auto* box = window->findChild<QCheckBox*>("enableEdit");
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isChecked());
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        GuiTest::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
    }

    // The data records of an Intel hex file hold the 27C512's size of the value.
    static bool FileHolds(const std::string& path, uint8_t value) {
        std::istringstream lines(ReadFileText(path));
        size_t count = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.size() < 11 || line[0] != ':' || line.compare(7, 2, "00") != 0)
                continue;
            const size_t n = std::stoul(line.substr(1, 2), nullptr, 16);
            for (size_t i = 0; i < n; ++i)
                if (std::stoul(line.substr(9 + 2 * i, 2), nullptr, 16) != value)
                    return false;
            count += n;
        }
        return count == kSize;
    }

    // A 1 MiB image opened in a window, Enable Edit on, the temporary folder (a disk of its
    // own, mounted by the caller) filled up, then two 64 KiB blocks changed: held in the
    // window, since no page file can take them. The window's document.
    CObjDoc* EditedWindowOverAFullDisk(CMainFrame& frame, CScopedSmallFileSystem& disk) {
        const std::vector<uint8_t> image = TestPattern(0x100000, 0x1080);
        const std::string path = folder + "big.bin";
        WriteFileText(path, std::string(image.begin(), image.end()));
        CObjDoc* document = frame.Documents().OpenObjectFileAt(path);
        if (!document)
            return nullptr;
        EnableEdit(frame);
        disk.Fill();
        CObjFile& buffer = document->GetObjFile();
        for (uint32_t at = 0; at < 0x20000; ++at)
            if (!buffer.SetByte(at, 0x5A, 1))
                return nullptr;
        document->SetModifiedFlag();
        return document;
    }

    // The private temporary folder, where the window's page files go.
    static std::string TempFolder() {
        std::string temp = GetTempFolder();
        temp.pop_back();
        return temp;
    }

    static uint8_t FirstByte(CMainFrame& frame) {
        CObjDoc* document = frame.Documents().ActiveObjectDocument();
        return document ? document->GetObjFile().GetByte(0) : 0;
    }
};

// Program and Verify from the main window, each after another program saved over the file: the
// window says it reads the file again, once, and the device gets (or is compared with) what the
// file holds now. Opening the name again reads it again without a box.
TEST_F(WindowFileOnDisk, TheDeviceGetsTheFileItsNameHoldsNow) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1512), 1);
    const std::string path = folder + "img.hex";
    WriteFileText(path, HexOf(0x41));
    ASSERT_NE(frame->Documents().OpenObjectFileAt(path), nullptr);
    ASSERT_EQ(FirstByte(*frame), 0x41);
    const std::string reloaded = LoadString(IDS_FILE_CHANGED) + "\n\n" + path;

    SaveOver(path, 0x42);
    Choose(*frame, "Programmer", ID_PROG_PROGRAM, Road::Mouse);
    EXPECT_EQ(BoxesSaying(reloaded), 1u);
    EXPECT_TRUE(Holds(emulator.Chip(0).Data(), 0x42, kSize)) << "the old file was programmed";
    EXPECT_TRUE(frame->Vireo().GetFrame().LastOperationPassed());
    EXPECT_EQ(FirstByte(*frame), 0x42);

    // The chip holds 0x42; the file now 0x43: the verify compares with 0x43 and fails.
    m_ui.boxes.clear();
    SaveOver(path, 0x43);
    Choose(*frame, "Programmer", ID_PROG_VERIFY, Road::Keyboard);
    EXPECT_EQ(BoxesSaying(reloaded), 1u);
    EXPECT_FALSE(frame->Vireo().GetFrame().LastOperationPassed());
    EXPECT_EQ(FirstByte(*frame), 0x43);

    // The same name handed over again shows what it holds now, without a box; chosen in File >
    // Open, the same (the window, back from the menu, may have said it already).
    m_ui.boxes.clear();
    SaveOver(path, 0x44);
    ASSERT_NE(frame->Documents().OpenDocumentFile(path), nullptr);
    EXPECT_EQ(FirstByte(*frame), 0x44);
    EXPECT_TRUE(m_ui.boxes.empty());
    SaveOver(path, 0x45);
    m_ui.files = {path};
    Choose(*frame, "File", ID_FILE_OPEN, Road::Mouse);
    EXPECT_EQ(frame->Documents().ObjectDocuments().size(), 1u);
    EXPECT_EQ(FirstByte(*frame), 0x45);
    EXPECT_LE(m_ui.boxes.size(), 1u);
    frame->Documents().CloseAllDocuments(false);
}

// Enable Edit and Save never put the old bytes back over what another program saved: edited
// after the other program's save, the window reads the new file first; saved over it, the
// user is asked, No keeps the other program's file, Yes keeps it as the backup.
TEST_F(WindowFileOnDisk, EditAndSaveNeverPutTheOldBytesBackUnasked) {
    CMainFrame frame;
    frame.show();
    const std::string path = folder + "edit.hex";
    const std::string backup = folder + "edit.BAK";

    // Saved over, then edited: the window follows the file before it is edited.
    WriteFileText(path, HexOf(0x41));
    ASSERT_NE(frame.Documents().OpenObjectFileAt(path), nullptr);
    SaveOver(path, 0x42);
    EnableEdit(frame);
    EXPECT_EQ(BoxesSaying(LoadString(IDS_FILE_CHANGED)), 1u);
    EXPECT_EQ(FirstByte(frame), 0x42);
    EXPECT_EQ(frame.Documents().ActiveObjectDocument()->GetObjFile().GetEditFlag(), 1);
    m_ui.boxes.clear();
    Choose(frame, "File", ID_FILE_SAVE, Road::Keyboard);
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_TRUE(FileHolds(path, 0x42));

    // Edited, then saved over, then saved: asked, twice.
    SaveOver(path, 0x43);
    std::filesystem::remove(backup);
    const std::string question = Format(LoadString(IDS_SAVE_OVER_CHANGED).c_str(), path.c_str());
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        m_ui.boxes.clear();
        m_ui.answers = {answer};
        Choose(frame, "File", ID_FILE_SAVE, answer == IDNO ? Road::Mouse : Road::Keyboard);
        EXPECT_EQ(BoxesSaying(question), 1u);
        EXPECT_TRUE(FileHolds(path, answer == IDYES ? 0x42 : 0x43));
        EXPECT_EQ(std::filesystem::exists(backup), answer == IDYES);
    }
    EXPECT_TRUE(FileHolds(backup, 0x43));
    frame.Documents().CloseAllDocuments(false);
}

// The window's own commands take its file as it is now too: after another program saved over
// it, the first of them (Select All) says so once and reads it again, and Block To New File
// copies what the file holds now.
TEST_F(WindowFileOnDisk, TheWindowsCommandsTakeTheFileAsItIsNow) {
    CMainFrame frame;
    frame.show();
    const std::string path = folder + "block.hex";
    WriteFileText(path, HexOf(0x41));
    CObjDoc* document = frame.Documents().OpenObjectFileAt(path);
    ASSERT_NE(document, nullptr);
    SaveOver(path, 0x42);
    // Read again, the window forgets the block it had: Select All again.
    Choose(frame, "Edit", ID_EDIT_SELECT_ALL, Road::Keyboard);
    Choose(frame, "Edit", ID_EDIT_SELECT_ALL, Road::Mouse);
    Choose(frame, "Edit", ID_EDIT_BLOCK_TO_NEW_FILE, Road::Mouse);
    EXPECT_EQ(BoxesSaying(LoadString(IDS_FILE_CHANGED)), 1u);
    ASSERT_EQ(frame.Documents().ObjectDocuments().size(), 2u);
    CObjDoc& copy = *frame.Documents().ObjectDocuments().back();
    EXPECT_EQ(copy.GetObjFile().GetByte(0), 0x42);
    EXPECT_EQ(copy.GetObjFile().GetByte(kSize - 1), 0x42);
    copy.SetModifiedFlag(false);
    frame.Documents().CloseAllDocuments(false);
}

// An edited 1 MiB window whose temporary folder is full (a disk of its own, where the test may
// mount one): its edited pages cannot leave memory, so the rest cannot be brought in. Program
// and Append each say so in one box and send the device nothing; twice, by mouse and keyboard.
TEST_F(WindowFileOnDisk, AWindowWhosePagesCannotBeHadSendsNothing) {
    CScopedSmallFileSystem disk(TempFolder(), 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1080), 1);
    CObjDoc* document = EditedWindowOverAFullDisk(*frame, disk);
    ASSERT_NE(document, nullptr);
    CObjFile& buffer = document->GetObjFile();
    CScriptedDialogs dialogs;
    dialogs.onAppend = [](CAppendSpecDlg& dialog) { return dialog.OnOK() ? IDOK : IDCANCEL; };
    const size_t mark = emulator.Lines().size();
    for (const auto& [id, road] :
         {std::pair{ID_PROG_PROGRAM, Road::Mouse}, std::pair{ID_PROG_APPEND, Road::Keyboard},
          std::pair{ID_PROG_PROGRAM, Road::Keyboard}}) {
        SCOPED_TRACE(id);
        m_ui.boxes.clear();
        Choose(*frame, "Programmer", id, road);
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("big.bin could not be read whole from address 00020000, so "
                                 "nothing was sent to the device"),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(errors[0].find(std::strerror(ENOSPC)), std::string::npos) << errors[0];
    }
    const std::vector<uint8_t>& chip = emulator.Chip(0).Data();
    EXPECT_TRUE(std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; }))
        << "the device was touched";
    const auto& lines = emulator.Lines();
    EXPECT_TRUE(std::none_of(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(),
                             [](const std::string& line) { return line.rfind("FXP", 0) == 0; }));
    // The changes stay in the window, to be saved once there is room.
    EXPECT_EQ(buffer.GetByte(0x1FFFF), 0x5A);
    disk.Free();
    document->SetModifiedFlag(false);
    frame->Documents().CloseAllDocuments(false);
}

// The same window moved over the pages it cannot bring in: no box each time it paints; the
// window says where its bytes would be why it cannot show them (not that the file holds nothing).
TEST_F(WindowFileOnDisk, AWindowSaysWhereItCannotShowItsPages) {
    CScopedSmallFileSystem disk(TempFolder(), 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    CMainFrame frame;
    frame.show();
    CObjDoc* document = EditedWindowOverAFullDisk(frame, disk);
    ASSERT_NE(document, nullptr);
    m_ui.boxes.clear();
    auto* child = qobject_cast<CChildFrameObj*>(frame.Workspace().activeSubWindow());
    ASSERT_NE(child, nullptr);
    CObjView& view = *child->GetView();
    for (const uint32_t at : {0x30000u, 0x50000u}) {
        view.Model().GoTo(at, 0);
        view.Redraw();
        const QString drawn = GuiTest::DrawnTexts(*child).join(' ');
        EXPECT_TRUE(drawn.contains("cannot be shown")) << drawn.toStdString();
        EXPECT_TRUE(drawn.contains(std::strerror(ENOSPC))) << drawn.toStdString();
        EXPECT_FALSE(drawn.contains("nothing to display")) << drawn.toStdString();
    }
    GuiTest::Screenshot(*child, "window-pages-cannot-be-shown");
    EXPECT_TRUE(m_ui.boxes.empty()) << m_ui.boxes.size();
    // Fill Block over them says once where it stopped; the window's repaints under its box
    // add none of their own.
    view.Model().DefineBlock(0x20000, 0x2FFFF);
    GuiTest::OnNextModal([](QDialog& dialog) {
        auto* value = dialog.findChild<QLineEdit*>("valueEdit");
        ASSERT_NE(value, nullptr);
        value->selectAll();
        QTest::keyClicks(value, "A5");
        dialog.findChild<QPushButton*>("okButton")->click();
    });
    Choose(frame, "Edit", ID_EDIT_FILL_BLOCK, Road::Keyboard);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text.rfind("Fill Block stopped at address 00020000", 0), 0u)
        << m_ui.boxes[0].text;
    document->SetModifiedFlag(false);
    frame.Documents().CloseAllDocuments(false);
}

} // namespace
