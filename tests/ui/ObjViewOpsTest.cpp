// The Edit menu's clipboard, patch, block, find and go-to commands and the compare and merge of
// two windows, run from the main window offscreen through their dialogs as a user runs them;
// results checked against independent tools (cmp, srec_cat). With QEL_SCREENSHOT_DIR set, each
// dialog is saved there to be looked at.

#include "app/ChildFrameObj.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "app/RprtDoc.h"
#include "app/ViewCommands.h"
#include "buffer/ObjDoc.h"
#include "platform/ShellState.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/StoppingProgress.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"
#include "ui/CommandTable.h"
#include "view/ObjView.h"
#include "view/ObjViewCommands.h"
#include "view/ui/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <sstream>
#include <sys/stat.h>

using GuiTest::Find;

namespace {

using namespace std::string_literals;

// Each test drives the real main window: it opens files written to a test folder, runs commands by
// ID or through the menu, works the modal dialogs, then reads the bytes back from the buffer.
// SetUp builds the window and TearDown takes it apart, so tests share no documents. The helpers
// View, Buffer, Bytes and Block act on whichever object window is current, so opening another
// file, or a command that opens a window, redirects them. Message boxes, beeps and file choices
// are recorded in m_ui, which also supplies the answers a test has queued.
class ObjViewOps : public ::testing::Test {
protected:
    // The shell state is set before the main window is constructed, so the window starts offline
    // from the first. The wait for activation matters to tests that check keyboard focus or send
    // key presses. If it fails, the fatal assertion keeps the test body from running, while
    // TearDown still does and finds a window to close.
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_OFFLINE;
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
        m_folder = MakeTestFolder("files");
    }
    // The order runs from the inside out: documents first, then the window that holds them, and
    // the shared shell state last, once no window is left that could use it.
    void TearDown() override {
        m_frame->Documents().CloseAllDocuments(false);
        m_frame->close();
        m_frame.reset();
        Shell() = CShellState{};
    }

    // Opens a file of these bytes as the active object window.
    CObjView& Open(const std::string& name, const std::string& bytes, int width = WIDTH_BYTE) {
        // The name is appended directly to m_folder, here and wherever a test builds a path, so
        // the folder string has to end with its separator.
        const std::string path = m_folder + name;
        WriteFileText(path, bytes);
        QMdiSubWindow* window = m_frame->Documents().OpenDocumentFile(path);
        EXPECT_NE(window, nullptr);
        m_frame->Workspace().setActiveSubWindow(window);
        auto* frame = qobject_cast<CChildFrameObj*>(window);
        // The width is set after loading, so it changes how the bytes are grouped into elements
        // and not how the file is read. The returned view belongs to the window and must not be
        // used once that window is closed.
        frame->GetDocument().GetObjFile().SetDataWidth(width);
        return *frame->GetView();
    }
    // The current subwindow must be an object window; with a report in front the cast gives null.
    // currentSubWindow keeps its answer while a dialog or another top-level window is active,
    // which activeSubWindow does not.
    CObjView& View() {
        return *qobject_cast<CChildFrameObj*>(m_frame->Workspace().currentSubWindow())->GetView();
    }
    CObjFile& Buffer() { return View().GetDocument().GetObjFile(); }
    // Clicks the window's own edit control, as the commands that change bytes stay disabled in a
    // freshly opened window. Tests that call SetByte on the buffer directly do not depend on it.
    void EnableEdit() {
        qobject_cast<CChildFrameObj*>(m_frame->Workspace().currentSubWindow())
            ->EnableEdit()
            ->click();
    }
    bool Enabled(int id) {
        // The enabled state is refreshed by this call, so reading the action without it could
        // return the state from before the last change of block, caret or clipboard.
        m_frame->UpdateCommands();
        return m_frame->Action(id)->isEnabled();
    }
    // Runs a command whose dialog the action works and closes.
    void RunWithDialog(int id, std::function<void(QDialog&)> action) {
        bool ran = false;
        // The hook has to be in place before the command runs, because a modal dialog keeps
        // RunCommand from returning until it is closed. For the same reason the action must close
        // the dialog itself, and capturing locals by reference works: they are still alive while
        // the dialog is up.
        GuiTest::OnNextModal([&](QDialog& dialog) {
            // Lets pending show and focus events arrive first, so that the action sees the dialog
            // as the user would, with its initial focus set.
            QApplication::processEvents();
            action(dialog);
            ran = true;
        });
        m_frame->RunCommand(id);
        // Without this check a command that opened no dialog would skip the action, and the
        // expectations inside it, unnoticed.
        EXPECT_TRUE(ran);
    }
    // Addresses and count are in bytes whatever the data width, so a word or dword result is read
    // back in file order.
    std::vector<uint8_t> Bytes(uint32_t from, uint32_t n) {
        std::vector<uint8_t> bytes;
        for (uint32_t a = from; a < from + n; ++a)
            bytes.push_back(Buffer().GetByte(a));
        return bytes;
    }
    // The second argument is the byte address of the last element, not of its last byte: with
    // dwords, Block(4, 8) covers bytes 4 to 11. With bytes the two are the same.
    void Block(uint32_t start, uint32_t lastElement) {
        View().Model().SetBlock(start, lastElement);
        View().Redraw();
    }
    static void Click(QDialog& dialog, const char* name) {
        if (auto* button = Find<QAbstractButton>(dialog, name))
            button->click();
    }
    // A click on a row of a list, as the user gives it.
    // A click on a row of a multiple-selection list: it toggles the row.
    static void ClickRow(QAbstractItemView* list, int row) {
        const QModelIndex index = list->model()->index(row, 0);
        // The present state picks the opposite command for this one row. Select and Deselect leave
        // the other rows alone, unlike ClearAndSelect, so successive calls build up a selection in
        // the order of the calls.
        const bool selected = list->selectionModel()->isRowSelected(row, QModelIndex());
        list->selectionModel()->select(
            index, (selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) |
                       QItemSelectionModel::Rows);
    }
    static bool RowSelected(QAbstractItemView* list, int row) {
        return list->selectionModel()->isRowSelected(row, QModelIndex());
    }

