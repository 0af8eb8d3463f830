// The object view driven as a user drives it: typing in each column and width, undoing and
// typing again, the caret at the ends of the range, fuses, clicks, the scroll bar and the wheel,
// Define Block, the reload after another program changed the file, the colours of the format
// and the modified title.

#include "tests/formats/JedecTestFiles.h"
#include "tests/ui/ObjViewTestSupport.h"

#include "platform/Profile.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using ViewGeometry::Caret;

// Each byte is its own address times 11h, so an expected value such as 0x33 tells at once that
// address 3 was left as it was.
const std::vector<uint8_t> kStart = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};

// Eight defined bytes at 0, then undefined ones up to the last line at 0x20.
std::string StartFile() { return IntelHex({{0, kStart}, {0x20, Counting(16)}}); }

// The flag is compared along with the value, because an undefined byte reads as 0xFF, just like a
// defined byte that holds 0xFF. By value alone, an undo that left a byte defined would pass.
struct ByteState {
    uint8_t value;
    bool defined;
    bool operator==(const ByteState&) const = default;
};

// Reads the n bytes from the address on, undefined ones included, so that one vector comparison
// covers both content and definedness.
std::vector<ByteState> States(CObjFile& buffer, uint32_t from, uint32_t n) {
    std::vector<ByteState> bytes;
    for (uint32_t a = from; a < from + n; ++a) {
        int defined = 0;
        const uint8_t value = buffer.GetByte(a, &defined);
        bytes.push_back({value, defined != 0});
    }
    return bytes;
}

// One row of the typing table. A Caret is written as address, digit, column: column 0 is the hex
// one, column 1 the ASCII one, where the digit counts the bytes within the element.
struct TypingCase {
    const char* name;
    int width;
    bool ascii;
    Caret start;
    QString keys;
    // Also the number of undo steps the keys must leave: "bGc" counts 2, as the G is no hex digit
    // and is not taken.
    int written;                   // characters taken
    // Its length sets how many bytes are compared. A value after the typed ones, such as the 0x11
    // after A5, shows that the neighbour was not touched.
    std::vector<uint8_t> expected; // bytes from the start's element on
    Caret end;
};

// Types each row's keys, checks bytes and caret, undoes character by character back to the start,
// then does it all again to show that undoing left nothing behind that changes later typing.
TEST_F(ObjViewTest, TypingInEachColumnAndWidthUndoesAndTypesAgain) {
    // Digits replace one half of a byte. In the odd byte row the caret is on digit 2 of the word
    // at 2, the high half of byte 3, so "9" turns 0x33 into 0x93 and the caret goes on to digit 3.
    // An undefined byte starts from 0xFF, so "7" gives 0x7F.
    const TypingCase cases[] = {
        {"byte hex", WIDTH_BYTE, false, {0, 0, 0}, "A5", 2, {0xA5, 0x11}, {1, 0, 0}},
        {"byte hex, lower case and a wrong key",
         WIDTH_BYTE,
         false,
         {1, 0, 0},
         "bGc",
         2,
         {0xBC, 0x22},
         {2, 0, 0}},
        {"byte ASCII", WIDTH_BYTE, true, {2, 0, 1}, "Hi!", 3, {'H', 'i', '!', 0x55}, {5, 0, 1}},
        {"word hex: even byte first",
         WIDTH_WORD,
         false,
         {0, 0, 0},
         "1234",
         4,
         {0x12, 0x34, 0x22},
         {2, 0, 0}},
        {"word hex from the odd byte",
         WIDTH_WORD,
         false,
         {2, 2, 0},
         "9",
         1,
         {0x22, 0x93},
         {2, 3, 0}},
        {"word ASCII", WIDTH_WORD, true, {0, 0, 1}, "abc", 3, {'a', 'b', 'c', 0x33}, {2, 1, 1}},
        {"double-word hex",
         WIDTH_DWORD,
         false,
         {0, 0, 0},
         "12345678",
         8,
         {0x12, 0x34, 0x56, 0x78, 0x44},
         {4, 0, 0}},
        {"double-word ASCII walks the four bytes",
         WIDTH_DWORD,
         true,
         {0, 0, 1},
         "abcde",
         5,
         {'a', 'b', 'c', 'd', 'e', 0x55},
         {4, 1, 1}},
        {"an undefined byte takes the digit and becomes defined",
         WIDTH_BYTE,
         false,
         {0x10, 0, 0},
         "7",
         1,
         {0x7F},
         {0x10, 1, 0}},
        {"control characters are typed in the ASCII column",
         WIDTH_BYTE,
         true,
         {0, 0, 1},
         "\t",
         1,
         {0x09, 0x11},
         {1, 0, 1}},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open("typing.hex", StartFile(), c.width);
        EnableEdit();
        const uint32_t n = static_cast<uint32_t>(c.expected.size());
        // Taken before the first key, with the defined flags, so that the row at 0x10 must become
        // undefined again when its digit is undone.
        const std::vector<ByteState> before = States(Buffer(), c.start.address, n);
        // The caret starts in the hex column, so that the toggle below moves it into the ASCII
        // one. An ASCII row's digit is a byte index, so 0 is used here until the real start is set
        // after the toggle.
        Model().SetCaret({c.start.address, c.ascii ? 0 : c.start.digit, 0});
        if (c.ascii)
            View().OnEditToggleEditMode();
        Model().SetCaret(c.start);
        for (int round = 0; round < 2; ++round) {
            Type(c.keys);
            std::vector<ByteState> expected;
            for (uint8_t v : c.expected)
                expected.push_back({v, true});
            EXPECT_EQ(States(Buffer(), c.start.address, n), expected) << "round " << round;
            EXPECT_EQ(Model().GetCaret(), c.end);
            EXPECT_TRUE(m_doc->IsModified());
            // One undo for each character taken, not for each byte: "A5" needs two. That CanUndo
            // is false afterwards proves that no key added a step of its own beyond these.
            for (int i = 0; i < c.written; ++i) {
                ASSERT_TRUE(Model().CanUndo());
                View().OnEditUndo();
            }
            EXPECT_FALSE(Model().CanUndo());
            EXPECT_EQ(States(Buffer(), c.start.address, n), before) << "round " << round;
            // Only the address is checked after the undo; the caret is then put back on the exact
            // digit and column for the next round.
            EXPECT_EQ(Model().GetCaret().address,
                      ViewGeometry::AlignToElement(c.start.address, Model().Layout()));
            Model().SetCaret(c.start);
        }
        // A refused key such as the G is passed over without a message.
        EXPECT_TRUE(m_ui.boxes.empty());
    }
}

