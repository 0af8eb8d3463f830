// A window holds one version of its file, whatever another program does to it in place (the
// same file rewritten, cut short or grown, as cp, build tools and linkers write) or at its name
// (a folder, a named pipe, a file the user may not read): pages it had not read are never taken
// from another version, no box is raised from inside a repaint, and what it cannot do is said
// once. Through the main window's real menus and windows, against the emulated Vireo.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "buffer/BufferStrings.h"
#include "buffer/FileIoStrings.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFile.h"
#include "controllers/VireoCtrl.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/FileUtil.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/support/DrawnText.h"
#include "tests/support/ScriptFrameTest.h"
#include "tests/ui/MenuDriving.h"
#include "ui/CommandId.h"
#include "view/ObjView.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using MenuDriving::Road;

constexpr uint32_t kBigSize = 0x100000; // a 27C080; a binary image's pages are read as shown

std::string BytesText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Another program writes into the file where it stands: cp over it, a cut, an append.
void WriteInPlace(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAll(fd, bytes.data(), bytes.size()));
    ::close(fd);
}

struct InPlaceChange {
    const char* name;
    void (*change)(const std::string& path, const std::string& other);
    uint32_t sizeAfter;
};

const InPlaceChange kInPlace[] = {
    {"rewritten (cp)", [](const std::string& p, const std::string& o) { WriteInPlace(p, o); },
     kBigSize},
    {"cut short", [](const std::string& p, const std::string&) { ::truncate(p.c_str(), 100000); },
     100000},
    {"grown",
     [](const std::string& p, const std::string& o) {
         const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
         ASSERT_GE(fd, 0);
         ASSERT_TRUE(WriteAll(fd, o.data(), 0x10000));
         ::close(fd);
     },
     kBigSize + 0x10000},
};

class WindowVersion : public ScriptFrameTest {
protected:
    void SetUp() override {
        ScriptFrameTest::SetUp();
        path = folder + "big.bin";
        mine = TestPattern(kBigSize, 0x106);
        other = BytesText(TestPattern(kBigSize, 0x107));
    }

    CObjDoc* OpenBig(CMainFrame& frame) {
        std::filesystem::remove_all(path);
        WriteFileText(path, BytesText(mine));
        CObjDoc* document = frame.Documents().OpenObjectFileAt(path);
        GuiTest::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; });
        return document;
    }

    static CObjView& ViewOf(CMainFrame& frame) {
        auto* child = qobject_cast<CChildFrameObj*>(frame.Workspace().activeSubWindow());
        EXPECT_NE(child, nullptr);
        return *child->GetView();
    }

    static void Choose(CMainFrame& frame, const QString& menu, int id, Road road) {
        frame.UpdateCommands();
        ASSERT_TRUE(MenuDriving::Choose(frame, menu, id, road)) << id;
        ASSERT_TRUE(
            GuiTest::WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    }

    // Data for the device went out since the mark: a download's header.
    static bool DataSentSince(const CProgrammerEmulator& emulator, size_t mark) {
        const auto& lines = emulator.Lines();
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(mark), lines.end(),
                           [](const std::string& line) { return line.rfind("FXP", 0) == 0; });
    }

    std::string path;
    std::vector<uint8_t> mine;
    std::string other;
};