    CRecordingUi m_ui;
    std::unique_ptr<CMainFrame> m_frame;
    std::string m_folder;
};

// ---- Clipboard ---------------------------------------------------------------------------------

TEST_F(ObjViewOps, CopyPutsTheBlockOnTheClipboardAndThePastesTakeItBack) {
    // The file is 3 + 0x1D = 0x20 bytes long, so its highest address is 0x1F; the paste at 0x1E
    // below relies on that.
    Open("clip.bin", "\x12\x34\x56"s + std::string(0x1D, '\0'));
    EXPECT_FALSE(Enabled(ID_EDIT_COPY));
    Block(0, 2);
    ASSERT_TRUE(Enabled(ID_EDIT_COPY));
    m_frame->RunCommand(ID_EDIT_COPY);
    // The private data is a 32-bit count, low byte first, followed by the bytes: 03 00 00 00, then
    // 12 34 56. The expected array is built with its length of 7, since the zeros in the count
    // would end a plain C string.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The private data under its MIME type and under the format's own name alike.
    for (const char* name : {"application/x-kvxdata", "KvxData"})
        EXPECT_EQ(mime->data(name), QByteArray("\x03\x00\x00\x00\x12\x34\x56", 7)) << name;
    EXPECT_EQ(mime->text(), "12 34 56 ");

    // The pastes need edit mode; Paste and Paste Special want no block, Pattern Paste one.
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    // The block from the copy is still defined here, which is why Pattern Paste becomes available
    // and Paste does not.
    EnableEdit();
    EXPECT_TRUE(Enabled(ID_EDIT_PATTERN_PASTE));
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
    // The pastes write at the caret, so it is moved clear of the copied bytes. The fourth byte
    // read back shows that the paste ended after three.
    View().Model().SetCaret({0x10, 0, 0});
    View().Model().ClearBlock();
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    m_frame->RunCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Bytes(0x10, 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x00}));
    // At two bytes before the end it would run past the highest address.
    View().Model().SetCaret({0x1E, 0, 0});
    // Three bytes from 0x1E would need address 0x20. The paste is refused as a whole: the two
    // bytes that would have fitted stay zero too.
    m_frame->RunCommand(ID_EDIT_PASTE);
    EXPECT_EQ(m_ui.Errors().back().rfind("Can't do this paste", 0), 0u);
    EXPECT_EQ(Bytes(0x1E, 2), (std::vector<uint8_t>{0, 0}));

    View().Model().SetCaret({0x14, 0, 0});
    RunWithDialog(ID_EDIT_PASTE_SPECIAL, [&](QDialog& dialog) {
        EXPECT_TRUE(Find<QRadioButton>(dialog, "skip1Radio")->isChecked());
        GuiTest::Screenshot(dialog, "paste-special");
        // Skipping three addresses after each byte gives a stride of four, so the three bytes land
        // on 0x14, 0x18 and 0x1C and the addresses between them keep their zeros.
        Click(dialog, "skip3Radio");
        Click(dialog, "okButton");
    });
    EXPECT_EQ(Bytes(0x14, 9), (std::vector<uint8_t>{0x12, 0, 0, 0, 0x34, 0, 0, 0, 0x56}));

    // The three clipboard bytes repeat to fill five addresses and the last repeat is cut off: 12
    // 34 56 12 34. Reading from 0x03 to 0x09 takes in one byte on either side of the block, which
    // must be untouched.
    Block(0x04, 0x08);
    m_frame->RunCommand(ID_EDIT_PATTERN_PASTE);
    EXPECT_EQ(Bytes(0x03, 7), (std::vector<uint8_t>{0, 0x12, 0x34, 0x56, 0x12, 0x34, 0}));
    // A single undo takes back the whole pattern paste, not one repeat of it.
    m_frame->RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(0x04, 5), std::vector<uint8_t>(5, 0));
}