// The file's last byte is at 0x2F, so the range is three lines of 16. Each row presses its keys
// and checks where the caret stops.
TEST_F(ObjViewTest, TheCaretStaysInsideTheRangeAtItsEnds) {
    struct Case {
        const char* name;
        int width;
        std::vector<Qt::Key> keys;
        Caret end;
    };
    // End goes to the first digit of the last element: 0x2F in bytes, 0x2E in words, 0x2C in
    // double words. From there Right stops on the element's last digit, so of nine presses in a
    // double word seven move the caret, to digit 7, and two do nothing.
    const Case cases[] = {
        {"End in bytes", WIDTH_BYTE, {Qt::Key_End}, {0x2F, 0, 0}},
        {"End in words", WIDTH_WORD, {Qt::Key_End}, {0x2E, 0, 0}},
        {"End in double words", WIDTH_DWORD, {Qt::Key_End}, {0x2C, 0, 0}},
        {"Right past the last byte",
         WIDTH_BYTE,
         {Qt::Key_End, Qt::Key_Right, Qt::Key_Right},
         {0x2F, 1, 0}},
        {"Right past the last double word",
         WIDTH_DWORD,
         {Qt::Key_End, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
          Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
         {0x2C, 7, 0}},
        {"Page Down from the start", WIDTH_WORD, {Qt::Key_PageDown}, {0x2E, 0, 0}},
        {"Down on the last line", WIDTH_BYTE, {Qt::Key_End, Qt::Key_Down}, {0x2F, 0, 0}},
        {"Home, Left and Up at the start",
         WIDTH_BYTE,
         {Qt::Key_Home, Qt::Key_Left, Qt::Key_Up},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("ends.hex", StartFile(), c.width);
        EnableEdit();
        for (Qt::Key key : c.keys)
            Key(key);
        EXPECT_EQ(Model().GetCaret(), c.end);
        // Typing at the end writes inside the range and never past it.
        Type("AB");
        EXPECT_EQ(Buffer().GetHighAddress(), 0x2Fu);
        // Starts as 1, so the check below passes only if GetByte itself reports the byte after the
        // range as undefined.
        int defined = 1;
        Buffer().GetByte(0x30, &defined);
        EXPECT_EQ(defined, 0);
    }
}

// Types over the last four fuses of 100, then compares the buffer's checksum and the one in the
// status pane with a sum worked out here, both after typing and after undoing.
TEST_F(ObjViewTest, FusesAreTypedAndUndoneWithTheirChecksum) {
    const std::string pattern = jedec::Pattern(100);
    Open("typing.jed", jedec::File("fuses", "QF100*\r\n" + jedec::FuseFields(pattern, 32, 4)));
    EnableEdit();
    Model().SetCaret({96, 0, 1});
    // The x is skipped. The 0, 1, 1 and 1 go to fuses 96 to 99, and the last 0 overwrites fuse 99,
    // where the caret has stopped.
    Type("0x1110");
    EXPECT_EQ(Buffer().GetFuse(96), 0);
    EXPECT_EQ(Buffer().GetFuse(97), 1);
    EXPECT_EQ(Buffer().GetFuse(98), 1);
    EXPECT_EQ(Buffer().GetFuse(99), 0); // typed twice: the caret stays on the last fuse
    EXPECT_EQ(Model().GetCaret().address, 99u);
    const uint16_t typed = Buffer().GetFuseChecksum();
    // Fuses are packed eight to a byte, lowest number in the lowest bit, and 100 of them need 13
    // bytes. Fuses 96 to 99, now 0, 1, 1, 0, make the last byte 0x06.
    std::vector<uint8_t> bytes((100 + 7) / 8);
    for (uint32_t n = 0; n < 100; ++n)
        if (Buffer().GetFuse(n))
            bytes[n / 8] |= static_cast<uint8_t>(1u << (n % 8));
    // The sum is kept to 16 bits, dropping any carry, as the checksum it is compared with has that
    // width.
    uint16_t sum = 0;
    for (uint8_t b : bytes)
        sum = static_cast<uint16_t>(sum + b);
    EXPECT_EQ(typed, sum);
    EXPECT_EQ(Pane(1), QString::asprintf("C/S=%04X", typed));
    // Five undos for four fuses, because fuse 99 was written twice.
    for (int i = 0; i < 5; ++i)
        View().OnEditUndo();
    for (uint32_t n = 96; n < 100; ++n)
        EXPECT_EQ(Buffer().GetFuse(n), pattern[n] == '1') << n;
    EXPECT_EQ(Buffer().GetFuseChecksum(), jedec::FuseSum(pattern));
    EXPECT_EQ(Pane(1), QString::asprintf("C/S=%04X", jedec::FuseSum(pattern)));
    // Movement in fuses: one fuse, one row.
    Model().SetCaret({40, 0, 1});
    // A row holds 32 fuses, so Up takes the caret from 40 to 8, and Down brings it back to 40
    // before Right moves it to 41.
    Key(Qt::Key_Up);
    EXPECT_EQ(Model().GetCaret().address, 8u);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    EXPECT_EQ(Model().GetCaret().address, 41u);
    Snap("view-fuses-edit");
}

TEST_F(ObjViewTest, ClicksPlaceTheCaretAndDragsSelect) {
    Open("click.hex", StartFile(), WIDTH_WORD);
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, CellCentre(11, 1));
    EXPECT_EQ(Model().GetCaret(), (Caret{0, 2, 0}));
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, CellCentre(20, 0)); // the header
    EXPECT_EQ(Model().GetCaret(), (Caret{0, 2, 0}));
    QTest::mousePress(View().viewport(), Qt::LeftButton, {}, CellCentre(14, 1));
    DragTo(CellCentre(14, 1));
    EXPECT_FALSE(Model().IsBlockDefined()); // back on the same digit of the same word
    // Column 24 of the second data line is the word at 0x16. The block takes whole words, so it
    // runs from 0x02 to 0x17, the last byte of that word.
    DragTo(CellCentre(24, 2));
    QTest::mouseRelease(View().viewport(), Qt::LeftButton, {}, CellCentre(24, 2));
    ASSERT_TRUE(Model().IsBlockDefined());
    uint32_t start = 0, end = 0;
    View().GetBlockRange(start, end);
    EXPECT_EQ(start, 0x02u);
    EXPECT_EQ(end, 0x17u);
    // Byte address 2 is word 1: the pane gives the word where the drag began, not the one at 0x16
    // where it ended.
    EXPECT_EQ(Pane(1), "00000001"); // words: the caret in element units
    Snap("view-16bit-block");
    EnableEdit();
    Snap("view-16bit-block-edit");
    // A movement key clears the block.
    Key(Qt::Key_Right);
    EXPECT_FALSE(Model().IsBlockDefined());
}