// The view moves into pages it had not read after another program wrote into its file: no box
// comes from inside a repaint (the program would handle its events there), the window says once
// that it reads the file again, and then shows the file as it is now; nothing it showed of the
// pages it could not have was the other version's.
TEST_F(WindowVersion, TheViewMovesOverAFileWrittenInPlace) {
    CMainFrame frame;
    frame.show();
    for (const InPlaceChange& c : kInPlace) {
        SCOPED_TRACE(c.name);
        CObjDoc* document = OpenBig(frame);
        ASSERT_NE(document, nullptr);
        CObjView& view = ViewOf(frame);
        view.setFocus();
        view.viewport()->repaint();
        m_ui.boxes.clear();
        bool boxInPaint = false;
        m_ui.onBox = [&](const CRecordingUi::Box&) {
            boxInPaint = boxInPaint || view.viewport()->paintingActive();
        };
        c.change(path, other);
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        view.viewport()->repaint();
        QTest::keyClick(&view, Qt::Key_PageUp);
        view.viewport()->repaint();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        view.viewport()->repaint();
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return !m_ui.boxes.empty(); }));
        QApplication::processEvents();
        m_ui.onBox = nullptr;
        EXPECT_FALSE(boxInPaint) << "a box came from inside a repaint";
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, LoadString(IDS_FILE_CHANGED) + "\n\n" + path);
        // The window reads the file as it is now.
        CObjFile& buffer = document->GetObjFile();
        EXPECT_EQ(buffer.GetHighAddress(), c.sizeAfter - 1);
        const uint32_t probe = std::min<uint32_t>(c.sizeAfter, kBigSize) - 1;
        const uint8_t now = probe < 100000 || std::string(c.name) == "grown"
                                ? mine[probe]
                                : static_cast<uint8_t>(other[probe]);
        EXPECT_EQ(buffer.GetByte(probe), now);
        frame.Documents().CloseAllDocuments(false);
    }
    frame.close();
}

// An edited window whose file another program rewrote in place; the user keeps the edits. The
// pages the window had not read are gone with the old version: no road sends or writes bytes of
// two versions; each says so in one box (asked anything, the user says Yes) and leaves the chip
// blank and the files as they were.
TEST_F(WindowVersion, AnEditedWindowNeverGivesTwoVersions) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    frame->show();
    ASSERT_EQ(frame->Vireo().SetDeviceTypeByCode(0x1080), 1);
    CObjDoc* document = OpenBig(*frame);
    ASSERT_NE(document, nullptr);
    CObjFile& buffer = document->GetObjFile();
    ASSERT_TRUE(buffer.SetByte(0, 0x11, 1));
    ASSERT_TRUE(buffer.SetByte(1, 0x11, 1));
    document->SetModifiedFlag();
    WriteInPlace(path, other);
    // The window comes forward: the user keeps the edits.
    m_ui.answers = {IDNO};
    EXPECT_TRUE(document->FollowFileOnDisk(CObjDoc::Follow::Ask));
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].buttons, MsgButtons::YesNo);
    // Where the window had not read, it says why it cannot show the bytes; never the other
    // file's.
    auto* child = qobject_cast<CChildFrameObj*>(frame->Workspace().activeSubWindow());
    ASSERT_NE(child, nullptr);
    child->GetView()->Model().GoTo(0x80000, 0);
    child->GetView()->Redraw();
    const QString drawn = GuiTest::DrawnTexts(*child).join(' ');
    EXPECT_TRUE(drawn.contains(QString::fromStdString(LoadString(IDS_VERSION_LOST))))
        << drawn.toStdString();
    GuiTest::Screenshot(*child, "window-version-lost");
    const std::string copy = folder + "copy.bin";
    std::filesystem::remove(copy);
    struct Way {
        const char* name;
        QString menu;
        int id;
    };
    const Way kWays[] = {
        {"Prog", "Programmer", ID_PROG_PROGRAM},
        {"Verify", "Programmer", ID_PROG_VERIFY},
        {"Save", "File", ID_FILE_SAVE},
        {"Save As", "File", ID_FILE_SAVE_AS},
        {"Checksum Block", "Edit", ID_EDIT_CHECKSUM_BLOCK},
        {"Copy", "Edit", ID_EDIT_COPY},
        {"Block To New File", "Edit", ID_EDIT_BLOCK_TO_NEW_FILE},
        {"Prog again", "Programmer", ID_PROG_PROGRAM},
    };
    for (const Way& road : kWays) {
        SCOPED_TRACE(road.name);
        ViewOf(*frame).Model().DefineBlock(0, kBigSize - 1);
        m_ui.boxes.clear();
        m_ui.answers = {IDYES, IDYES, IDYES};
        m_ui.files = {copy};
        const size_t mark = emulator.Lines().size();
        Choose(*frame, road.menu, road.id, road.name[0] == 'S' ? Road::Keyboard : Road::Mouse);
        EXPECT_FALSE(DataSentSince(emulator, mark)) << "bytes of two versions went out";
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_EQ(m_ui.boxes.size(), 1u) << ::testing::PrintToString(errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(LoadString(IDS_VERSION_LOST)), std::string::npos) << errors[0];
        EXPECT_EQ(ReadFileText(path), other);
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(frame->Documents().ObjectDocuments().size(), 1u);
    }
    const std::vector<uint8_t>& chip = emulator.Chip(0).Data();
    EXPECT_TRUE(std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; }));
    // The edits are still the window's.
    EXPECT_EQ(buffer.GetByte(0), 0x11);
    document->SetModifiedFlag(false);
    frame->Documents().CloseAllDocuments(false);
}