// The count in the private format comes from outside, so it is held against the number of bytes
// that follow it. A count larger than the data makes the data unpastable, while surplus bytes
// after the counted ones are ignored.
TEST_F(ObjViewOps, ClipboardDataOfAnotherProgramIsCheckedBeforeItIsPasted) {
    Open("other.bin", std::string(0x20, '\0'));
    EnableEdit();
    struct Case {
        const char* name;
        const char* format; // the name the other program puts its data under
        QByteArray data;
        bool pasted;
    };
    const Case cases[] = {
        {"a count past its data", "application/x-kvxdata",
         QByteArray("\x10\x00\x00\x00\xAA\xBB", 6), false},
        {"too short for a count", "application/x-kvxdata", QByteArray("\x01\x00", 2), false},
        {"room to spare", "application/x-kvxdata", QByteArray("\x02\x00\x00\x00\xAA\xBB\xCC", 7),
         true},
        {"the format's own name", "KvxData", QByteArray("\x02\x00\x00\x00\xAA\xBB", 6), true},
        {"the format's own name, a count past its data", "KvxData",
         QByteArray("\x09\x00\x00\x00\xAA\xBB", 6), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroes the target so that bytes pasted by an earlier case cannot satisfy a later one.
        // The caret is not moved between cases: each paste is expected at address 0.
        for (uint32_t a = 0; a < 3; ++a)
            EXPECT_TRUE(Buffer().SetByte(a, 0, 1));
        auto* mime = new QMimeData;
        // The clipboard takes ownership of the object in setMimeData, so the test does not delete
        // it.
        mime->setData(c.format, c.data);
        QGuiApplication::clipboard()->setMimeData(mime);
        m_ui.boxes.clear();
        // What cannot be pasted leaves Paste disabled.
        EXPECT_EQ(Enabled(ID_EDIT_PASTE), c.pasted);
        // Run even where the command is disabled: then it must change nothing and raise no box. In
        // the case with room to spare the count is 2, so AA BB is written and CC is not, leaving
        // the third byte zero.
        m_frame->RunCommand(ID_EDIT_PASTE);
        EXPECT_TRUE(m_ui.boxes.empty());
        if (c.pasted)
            EXPECT_EQ(Bytes(0, 3), (std::vector<uint8_t>{0xAA, 0xBB, 0x00}));
        else
            EXPECT_EQ(Buffer().GetByte(0), 0);
    }
}

TEST_F(ObjViewOps, PasteTakesHexadecimalTextAndIsOffWhenNothingCanBePasted) {
    // Addresses 0 to 0x1F get the recognisable values C0 to DF to copy from, while the pastes go
    // to 0x40 and beyond, so source and target do not overlap.
    Open("text.bin", std::string(0x60, '\0'));
    for (uint32_t a = 0; a < 0x20; ++a)
        EXPECT_TRUE(Buffer().SetByte(a, static_cast<uint8_t>(0xC0 + a), 1));
    EnableEdit();
    // The text Qel itself writes, alone on the clipboard as after a trip through an editor:
    // 0x14 bytes from 0x0C, its lines ending after 0x0F and 0x1F.
    Block(0x0C, 0x1F);
    ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "Edit", "Copy Block"));
    // Keeping just the text matters: the copy also put the private format on the clipboard.
    // Setting the text again later replaces the whole clipboard content, so the paste has nothing
    // but the text to read.
    const QString qelText = QGuiApplication::clipboard()->text();
    ASSERT_EQ(qelText.count('\n'), 2);
    std::vector<uint8_t> copied;
    for (uint32_t a = 0x0C; a <= 0x1F; ++a)
        copied.push_back(static_cast<uint8_t>(0xC0 + a));

    struct Case {
        const char* name;
        QString text;
        // An empty vector marks text that must be refused; the loop derives the expected state of
        // the commands from it.
        std::vector<uint8_t> bytes; // none: not pastable
    };
    // The accepted forms are digit pairs, with or without blanks between them, and items prefixed
    // with 0x. A prefixed item may have a single digit, so 0x5 gives 05, but not more than two, so
    // 0x1234 is refused. Without a prefix an odd number of digits is refused, as in ABC. One bad
    // character spoils the whole text: \"12 3G\" does not paste its 12.
    const Case cases[] = {
        {"Qel's own text", qelText, copied},
        {"bytes with blanks", "DE AD BE EF", {0xDE, 0xAD, 0xBE, 0xEF}},
        {"digits run together, lower case", "deadbeef", {0xDE, 0xAD, 0xBE, 0xEF}},
        {"C array items", "0xDE, 0xAD,0xbe , 0x5", {0xDE, 0xAD, 0xBE, 0x05}},
        {"lines and tabs", "\tDE\r\nAD\r\n", {0xDE, 0xAD}},
        {"words", "hello world", {}},
        {"an odd digit", "ABC", {}},
        {"nothing but blanks", "  \r\n ", {}},
        {"a letter past F", "12 3G", {}},
        {"a prefixed word", "0x1234", {}},
        {"another separator", "12-34", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t a = 0x40; a < 0x60; ++a)
            EXPECT_TRUE(Buffer().SetByte(a, 0, 1));
        QGuiApplication::clipboard()->setText(c.text);
        // Paste wants no block, and the previous case left one behind for its Pattern Paste check.
        View().Model().ClearBlock();
        View().Model().SetCaret({0x40, 0, 0});
        m_ui.boxes.clear();
        const bool pastable = !c.bytes.empty();
        EXPECT_EQ(GuiTest::ChooseMenuItem(*m_frame, "Edit", "Paste"), pastable);
        EXPECT_EQ(Enabled(ID_EDIT_PASTE_SPECIAL), pastable);
        EXPECT_TRUE(m_ui.boxes.empty());
        // After a refused text four zeros are expected, showing that nothing was written at the
        // caret.
        const std::vector<uint8_t> expected = pastable ? c.bytes : std::vector<uint8_t>(4, 0);
        EXPECT_EQ(Bytes(0x40, static_cast<uint32_t>(expected.size())), expected);
        // Pattern Paste needs a block, so it is defined once the other two commands have been
        // checked. Just the enabled state is looked at; the command is not run here.
        Block(0x50, 0x57);
        EXPECT_EQ(Enabled(ID_EDIT_PATTERN_PASTE), pastable);
    }
    QGuiApplication::clipboard()->clear();
    View().Model().ClearBlock();
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
}

// ---- Patches -----------------------------------------------------------------------------------

TEST_F(ObjViewOps, APatchFileIsAppliedAndUndoneAsOne) {
    Open("rom.bin", std::string(0x200, '\xFF'));
    EXPECT_FALSE(Enabled(ID_EDIT_PATCH));
    EnableEdit();
    ASSERT_TRUE(Enabled(ID_EDIT_PATCH));
    const std::string patch = m_folder + "fix.ips";
    // An IPS record has a 3-byte offset and a 2-byte size, high byte first. The first writes 11 22
    // at 0x100. The second has size 0, which marks a run: its length 0x0010 and the value 5A
    // follow, filling 0x180 to 0x18F. \"EOF\" is a separate literal because its E would otherwise
    // be read as another digit of the escape \\x5A.
    WriteFileText(patch, "PATCH\x00\x01\x00\x00\x02\x11\x22"s +
                             "\x00\x01\x80\x00\x00\x00\x10\x5A"s + "EOF"s);
    // Queues the path that the file dialog will return, so no real file dialog has to be worked.
    m_ui.files = {patch};
    m_frame->RunCommand(ID_EDIT_PATCH);
    ASSERT_EQ(m_ui.fileChoices.size(), 1u);
    EXPECT_EQ(m_ui.fileChoices[0].title, "Open Patch File to Use");
    EXPECT_EQ(m_ui.fileChoices[0].filter, "Patch Files (*.ips)|*.ips|All Files (*.*)|*.*||");
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "File has been patched.");
    EXPECT_EQ(Bytes(0x100, 2), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(Bytes(0x180, 0x10), std::vector<uint8_t>(0x10, 0x5A));
    // Both records go back in one step; the range read covers the two of them and the bytes
    // between.
    m_frame->RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(0x100, 0x100), std::vector<uint8_t>(0x100, 0xFF));

    // A wrong magic changes nothing; a missing file, a folder and a FIFO cannot be opened (the
    // FIFO without waiting for a writer), and the box says why.
    const std::string wrong = m_folder + "wrong.ips";
    // Apart from the magic the record is well formed and would write 00 at 0x100, so the FF found
    // there at the end shows that it was not applied.
    WriteFileText(wrong, "PATCX\x00\x01\x00\x00\x01\x00"s);
    const std::string dir = m_folder + "dir.ips";
    const std::string fifo = m_folder + "fifo.ips";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    // Opening a FIFO for reading normally blocks until something opens it for writing. As nothing
    // does here, an open that waited would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The paths are taken in order, one for each run of the command. The empty one stands for a
    // cancelled dialog, which is why five runs leave four errors.
    m_ui.files = {wrong, m_folder + "missing.ips", dir, fifo, ""};
    for (int i = 0; i < 5; ++i)
        m_frame->RunCommand(ID_EDIT_PATCH); // the last cancelled
    EXPECT_EQ(m_ui.Errors(),
              (std::vector<std::string>{"Invalid Patch file format in " + wrong,
                                        "Can't open file: " + m_folder +
                                            "missing.ips (No such file or directory)",
                                        "Can't open file: " + dir + " (Is a folder)",
                                        "Can't open file: " + fifo + " (Not a regular file)"}));
    EXPECT_EQ(Buffer().GetByte(0x100), 0xFF);
}