// The file has 100 lines and the view shows 16 of them, so the last top line is 100 - 16 = 84, and
// a page back from it is 68.
TEST_F(ObjViewTest, ScrollBarAndWheelMoveTheTopLine) {
    Open("lines.bin", Bytes(Counting(100 * 16)));
    QScrollBar* bar = View().verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Model().TopLine(), 84u);
    EXPECT_EQ(Model().TopAddress(), 84u * 16);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Model().TopLine(), 68u);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Model().TopLine(), 69u);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(Model().TopLine(), 0u);
    const QPoint at = CellCentre(20, 3);
    // An angle of -120 is one notch of a common wheel towards the user; it moves the view by one
    // line.
    QWheelEvent wheel(at, View().viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View().viewport(), &wheel);
    EXPECT_EQ(Model().TopLine(), 1u);
    Snap("view-scrolled");
    // A file of ten lines fits: the bar shows, disabled; its bottom is line 0.
    Open("short.bin", Bytes(Counting(10 * 16)));
    EXPECT_FALSE(View().verticalScrollBar()->isEnabled());
    Model().Scroll(ViewScroll::Request::Bottom);
    EXPECT_EQ(Model().TopLine(), 0u);
}

// In a word view the addresses are typed as hexadecimal word numbers. The ends are put in order
// and turned into bytes: 8 gives 0x10, and 14 gives 0x28, whose word ends at 0x29.
TEST_F(ObjViewTest, DefineBlockTakesARangeTypedBackwards) {
    Open("block.hex", StartFile(), WIDTH_WORD);
    // Set up before the command is run, because the modal dialog holds up OnEditDefineBlock until
    // it is closed.
    GuiTest::OnNextModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Specify range of addresses");
        auto* from = GuiTest::Find<QLineEdit>(dialog, "fromEdit");
        auto* to = GuiTest::Find<QLineEdit>(dialog, "toEdit");
        GuiTest::Screenshot(dialog, "define-block");
        from->selectAll();
        QTest::keyClicks(from, "14");
        to->selectAll();
        QTest::keyClicks(to, "8");
        GuiTest::Find<QPushButton>(dialog, "okButton")->click();
    });
    View().OnEditDefineBlock();
    ASSERT_TRUE(Model().IsBlockDefined());
    uint32_t start = 0, end = 0;
    View().GetBlockRange(start, end);
    EXPECT_EQ(start, 0x10u);
    EXPECT_EQ(end, 0x29u);
}

