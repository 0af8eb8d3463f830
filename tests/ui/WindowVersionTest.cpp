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

#include <QLineEdit>
#include <QPushButton>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>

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

// The text of a PDF, as pdftotext reads it.
std::string PdfText(const std::string& pdf) {
    const std::string text = pdf + ".txt";
    const std::string command = "pdftotext -layout '" + pdf + "' '" + text + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadFileText(text);
}

// A PDF printer that, as it turns to the third page, lets another program write over the file
// where it stands: a cp that lands while the print is under way.
class CWritingPrinter : public QPrinter {
public:
    CWritingPrinter(const std::string& pdf, std::function<void()> write)
        : QPrinter(QPrinter::HighResolution), m_write(std::move(write)) {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(QString::fromStdString(pdf));
    }
    bool newPage() override {
        if (++m_pages == 2)
            m_write();
        return QPrinter::newPage();
    }

private:
    std::function<void()> m_write;
    int m_pages = 0;
};

// The address a message says a window could not be read whole from.
std::string AddressIn(const std::string& message) {
    std::smatch match;
    return std::regex_search(message, match, std::regex("from address ([0-9A-F]{8})"))
               ? match[1].str()
               : std::string();
}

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
    // Every road that names where it could not read names the first address it could not:
    // the one Prog names.
    std::string first;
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
        if (first.empty())
            first = AddressIn(errors[0]);
        if (const std::string at = AddressIn(errors[0]); !at.empty()) {
            EXPECT_EQ(at, first) << errors[0];
        }
        EXPECT_EQ(ReadFileText(path), other);
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_EQ(frame->Documents().ObjectDocuments().size(), 1u);
    }
    EXPECT_FALSE(first.empty()) << "Prog named no address";
    // Find over the pages: it stops at the first it cannot read, and names it.
    m_ui.boxes.clear();
    ViewOf(*frame).Model().ClearBlock();
    ViewOf(*frame).Model().GoTo(0, 0);
    GuiTest::OnNextModal([](QDialog& dialog) {
        if (auto* hex = dialog.findChild<QLineEdit*>("hex0"))
            QTest::keyClicks(hex, "77777777");
        if (auto* ok = dialog.findChild<QPushButton*>("okButton"))
            ok->click();
    });
    frame->RunCommand(ID_EDIT_FIND);
    ASSERT_EQ(m_ui.Errors().size(), 1u) << ::testing::PrintToString(m_ui.Errors());
    EXPECT_EQ(AddressIn(m_ui.Errors()[0]), first) << m_ui.Errors()[0];
    const std::vector<uint8_t>& chip = emulator.Chip(0).Data();
    EXPECT_TRUE(std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; }));
    // The edits are still the window's.
    EXPECT_EQ(buffer.GetByte(0), 0x11);
    document->SetModifiedFlag(false);
    frame->Documents().CloseAllDocuments(false);
}

// The same window printed, previewed and compared. A print to a PDF stops with one box and
// leaves the PDF that was at the name (and no other file); the preview says on its pages where it
// cannot show bytes; Compare Files refuses with one box and makes no report. An unedited window
// whose file another program rewrites while it prints stops at the first page it cannot take
// from its version, with one box: no listing with lines of another version or lines missing.
TEST_F(WindowVersion, APrintOrAComparisonTakesEveryPageOfOneVersionOrNone) {
    CMainFrame frame;
    frame.show();
    CObjDoc* document = OpenBig(frame);
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(document->GetObjFile().SetByte(0, 0x11, 1));
    document->SetModifiedFlag();
    WriteInPlace(path, other);
    m_ui.answers = {IDNO};
    EXPECT_TRUE(document->FollowFileOnDisk(CObjDoc::Follow::Ask));
    CObjView& view = ViewOf(frame);
    std::filesystem::remove_all(folder + "pdf");
    std::filesystem::create_directory(folder + "pdf");
    const std::string pdf = folder + "pdf/print.pdf";
    WriteFileText(pdf, "the old PDF");
    for (int twice = 0; twice < 2; ++twice) {
        m_ui.boxes.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        GuiTest::OnNextModal([](QDialog& dialog) { dialog.accept(); });
        view.OnFilePrint(printer);
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_EQ(m_ui.boxes.size(), 1u) << ::testing::PrintToString(errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(", so Print was not done: " + LoadString(IDS_VERSION_LOST)),
                  std::string::npos)
            << errors[0];
        EXPECT_EQ(ReadFileText(pdf), "the old PDF");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder + "pdf"))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"print.pdf"});
    }

    // A page of the preview, drawn into a PDF to be read: where the window could not read, it
    // says so, and draws no bytes of the other version.
    {
        m_ui.boxes.clear();
        const std::string preview = folder + "pdf/preview.pdf";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(preview));
        // The last page: its lines are of pages the window never read.
        const uint64_t page = view.PageCount(printer);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(static_cast<int>(page), static_cast<int>(page));
        EXPECT_GT(view.PrintDocument(printer, true), 0u);
        const std::string text = PdfText(preview);
        EXPECT_NE(text.find("cannot be shown"), std::string::npos) << text;
        EXPECT_TRUE(m_ui.boxes.empty()) << ::testing::PrintToString(m_ui.Errors());
    }

    // Compare Files with another window: one box, and no report is made.
    const std::string small = folder + "small.bin";
    WriteFileText(small, std::string(16, '\x5A'));
    ASSERT_NE(frame.Documents().OpenObjectFileAt(small), nullptr);
    for (int twice = 0; twice < 2; ++twice) {
        m_ui.boxes.clear();
        GuiTest::OnNextModal([](QDialog& dialog) { dialog.accept(); });
        Choose(frame, "Edit", ID_EDIT_COMPARE_FILES, twice ? Road::Keyboard : Road::Mouse);
        const std::vector<std::string> errors = m_ui.Errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find(", so Compare Files was not done: "), std::string::npos)
            << errors[0];
        EXPECT_TRUE(frame.Documents().ReportDocuments().empty());
    }
    document->SetModifiedFlag(false);
    frame.Documents().CloseAllDocuments(false);

    // A print under way while another program writes into the file of an unedited window.
    ASSERT_NE(OpenBig(frame), nullptr);
    m_ui.boxes.clear();
    const std::string during = folder + "pdf/during.pdf";
    CWritingPrinter printer(during, [&] { WriteInPlace(path, other); });
    const uint64_t printed = ViewOf(frame).PrintDocument(printer);
    EXPECT_EQ(printed, 0u) << "a print of two versions, or with lines missing, was finished";
    const std::vector<std::string> errors = m_ui.Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(", so Print was not done"), std::string::npos) << errors[0];
    frame.Documents().CloseAllDocuments(false);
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