TEST_F(ObjViewOps, APatchStoppedPartWaySaysHowFarItCame) {
    Open("big.bin", std::string(0x40000, '\xFF'));
    EnableEdit();
    // Two run records of 0xFFFF bytes each: more than the undo ring holds, so the user is
    // asked first, and long enough for the progress to be asked once.
    std::string runs = "PATCH"s;
    // The offsets contain zero bytes, so each string is built with an explicit length of 3. The
    // records cover 0 to 0xFFFE and 0x10000 to 0x1FFFE, which leaves 0xFFFF between them
    // unwritten.
    for (const char* offset : {"\x00\x00\x00", "\x01\x00\x00"})
        runs += std::string(offset, 3) + "\x00\x00\xFF\xFF\x5A"s;
    const std::string patch = m_folder + "runs.ips";
    WriteFileText(patch, runs + "EOF");
    // The user goes on without undo, then stops the patch at the first chance.
    CStoppingProgress stop(0);
    View().Model().SetProgress(&stop);
    m_ui.answers = {IDYES};
    m_ui.files = {patch};
    m_frame->RunCommand(ID_EDIT_PATCH);
    // The progress object is local to the test while the model lives on until TearDown, so the
    // pointer is taken back before the object goes.
    View().Model().SetProgress(nullptr);
    EXPECT_EQ(stop.titles, std::vector<std::string>{"Patch"});
    // The first box is the question about going on without undo, the second the report. The stop
    // came after 65536 bytes: 65535 from the first record and one from the second, out of 2 *
    // 65535 = 131070.
    ASSERT_EQ(m_ui.boxes.size(), 2u);
    EXPECT_EQ(m_ui.boxes[1].text,
              "Patch stopped: 65536 of its 131070 bytes were written; the rest of the patch was "
              "not applied.");
    // The whole first record and the first byte of the second; between them a byte no record
    // writes, after them the file as it was.
    EXPECT_EQ(Bytes(0xFFFE, 4), (std::vector<uint8_t>{0x5A, 0xFF, 0x5A, 0xFF}));
}

// ---- Block commands ----------------------------------------------------------------------------

TEST_F(ObjViewOps, FillTakesAValueOfTheElementWidthAndUndoes) {
    Open("fill.bin", std::string(0x10, '\0'), WIDTH_DWORD);
    // Two dwords, at 4 and at 8, so bytes 4 to 11 are filled. The dwords on either side must keep
    // their zeros.
    Block(4, 8);
    EXPECT_FALSE(Enabled(ID_EDIT_FILL_BLOCK));
    EnableEdit();
    ASSERT_TRUE(Enabled(ID_EDIT_FILL_BLOCK));
    RunWithDialog(ID_EDIT_FILL_BLOCK, [&](QDialog& dialog) {
        auto* value = Find<QLineEdit>(dialog, "valueEdit");
        EXPECT_EQ(value->text(), "00000000");
        EXPECT_EQ(Find<QLabel>(dialog, "hint")->text(), "8 hex chars");
        // The field starts with eight zeros and takes no more than eight digits, so they have to
        // be selected for the typing to replace them.
        value->selectAll();
        QTest::keyClicks(value, "12345678");
        EXPECT_EQ(value->text(), "12345678");
        QTest::keyClicks(value, "9"); // a ninth digit is refused
        EXPECT_EQ(value->text(), "12345678");
        GuiTest::Screenshot(dialog, "fill-block");
        Click(dialog, "okButton");
    });
    // The one beep comes from the refused ninth digit. The value is stored with its high byte
    // first, 12 34 56 78, once for each of the two elements.
    EXPECT_EQ(m_ui.beeps.size(), 1u);
    EXPECT_EQ(Bytes(0, 0x10), (std::vector<uint8_t>{0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78, 0x12, 0x34,
                                                    0x56, 0x78, 0, 0, 0, 0}));
    m_frame->RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(0, 0x10), std::vector<uint8_t>(0x10, 0));
    // Cancel writes nothing.
    Block(0, 0);
    RunWithDialog(ID_EDIT_FILL_BLOCK, [&](QDialog& dialog) { Click(dialog, "cancelButton"); });
    EXPECT_EQ(Buffer().GetByte(0), 0);
}