TEST_F(ObjViewTest, ReturningToAChangedFileReloadsIt) {
    Open("changing.bin", "0123456789");
    EXPECT_EQ(Buffer().GetByte(0), '0');
    WriteFileText(m_path, "abcdefghij");
    // Another program's write, a moment later than the open.
    struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    // The write may fall so close to the open that both times look the same, so the modification
    // time is moved five seconds ahead. UTIME_OMIT leaves the access time alone.
    times[1].tv_sec += 5;
    ASSERT_EQ(::utimensat(AT_FDCWD, m_path.c_str(), times, 0), 0);
    // The focus is dropped first, since giving it to a widget that already has it sends no focus
    // event, and it is the return of the focus that leads to the reload.
    View().clearFocus();
    View().setFocus();
    ASSERT_TRUE(GuiTest::WaitUntil([this] { return !m_ui.boxes.empty(); }));
    EXPECT_EQ(m_ui.boxes[0].text,
              "This file has been modified by another application, and will be reloaded.\n\n" +
                  m_path);
    EXPECT_EQ(Buffer().GetByte(0), 'a');
    // Once only.
    View().clearFocus();
    View().setFocus();
    // A condition that is never met keeps the wait going for its 50 ms, time for a second message
    // to turn up if there were one.
    GuiTest::WaitUntil([] { return false; }, 50);
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

// The stored colour is written blue, green, red, so C0FFFF is red 255, green 255, blue 192.
TEST_F(ObjViewTest, BackgroundFollowsTheFormatsColourAndTheBlockItsMode) {
    WriteProfileString("Colours", "IntHex", "C0FFFF"); // blue high: a pale yellow
    Open("colour.hex", StartFile());
    Model().SelectAll();
    View().Redraw();
    QApplication::processEvents();
    const QImage plain = View().viewport()->grab().toImage();
    // Right of the last line, below the text: background.
    EXPECT_EQ(plain.pixelColor(plain.width() - 20, plain.height() - 5), QColor(255, 255, 192));
    // The block's cells: dark grey outside edit mode, navy in it.
    // The blank after byte 1, drawn in the block's colours.
    const QPoint cell(3 + 14 * View().CharWidth() + View().CharWidth() / 2,
                      View().LineHeight() + 1);
    EXPECT_EQ(plain.pixelColor(cell), QColor(64, 64, 64));
    EnableEdit();
    QApplication::processEvents();
    EXPECT_EQ(View().viewport()->grab().toImage().pixelColor(cell), QColor(0, 0, 128));
    Snap("view-colour-block-edit");
}

// The mark must not be added to a title that already has one, or the four rounds below would leave
// a row of them. The name of 74 characters must also come through uncut.
TEST_F(ObjViewTest, TheModifiedTitleIsMarkedOnceHoweverOftenItIsDrawn) {
    const std::string name = std::string(70, 't') + ".bin";
    Open(name, "0123456789");
    EXPECT_EQ(m_frame->windowTitle().toStdString(), name);
    EnableEdit();
    Type("1");
    // The main window asks the frame for its title, and the view redraws, many times over.
    for (int i = 0; i < 4; ++i) {
        m_frame->UpdateTitle();
        View().Redraw();
        View().Redraw();
    }
    EXPECT_EQ(m_frame->windowTitle().toStdString(), name + " *");
}

TEST_F(ObjViewTest, EnableEditIsOfferedForDataFilesAndFuseMapsOnly) {
    OpenJam("ACTION A = B;\n");
    // isVisibleTo tells whether the box would show when the frame does, so the answer does not
    // depend on the frame being on the screen.
    EXPECT_FALSE(m_frame->EnableEdit()->isVisibleTo(m_frame.get()));
    EXPECT_EQ(Pane(3), "1 lines");
    Open("plain.bin", "x");
    EXPECT_TRUE(m_frame->EnableEdit()->isVisibleTo(m_frame.get()));
    EXPECT_FALSE(m_frame->EnableEdit()->isChecked());
    m_frame->EnableEdit()->click();
    EXPECT_TRUE(m_frame->EnableEdit()->isChecked());
    EXPECT_EQ(View().viewport()->cursor().shape(), Qt::IBeamCursor);
    m_frame->EnableEdit()->click();
    EXPECT_FALSE(Buffer().GetEditFlag());
}

// Switching edit on gives an empty file 256 undefined bytes, 0 to 0xFF, so there is something to
// type over. Only the byte typed becomes defined; its neighbour still reads as undefined 0xFF.
TEST_F(ObjViewTest, AnEmptyFileIsTypedIntoOnceEditIsOn) {
    const QStringList nothing = {"There is nothing to display in this file (see Info)"};
    for (const char* name : {"empty.bin", "empty.hex"}) {
        SCOPED_TRACE(name);
        Open(name, "");
        EXPECT_EQ(Shown(), nothing);
        EnableEdit();
        EXPECT_EQ(Buffer().GetHighAddress(), 0xFFu);
        EXPECT_NE(Shown(), nothing);
        Type("A5");
        EXPECT_EQ(States(Buffer(), 0, 2), (std::vector<ByteState>{{0xA5, true}, {0xFF, false}}));
        EXPECT_TRUE(Shown().join(' ').contains("A5")) << Shown().join('|').toStdString();
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_TRUE(m_ui.boxes.empty());
        // Saved, the file holds what was typed.
        ASSERT_TRUE(m_doc->OnSaveDocument(m_path.c_str()));
        // A second document reads the file back from the disk, so the check does not rest on what
        // the first one still holds in memory.
        CObjDoc saved;
        ASSERT_TRUE(saved.OpenFile(m_path.c_str()));
        int defined = 0;
        EXPECT_EQ(saved.GetObjFile().GetByte(0, &defined), 0xA5);
        EXPECT_TRUE(defined);
    }
}

TEST_F(ObjViewTest, AFileWhoseDataFailedToReadIsNotTakenForEmpty) {
    // A record with a character that is no hex digit: the file holds data that could not be
    // read. Its window shows what was read, and is not edited: typing must not start a new,
    // empty file in its place, nor change a part of the file that a save would make the whole.
    Open("broken.hex", ":04000000010G0304F2\r\n");
    // Clears what opening the broken file reported, so that the one message counted below is the
    // refusal to edit.
    m_ui.boxes.clear();
    m_frame->EnableEdit()->click();
    EXPECT_FALSE(Buffer().GetEditFlag());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              "broken.hex was not loaded whole, so its window cannot be edited: "
              "what was not read would be lost when it is saved. Mend the "
              "file and open it again.");
    // The keys are sent although edit was refused, and must change neither the buffer, the
    // modified state nor the picture.
    Type("A5");
    EXPECT_NE(Buffer().GetByte(0), 0xA5);
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_FALSE(Shown().join(' ').contains("A5")) << Shown().join('|').toStdString();
}

} // namespace