// Another program puts at the window's name something the program cannot open, or removes the
// file. Each time the window comes forward afterwards, it is said once, with why; the window
// keeps its bytes (the report's file line says they are as read) and File > Exit then ends the
// program.
TEST_F(WindowVersion, ANameThatCannotBeReadIsSaidOnce) {
    struct Thing {
        const char* name;
        void (*put)(const std::string& path);
        int why;
    };
    std::vector<Thing> things = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, EISDIR},
        {"a named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, EINVAL},
        {"nothing (the file removed)", [](const std::string&) {}, ENOENT},
    };
    // The superuser may read any file: a file the user may not read is another user's case.
    if (::geteuid() != 0)
        things.push_back({"a file the user may not read",
                          [](const std::string& p) {
                              WriteFileText(p, "theirs");
                              ::chmod(p.c_str(), 0);
                          },
                          EACCES});
    for (const Thing& thing : things) {
        SCOPED_TRACE(thing.name);
        auto frame = std::make_unique<CMainFrame>();
        frame->show();
        CObjDoc* document = OpenBig(*frame);
        ASSERT_NE(document, nullptr);
        QMdiSubWindow* big = frame->Workspace().activeSubWindow();
        const std::string otherPath = folder + "other.bin";
        WriteFileText(otherPath, "other");
        ASSERT_NE(frame->Documents().OpenObjectFileAt(otherPath), nullptr);
        QMdiSubWindow* second = frame->Workspace().activeSubWindow();
        m_ui.boxes.clear();
        std::filesystem::remove(path);
        thing.put(path);
        for (int forward = 0; forward < 3; ++forward) {
            frame->Workspace().setActiveSubWindow(big);
            GuiTest::WaitUntil([&] { return !m_ui.boxes.empty(); }, 2000);
            QApplication::processEvents();
            frame->Workspace().setActiveSubWindow(second);
            QApplication::processEvents();
        }
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, Format(LoadString(IDS_NAME_UNREADABLE).c_str(), path.c_str(),
                                             FileErrorText(thing.why).c_str()));
        EXPECT_FALSE(document->FollowsItsName());
        EXPECT_EQ(document->GetObjFile().GetByte(kBigSize - 1), mine[kBigSize - 1]);
        EXPECT_EQ(COperationFrame::FileLine(*document),
                  path + " " + LoadString(IDS_UNFOLLOWED_MARK));
        Choose(*frame, "File", ID_APP_EXIT, Road::Keyboard);
        EXPECT_TRUE(GuiTest::WaitUntil([&] { return !frame->isVisible(); }));
        EXPECT_EQ(m_ui.boxes.size(), 1u);
        frame.reset();
        std::filesystem::remove_all(path);
    }
}

} // namespace