TEST_F(ObjViewOps, ABlockCommandStoppedPartWaySaysWhatItLeftBehind) {
    // 0x30000 bytes, more than the undo ring holds: the user goes on without undo. The progress
    // is asked at 0x10000 and 0x20000, and the user stops it at the second.
    struct Case {
        const char* item; // in the Edit menu
        // Runs before the command to prepare what it needs, here the clipboard. Both function
        // fields may be empty, and the loop tests them before use.
        std::function<void()> before;
        std::function<void(QDialog&)> dialog;
        const char* text;
    };
    const Case cases[] = {
        {"Fill Block With...",
         {},
         [](QDialog& dialog) {
             auto* value = Find<QLineEdit>(dialog, "valueEdit");
             value->selectAll();
             QTest::keyClicks(value, "5A");
             Click(dialog, "okButton");
         },
         "Fill Block stopped: 131072 of its 196608 addresses were changed; the rest were left "
         "as they were."},
        {"Pattern Paste",
         [] { QGuiApplication::clipboard()->setText("5A"); },
         {},
         "Pattern Paste stopped: 131072 of its 196608 addresses were changed; the rest were "
         "left as they were."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        std::string bytes(0x30000, '\0');
        // Each byte holds the low byte of its address, which makes the untouched part
        // recognisable: 0x20000 still reads 00 and 0x2FFFF still reads FF. At 0x1FFFF the file had
        // FF, so 5A there proves the write.
        for (uint32_t a = 0; a < bytes.size(); ++a)
            bytes[a] = static_cast<char>(a);
        Open("stopped.bin", bytes);
        EnableEdit();
        Block(0, 0x2FFFF);
        if (c.before)
            c.before();
        // Lets the asking at 0x10000 pass and stops at 0x20000, which gives the 131072 of 196608
        // addresses in the message.
        CStoppingProgress stop(1);
        View().Model().SetProgress(&stop);
        m_ui.boxes.clear();
        m_ui.answers = {IDYES};
        // Hooked just for the command that opens a dialog; for Pattern Paste the hook would be
        // left waiting for some later one.
        if (c.dialog)
            GuiTest::OnNextModal(c.dialog);
        ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "Edit", c.item));
        View().Model().SetProgress(nullptr);
        ASSERT_EQ(m_ui.boxes.size(), 2u); // the undo question, then what the stop left
        EXPECT_EQ(m_ui.boxes[1].text, c.text);
        // The buffer holds what the message says: the first part changed, the rest not.
        EXPECT_EQ(Buffer().GetByte(0x1FFFF), 0x5A);
        EXPECT_EQ(Buffer().GetByte(0x20000), 0x00);
        EXPECT_EQ(Buffer().GetByte(0x2FFFF), 0xFF);
        // Both cases use the same file name, so the changed document is closed before the next
        // case writes and opens it again.
        m_frame->Documents().CloseAllDocuments(false);
    }
}

// Each bit field names the source bit that supplies that result bit. A preset fills all the
// fields, and single fields can then be changed before OK applies the map to each element of the
// block.
TEST_F(ObjViewOps, ArrangeBitsAndReverseValuesRearrangeTheBlock) {
    Open("bits.bin", "\x01\x0F\x12\x34"s);
    EnableEdit();
    Block(0, 3);
    ASSERT_TRUE(Enabled(ID_EDIT_ARRANGE_BITS));
    RunWithDialog(ID_EDIT_ARRANGE_BITS, [&](QDialog& dialog) {
        EXPECT_TRUE(Find<QLineEdit>(dialog, "fromBit7")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "fromBit8")->isEnabled());
        // Reversing gives result bit n the source bit 7 - n, so bit 0 reads 7 and bit 6 reads 1.
        // The later check that bit 6 still reads 1 depends on this.
        Click(dialog, "reverseBits");
        EXPECT_EQ(Find<QLineEdit>(dialog, "fromBit0")->text(), "7");
        // "T" forces bit 7 to 1; typing a bit outside the byte changes nothing.
        auto* bit7 = Find<QLineEdit>(dialog, "fromBit7");
        bit7->selectAll();
        QTest::keyClicks(bit7, "t");
        EXPECT_EQ(bit7->text(), "T");
        auto* bit6 = Find<QLineEdit>(dialog, "fromBit6");
        bit6->selectAll();
        QTest::keyClicks(bit6, "9");
        EXPECT_EQ(bit6->text(), "1");
        // With the changes, 0x0F first reverses to 0xF0. Bit 7 is forced to 1, which it already
        // was, and bit 5 takes the complement of source bit 2, which is set, and so becomes 0: the
        // result is 0xD0.
        Click(dialog, "complementBit5"); // source bit 2 complemented
        EXPECT_TRUE(Find<QCheckBox>(dialog, "complementBit5")->isChecked());
        GuiTest::Screenshot(dialog, "arrange-bits");
        Click(dialog, "okButton");
    });
    // 0x01 -> reversed 0x80, bit 5 = ~bit 2 = 1, bit 7 forced: 0xA0 | 0x80.
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0xA0, 0xD0, 0xE8, 0x8C}));
    m_frame->RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x01, 0x0F, 0x12, 0x34}));

    Block(0, 3);
    ASSERT_TRUE(Enabled(ID_EDIT_REVERSE_VALUES));
    // Reverses the order of the elements, not the bits within them. These reversed bytes, 34 12 0F
    // 01, are the input of the word-wide part below.
    m_frame->RunCommand(ID_EDIT_REVERSE_VALUES);
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x34, 0x12, 0x0F, 0x01}));

    // A word-wide map offers bits 8 to 15 too.
    Buffer().SetDataWidth(WIDTH_WORD);
    // Two words, at 0 and at 2, so four bytes change. The nibbles are swapped within each byte,
    // which keeps its place in the word: 0x3412 becomes 0x4321 and 0x0F01 becomes 0xF010.
    Block(0, 2);
    RunWithDialog(ID_EDIT_ARRANGE_BITS, [&](QDialog& dialog) {
        EXPECT_TRUE(Find<QLineEdit>(dialog, "fromBit15")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(dialog, "fromBit16")->isEnabled());
        Click(dialog, "swapNibbles");
        GuiTest::Screenshot(dialog, "arrange-bits-words");
        Click(dialog, "okButton");
    });
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x43, 0x21, 0xF0, 0x10}));
}

// The byte sum can be checked by hand: 0x61 + 0x62 + 0x63 = 0x126. The command needs a block but
// no edit mode, as it just reads.
TEST_F(ObjViewOps, ChecksumBlockShowsTheThreeSums) {
    Open("abc.bin", "abc"s);
    EXPECT_FALSE(Enabled(ID_EDIT_CHECKSUM_BLOCK));
    m_frame->RunCommand(ID_EDIT_SELECT_ALL);
    ASSERT_TRUE(Enabled(ID_EDIT_CHECKSUM_BLOCK));
    m_frame->RunCommand(ID_EDIT_CHECKSUM_BLOCK);
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text, "Byte Checksum of selected block is 00000126\n"
                                  "CRC-16 of selected block is 5749\n"
                                  "CRC-32 (89LPC9xx) of selected block is 0007E01D");
    EXPECT_EQ(m_ui.boxes[0].buttons, MsgButtons::Ok);
}

// ---- Find and go to ----------------------------------------------------------------------------

TEST_F(ObjViewOps, FindTypesAPatternAndFindNextWalksItsMatches) {
    // The three 11 bytes hold two overlapping matches of 11 11, at 0 and at 1. The bytes 42 00 00
    // at the very end serve the second search.
    Open("find.bin", "\x11\x11\x11\x00\x41\x42\x00\x00"s);
    EXPECT_FALSE(Enabled(ID_EDIT_FIND_NEXT));
    RunWithDialog(ID_EDIT_FIND, [&](QDialog& dialog) {
        auto* hex0 = Find<QLineEdit>(dialog, "hex0");
        auto* hex1 = Find<QLineEdit>(dialog, "hex1");
        EXPECT_TRUE(hex0->hasFocus());
        // Focus moves on after the second digit of a byte, not the first, so a pattern can be
        // typed without tabbing.
        QTest::keyClicks(hex0, "1");
        EXPECT_TRUE(hex0->hasFocus());
        QTest::keyClicks(hex0, "1");
        EXPECT_TRUE(hex1->hasFocus());
        QTest::keyClicks(hex1, "1");
        QTest::keyClicks(hex1, "1");
        // 0x11 is no printable character, so the character field shows a middle dot in its place.
        EXPECT_EQ(Find<QLineEdit>(dialog, "char1")->text(), QString(QChar(0xB7)));
        // A letter that is no hexadecimal digit is refused with a beep and adds nothing to the
        // pattern, which stays 11 11.
        QTest::keyClicks(Find<QLineEdit>(dialog, "hex2"), "g");
        EXPECT_EQ(m_ui.beeps.size(), 1u);
        GuiTest::Screenshot(dialog, "find");
        Click(dialog, "okButton");
    });
    // No block: the match on the caret counts.
    EXPECT_TRUE(View().Model().IsBlockDefined());
    EXPECT_EQ(View().Model().GetCaret().address, 0u);
    ASSERT_TRUE(Enabled(ID_EDIT_FIND_NEXT));
    // The dialog had taken the activation. F3 reaches its command through the keyboard, so the
    // main window must be active again and the view focused before the key is sent.
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_F3);
    // Now that the last match is a block, the search goes on from the address after the caret. It
    // moves by one and not by the pattern length, which is how the overlapping match at 1 is
    // found.
    EXPECT_EQ(View().Model().GetCaret().address, 1u);
    m_frame->RunCommand(ID_EDIT_FIND_NEXT);
    EXPECT_TRUE(m_ui.Errors().empty());
    ASSERT_FALSE(m_ui.boxes.empty());
    EXPECT_EQ(m_ui.boxes.back().text.rfind("Couldn't find this sequence of values.", 0), 0u);
    // A search without a result leaves the caret on the last match.
    EXPECT_EQ(View().Model().GetCaret().address, 1u);

    // Characters, in a search that ends on the highest address.
    View().Model().ClearBlock();
    RunWithDialog(ID_EDIT_FIND, [&](QDialog& dialog) {
        // The fields of a new dialog start empty; the earlier pattern is not carried over into
        // them.
        EXPECT_EQ(Find<QLineEdit>(dialog, "hex0")->text(), "");
        // Typing a character fills the matching hex field, so B gives 42. The zeros are then
        // entered as hex, making the pattern 42 00 00.
        QTest::keyClicks(Find<QLineEdit>(dialog, "char0"), "B");
        EXPECT_TRUE(Find<QLineEdit>(dialog, "char1")->hasFocus());
        QTest::keyClicks(Find<QLineEdit>(dialog, "hex1"), "00");
        QTest::keyClicks(Find<QLineEdit>(dialog, "hex2"), "00");
        EXPECT_EQ(Find<QLineEdit>(dialog, "hex0")->text(), "42");
        Click(dialog, "okButton");
    });
    EXPECT_EQ(View().Model().GetCaret().address, 5u);
    // The block end is the address of the last matched byte: three bytes from 5 end at 7, the
    // highest address of the file.
    EXPECT_EQ(View().Model().GetBlockEnd(), 7u);
    // A word-wide view does not take the byte pattern for Find Next.
    Buffer().SetDataWidth(WIDTH_WORD);
    EXPECT_FALSE(Enabled(ID_EDIT_FIND_NEXT));
    RunWithDialog(ID_EDIT_FIND, [&](QDialog& dialog) {
        EXPECT_FALSE(Find<QLineEdit>(dialog, "char0")->isEnabled());
        GuiTest::Screenshot(dialog, "find-words");
        Click(dialog, "cancelButton");
    });
}

// Checks the order of events at the end of a long search as well as the text: the progress is
// closed first, then the message is shown.
TEST_F(ObjViewOps, AFindWithoutAMatchSaysWhereItLookedOnceItsProgressHasClosed) {
    Open("nomatch.bin", std::string(0x30000, '\0'));
    CStoppingProgress progress;
    View().Model().SetProgress(&progress);
    // Stays -1 if no box is raised, so that case can be told from a box raised while the progress
    // was still open, which would give 0.
    int endsWhenShown = -1;
    m_ui.onBox = [&](const CRecordingUi::Box&) { endsWhenShown = progress.ends; };
    // The search starts at the caret, and the message has to name this address as its beginning.
    View().Model().SetCaret({0x100, 0, 0});
    GuiTest::OnNextModal([&](QDialog& dialog) {
        QTest::keyClicks(Find<QLineEdit>(dialog, "hex0"), "5A");
        Click(dialog, "okButton");
    });
    ASSERT_TRUE(GuiTest::ChooseMenuItem(*m_frame, "Edit", "Find..."));
    View().Model().SetProgress(nullptr);
    // The handler refers to locals of this test, while m_ui outlives them and is still in use
    // during TearDown.
    m_ui.onBox = nullptr;
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(progress.titles, std::vector<std::string>{"Find"});
    EXPECT_EQ(endsWhenShown, 1) << "the progress was still up behind the message";
    // Not finding is no error: a notice that says where the search looked.
    EXPECT_NE(m_ui.boxes[0].caption, "Error");
    EXPECT_EQ(m_ui.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(m_ui.boxes[0].text, "Couldn't find this sequence of values.\n\nThe search looked "
                                  "from address 00000100 to 0002FFFF, the end of the file; it "
                                  "does not go round to the start.");
    EXPECT_FALSE(View().Model().IsBlockDefined());
}

// The dialog counts in elements and the caret in bytes. The block start at byte 0x10 is therefore
// offered as word 8, and word 1F0 puts the caret at 0x3E0.
TEST_F(ObjViewOps, GotoMovesTheCaretToAnElementAndColumn) {
    Open("goto.bin", std::string(0x400, '\0'), WIDTH_WORD);
    ASSERT_TRUE(Enabled(ID_EDIT_GOTO));
    Block(0x10, 0x20);
    RunWithDialog(ID_EDIT_GOTO, [&](QDialog& dialog) {
        auto* address = Find<QLineEdit>(dialog, "addressEdit");
        EXPECT_EQ(address->text(), "00000008");
        address->selectAll();
        // Past the last word, 0x1FF: the last key is taken back, the rest stays as typed.
        QTest::keyClicks(address, "200");
        EXPECT_EQ(address->text(), "20");
        address->selectAll();
        // Lower-case digits are shown in upper case. The one beep counted below belongs to the
        // refused last key of 200.
        QTest::keyClicks(address, "1f0");
        EXPECT_EQ(address->text(), "1F0");
        Click(dialog, "asciiRadio");
        GuiTest::Screenshot(dialog, "goto-address");
        Click(dialog, "okButton");
    });
    EXPECT_EQ(m_ui.beeps.size(), 1u);
    // The last field of the caret is the column chosen with the radio button: 1 for the ASCII
    // side, where the other tests here set 0.
    EXPECT_EQ(View().Model().GetCaret(), (ViewGeometry::Caret{0x3E0, 0, 1}));
    EXPECT_FALSE(View().Model().IsBlockDefined());
    EXPECT_TRUE(View().Model().IsCaretLineVisible());
}

// ---- Compare and merge -------------------------------------------------------------------------

TEST_F(ObjViewOps, CompareReportsWhatCmpReports) {
    std::vector<uint8_t> a = TestPattern(0x30000, 1);
    std::vector<uint8_t> b = a;
    // The differences include the very first and the very last common byte, and one on each side
    // of the middle, so an off-by-one at either end of the comparison would show.
    for (size_t at : {size_t{0}, size_t{0x7FFF}, size_t{0x10000}, size_t{0x2FFFF}})
        b[at] ^= 0x5A;
    Open("first.bin", std::string(a.begin(), a.end()));
    // One file is not enough: the command needs two object windows.
    EXPECT_FALSE(Enabled(ID_EDIT_COMPARE_FILES));
    Open("second.bin", std::string(b.begin(), b.end()) + "tail");
    // The fuse map is the active window but cannot be compared, so the list in the dialog holds
    // just the two binary files. Both are already selected, and OK is enough.
    Open("fuses.jed", "\x02*QF8*L0 01010101*\x03"s);
    ASSERT_TRUE(Enabled(ID_EDIT_COMPARE_FILES));
    RunWithDialog(ID_EDIT_COMPARE_FILES, [&](QDialog& dialog) {
        auto* list = Find<QListWidget>(dialog, "fileList");
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "first.bin");
        EXPECT_EQ(list->selectedItems().size(), 2);
        GuiTest::Screenshot(dialog, "compare-objects");
        Click(dialog, "okButton");
    });
    // The report becomes the active document, so View and Buffer must not be used from here on.
    CRprtDoc* report = m_frame->Documents().ActiveReportDocument();
    ASSERT_NE(report, nullptr);
    m_frame->Workspace().currentSubWindow()->showMaximized();
    QApplication::processEvents();
    GuiTest::Screenshot(*m_frame, "compare-report");
    const std::vector<std::string> lines = report->GetLines(0, report->GetLineCount());
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Compare first.bin and second.bin");
    EXPECT_EQ(lines[4], "first.bin has hex addresses 00000000 - 0002FFFF");
    EXPECT_EQ(lines[5], "second.bin has hex addresses 00000000 - 00030003");
    // cmp -l: 1-based decimal offsets and octal bytes of every difference.
    std::istringstream cmp(
        ToolOutput("cmp -l '" + m_folder + "first.bin' '" + m_folder + "second.bin' 2>/dev/null"));
    std::vector<std::string> expected;
    unsigned long offset = 0;
    std::string x, y;
    // Brings the output of cmp into the report's form: offset 32768 becomes address 00007FFF, and
    // the two octal byte values become two-digit hex.
    while (cmp >> offset >> x >> y)
        expected.push_back(QString::asprintf("%08lX: %02lX %02lX", offset - 1,
                                             std::stoul(x, nullptr, 8), std::stoul(y, nullptr, 8))
                               .toStdString());
    // The four extra bytes of the longer file are not listed as differences, because cmp stops at
    // the end of the shorter one. This count also catches an empty output from the tool.
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()), expected);
}

// The order of selection, not the order in the list, decides which file supplies the even
// addresses. Clicking b before a makes the two orders differ, so a merge in list order would fail.
TEST_F(ObjViewOps, MergeInterleavesTheFilesInTheOrderClickedAsSrecCatDoes) {
    const std::vector<uint8_t> a = TestPattern(0x2345, 2);
    const std::vector<uint8_t> b = TestPattern(0x2345, 3);
    Open("a.bin", std::string(a.begin(), a.end()));
    Open("b.bin", std::string(b.begin(), b.end()));
    Open("c.bin", "c"s);
    RunWithDialog(ID_EDIT_MERGE_FILES, [&](QDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "fileList");
        ASSERT_EQ(list->topLevelItemCount(), 3);
        ClickRow(list, 1); // b first
        ClickRow(list, 0);
        // Two files are the limit: the third row loses its selection again, and the first two keep
        // their numbers.
        ClickRow(list, 2); // a third is taken back
        EXPECT_EQ(list->topLevelItem(1)->text(0), "0:");
        EXPECT_EQ(list->topLevelItem(0)->text(0), "1:");
        EXPECT_EQ(list->topLevelItem(2)->text(0).trimmed(), "");
        EXPECT_FALSE(RowSelected(list, 2));
        EXPECT_TRUE(RowSelected(list, 0) && RowSelected(list, 1));
        GuiTest::Screenshot(dialog, "merge-objects");
        Click(dialog, "okButton");
    });
    // The merged file opens in a window of its own, which is now the current one. It has 2 *
    // 0x2345 = 0x468A bytes, so its highest address is 0x4689.
    CObjFile& merged = Buffer();
    EXPECT_EQ(merged.GetHighAddress(), 2u * 0x2345 - 1);
    QApplication::processEvents();
    GuiTest::Screenshot(*m_frame, "merged-window");
    const std::string out = m_folder + "merged.bin";
    ASSERT_EQ(merged.Save(out.c_str()), 1);
    // srec_cat: b's bytes at the even addresses, a's at the odd ones.
    const std::string interleaved =
        ToolOutput("srec_cat '" + m_folder + "b.bin' -binary -unsplit 2 0 '" + m_folder +
                   "a.bin' -binary -unsplit 2 1 -o - -binary");
    // Checked first so that a tool that failed is not mistaken for a wrong merge.
    ASSERT_EQ(interleaved.size(), 2u * 0x2345);
    // Compared as a plain condition, so a mismatch does not print both binary contents, some 18000
    // bytes each.
    EXPECT_TRUE(ReadFileText(out) == interleaved);
}

// The longer file sets the size of the result: twice four bytes, so the highest address is 7. The
// shorter one supplies bytes for addresses 1 and 3 and has none for 5 and 7, which are not checked
// here.
TEST_F(ObjViewOps, MergingFilesOfDifferentSizesWarnsOnce) {
    Open("one.bin", "\x11\x22\x33\x44"s);
    Open("two.bin", "\xAA\xBB"s);
    RunWithDialog(ID_EDIT_MERGE_FILES, [&](QDialog& dialog) {
        auto* list = Find<QTreeWidget>(dialog, "fileList");
        ClickRow(list, 0);
        ClickRow(list, 1);
        Click(dialog, "okButton");
    });
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              "The files you are merging have different size - result may not be what you expect.");
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x11, 0xAA, 0x22, 0xBB}));
    EXPECT_EQ(Buffer().GetHighAddress(), 7u);
}

// ---- Progress ----------------------------------------------------------------------------------

TEST_F(ObjViewOps, TheProgressWindowStopsAnOperationWhenCancelled) {
    Open("long.bin", std::string(0x100, '\0'));
    CProgressWindow progress(&View());
    progress.Begin("Fill Block", 1000);
    QProgressDialog* dialog = progress.Dialog();
    ASSERT_NE(dialog, nullptr);
    // Shown by hand, because the window does not come up by itself as soon as the work begins.
    dialog->show();
    EXPECT_TRUE(progress.Advance(250));
    EXPECT_EQ(dialog->value(), 250);
    GuiTest::Screenshot(*dialog, "progress");
    Find<QPushButton>(*dialog, "cancelButton")->click();
    // Cancelling does not interrupt anything by itself: the work learns of it from the false that
    // its next Advance returns, and has to stop there.
    EXPECT_FALSE(progress.Advance(500));
    progress.End();
    // End disposes of the dialog, so the pointer taken earlier must not be used after it.
    EXPECT_EQ(progress.Dialog(), nullptr);
}

// A box the work raises before its progress has shown (a report file that could not be
// written): however long the box waits for its answer, the progress window, modal to the whole
// program, does not come up over it, so the box is the window that takes the user's input; the
// progress shows once the work goes on.
TEST_F(ObjViewOps, ABoxRaisedDuringLongWorkCanAlwaysBeAnswered) {
    Open("long.bin", std::string(0x100, '\0'));
    CProgressWindow progress(&View());
    progress.Begin("Compare Files", 1000);
    EXPECT_TRUE(progress.Advance(10));
    QMessageBox box(QMessageBox::Warning, "Error", "Can't write the report file", QMessageBox::Ok,
                    &View());
    bool answered = false;
    // The timer fires inside the event loop of box.exec(), after the box has stood unanswered for
    // a second. Accepting the box is what lets exec return, and answered shows that the checks
    // really ran. With the box as context object the call is dropped if the box is gone.
    QTimer::singleShot(1000, &box, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &box);
        EXPECT_FALSE(progress.Dialog()->isVisible());
        answered = true;
        box.accept();
    });
    box.exec();
    EXPECT_TRUE(answered);
    // The next step of the work after the box has closed is what brings the window up.
    EXPECT_TRUE(progress.Advance(20));
    EXPECT_TRUE(progress.Dialog()->isVisible());
    progress.End();
}

} // namespace
