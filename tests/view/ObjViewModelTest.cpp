// The object view's model without a window: block commands at the top of the address space,
// the column switch, drags and the drag timer, the wheel, edit mode and its lock, typing and
// Delete outside edit mode, and the reload after another program changed the file.

#include "buffer/BufferBytes.h"
#include "buffer/BufferStrings.h"
#include "buffer/ObjDocView.h"
#include "platform/StringTable.h"
#include "tests/view/ViewModelFixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace {

using ViewGeometry::Caret;
using ViewScroll::Request;

// Drives CObjViewModel through the calls a window would make, and checks the caret, block, scroll
// position, buffer bytes and undo history they leave. X and Y turn character cells into pixels, so
// the mouse tests can aim at a digit or a row. The fixture's New and Open supply the model, and
// its m_ui keeps the boxes and beeps raised and hands out the answers queued beforehand. Answers
// therefore have to be set before the command that asks.
class ObjViewModelTest : public ViewModelFixture {
protected:
    // The pixel inside a character cell.
    static int X(int column) { return 3 + column * kCharWidth + 2; }
    static int Y(int row) { return row * kLineHeight + 3; }
};

TEST_F(ObjViewModelTest, AddPageAtTheTopOfTheSpaceStopsAtItsEnd) {
    CObjViewModel& model = New(0x100);
    model.AddPage();
    EXPECT_EQ(Buffer().GetHighAddress(), 0x1FFu);
    // A page more would end at 0xFFFFFF80 + 0x100 = 0x100000080. Cut to 32 bits that is 0x80, and
    // the range would shrink instead of growing.
    Buffer().SetRange(0, 0xFFFFFF80);
    model.AddPage();
    EXPECT_EQ(Buffer().GetHighAddress(), 0xFFFFFFFFu);
}

TEST_F(ObjViewModelTest, KillingABlockOverTheWholeSpaceAsksForRoomFirst) {
    CObjViewModel& model = New(0x100);
    Buffer().SetRange(0, 0xFFFFFFFF);
    // One recorded change gives the history something to lose, so the end of the test can tell
    // whether answering No left it alone. RecordUndo comes before SetByte because it has to save
    // the old value.
    model.ReserveUndo(CUndoRing::KIND_TYPED, 1);
    model.RecordUndo(0x10);
    EXPECT_TRUE(Buffer().SetByte(0x10, 0x42, 1));
    // The block is 2^32 bytes long. Counted in 32 bits, 0xFFFFFFFF - 0 + 1 is 0, which would seem
    // to fit the undo ring, and the question would not be asked.
    model.SelectAll();
    uint32_t start = 1, end = 0;
    model.GetBlockRange(start, end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0xFFFFFFFFu);
    m_ui.answers = {IDNO};
    model.KillBlock();
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find("Insufficient room in undo buffer"), std::string::npos);
    EXPECT_EQ(Buffer().GetByte(0x10), 0x42);
    EXPECT_EQ(model.UndoRing().GroupCount(), 1u);
}

TEST_F(ObjViewModelTest, SelectAllEndsOnTheLastElement) {
    CObjViewModel& model = New(0x103);
    Buffer().SetDataWidth(WIDTH_DWORD);
    model.SelectAll();
    // The block end is the address where the last element starts, here the double word at 0x100.
    // GetBlockRange adds the rest of that element: 0x100 + 3 = 0x103.
    EXPECT_EQ(model.GetBlockEnd(), 0x100u);
    uint32_t start = 1, end = 0;
    model.GetBlockRange(start, end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0x103u);
}

TEST_F(ObjViewModelTest, ColumnSwitchKeepsTheByte) {
    struct Case {
        int width;
        Caret from;
        Caret to;
    };
    // The caret is address, place within the element, column (0 hexadecimal, 1 ASCII). Two digits
    // make one character, so going to ASCII halves the place and coming back doubles it: digit 5
    // of a double word becomes character 2, and character 3 becomes digit 6. An odd digit is not
    // restored by switching twice.
    const Case cases[] = {
        {WIDTH_BYTE, {4, 1, 0}, {4, 0, 1}}, // a byte has one place in the ASCII column
        {WIDTH_BYTE, {4, 0, 1}, {4, 0, 0}},  {WIDTH_WORD, {4, 3, 0}, {4, 1, 1}},
        {WIDTH_WORD, {4, 1, 1}, {4, 2, 0}},  {WIDTH_DWORD, {8, 5, 0}, {8, 2, 1}},
        {WIDTH_DWORD, {8, 3, 1}, {8, 6, 0}},
    };
    CObjViewModel& model = New(0x100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Buffer().SetDataWidth(c.width);
        model.SetCaret(c.from);
        // The menu text names the column the command would go to, so it has to be read before the
        // toggle.
        EXPECT_EQ(model.ToggleColumnText(),
                  c.from.column ? "Edit Hexadecimal\tCtrl+T" : "Edit ASCII\tCtrl+T");
        model.ToggleColumn();
        EXPECT_EQ(model.GetCaret(), c.to);
    }
}

TEST_F(ObjViewModelTest, DraggingSelectsFromTheAnchor) {
    CObjViewModel& model = New(0x1000);
    // Down on byte 0x12's first digit, back onto it: no block.
    model.PressAt(X(15), Y(2), false);
    // Hexadecimal digits start at column 9 and a byte takes three columns, so column 15 is byte 2
    // of its row. Row 2 starts at 0x10, which gives 0x12.
    model.DragTo(X(15), Y(2));
    EXPECT_FALSE(model.IsBlockDefined());
    // One byte further: both.
    model.DragTo(X(18), Y(2));
    EXPECT_TRUE(model.IsBlockDefined());
    // Whichever way the drag goes, the caret holds the lower end of the block and the block end
    // the upper one.
    EXPECT_EQ(model.GetCaret().address, 0x12u);
    EXPECT_EQ(model.GetBlockEnd(), 0x13u);
    // Backwards past the anchor: from the point to the anchor.
    model.ReleaseAt(X(9), Y(1));
    // The release counts as a last move before the drag ends: the block now runs from 0x00 to the
    // anchor at 0x12, although no DragTo went there.
    EXPECT_FALSE(model.IsDragging());
    EXPECT_EQ(model.GetCaret().address, 0x00u);
    EXPECT_EQ(model.GetBlockEnd(), 0x12u);
    // Shift and a click extend from the same anchor.
    model.PressAt(X(60), Y(3), true);
    // Column 60 lies in the ASCII column, which starts at 57, so the click is on byte 3 of row 3,
    // address 0x23. The anchor is still 0x12 although the caret had moved to 0x00.
    EXPECT_EQ(model.GetCaret().address, 0x12u);
    EXPECT_EQ(model.GetBlockEnd(), 0x23u);
    // A plain click clears the block; a click on the column header leaves the caret.
    model.PressAt(X(9), Y(0), false);
    EXPECT_FALSE(model.IsBlockDefined());
    EXPECT_EQ(model.GetCaret().address, 0x12u);
    model.ReleaseAt(X(9), Y(0));
    // A double click selects the element under it.
    model.DoubleClickAt(X(30), Y(4));
    EXPECT_TRUE(model.IsBlockDefined());
    // Column 30 is byte (30 - 9) / 3 = 7 of the row at 0x30. Caret and block end are equal because
    // the block is one element long.
    EXPECT_EQ(model.GetCaret(), (Caret{0x37, 0, 0}));
    EXPECT_EQ(model.GetBlockEnd(), 0x37u);
}

TEST_F(ObjViewModelTest, DragTimerScrollsByLinesNearTheWindowAndByPagesFurther) {
    struct Case {
        int rowsOutside; // below the last row (+) or above the window (-)
        uint64_t topBefore;
        uint64_t topAfter;
    };
    const Case cases[] = {
        {2, 10, 11}, {3, 10, 11}, {4, 10, 26}, {9, 10, 26}, {-1, 10, 9}, {-3, 10, 9}, {-4, 20, 4},
    };
    CObjViewModel& model = New(0x10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowsOutside);
        // Going to the top first makes the count of LineDown calls the exact top line, whatever
        // the case before left behind.
        model.Scroll(Request::Top);
        for (uint64_t i = 0; i < c.topBefore; ++i)
            model.Scroll(Request::LineDown);
        model.PressAt(X(20), Y(5), false);
        const int y = c.rowsOutside > 0 ? Y(kRows + c.rowsOutside) : Y(c.rowsOutside);
        model.DragTo(X(20), y);
        // The amount is signed, with negative values above the window. It is asserted first
        // because the tick's step depends on it.
        ASSERT_EQ(model.DragScrollAmount(), c.rowsOutside);
        // Called by hand in place of the timer, so one tick is exactly one scroll.
        model.DragTick();
        EXPECT_EQ(model.TopLine(), c.topAfter);
        EXPECT_TRUE(model.IsBlockDefined());
        // Ends the drag, so that the next case's press sets an anchor of its own.
        model.ReleaseAt(X(20), Y(5));
    }
}

TEST_F(ObjViewModelTest, WheelScrollsALinePerStep) {
    CObjViewModel& model = New(0x10000);
    model.Wheel(-120);
    EXPECT_EQ(model.TopLine(), 1u);
    // 120 is one wheel step. Two turns of -60 have to come to one line between them, so a part of
    // a step must not be lost or counted as a whole one.
    model.Wheel(-60);
    model.Wheel(-60);
    EXPECT_EQ(model.TopLine(), 2u);
    model.Wheel(360);
    EXPECT_EQ(model.TopLine(), 0u);
    EXPECT_EQ(model.TopAddress(), 0u);
}

TEST_F(ObjViewModelTest, TheCaretScrollsIntoAWindowSmallerThanItsPage) {
    CObjViewModel& model = New(0x10000);
    model.SetMetrics(kCharWidth, kLineHeight, 600, 6 * kLineHeight); // five rows of data
    model.SetCaret({0x60, 1, 0});
    model.ScrollToCaret();
    EXPECT_TRUE(model.IsCaretLineVisible());
    EXPECT_EQ(model.TopAddress(), 0x60u);
    EXPECT_EQ(model.GetCaret().digit, 0);
    model.SetMetrics(kCharWidth, kLineHeight, 600, kRows * kLineHeight);
    model.SetCaret({0x140, 0, 0});
    model.ScrollToCaret();
    // In the full window the top goes to the start of the caret's 256-byte page, 0x100, rather
    // than to the caret's line at 0x140.
    EXPECT_EQ(model.TopAddress(), 0x100u);
    EXPECT_EQ(model.TopLine(), 0x10u);
}

TEST_F(ObjViewModelTest, EditModeOnAnEmptyBufferGivesItAPage) {
    CObjViewModel& model = New(0, false);
    // ReadRange reports false while the buffer has no range, and true once edit mode has given it
    // 0x00 to 0xFF.
    EXPECT_FALSE(model.ReadRange());
    EXPECT_TRUE(model.SetEditMode(true));
    EXPECT_TRUE(model.EditMode());
    EXPECT_TRUE(model.ReadRange());
    EXPECT_EQ(Buffer().GetHighAddress(), 0xFFu);
}

TEST_F(ObjViewModelTest, EditModeIsRefusedWhileAnotherProgramHoldsTheFile) {
    CObjViewModel& model = Open("held.bin", "0123456789");
    const int other = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the open file description, so this second open of the file conflicts
    // with the model's as another program's would, although both are in one process. LOCK_NB makes
    // the call fail at once instead of waiting.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(model.SetEditMode(true));
    EXPECT_FALSE(model.EditMode());
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_EQ(m_ui.boxes[0].text,
              "This file is in use by another application, and cannot be edited.");
    ::close(other);
    // Closing the other descriptor let go of its lock, so the same request now succeeds: the
    // refusal left nothing behind that blocks a second try.
    EXPECT_TRUE(model.SetEditMode(true));
    EXPECT_TRUE(model.EditMode());
    // Now this program holds it.
    const int again = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_NE(::flock(again, LOCK_EX | LOCK_NB), 0);
    ::close(again);
}

TEST_F(ObjViewModelTest, KeysOutsideEditModeChangeNothing) {
    CObjViewModel& model = Open("plain.bin", "0123456789");
    model.TypeChar('A');
    ASSERT_EQ(m_ui.boxes.size(), 1u);
    EXPECT_NE(m_ui.boxes[0].text.find("You may be trying  to activate a Programmer function"),
              std::string::npos);
    model.DeleteKey();
    // Delete answers with a beep alone, while a typed character brought up a box.
    EXPECT_EQ(m_ui.beeps, std::vector<BeepKind>{BeepKind::Asterisk});
    EXPECT_EQ(Buffer().GetByte(0), '0');
    EXPECT_FALSE(m_doc->IsModified());
    // With a block, typing is not taken and says nothing.
    model.SelectAll();
    model.TypeChar('A');
    // The count is still the one box from the first typed character.
    EXPECT_EQ(m_ui.boxes.size(), 1u);
}

TEST_F(ObjViewModelTest, DeleteUndefinesTheByteAndSteps) {
    CObjViewModel& model = Open("del.bin", "0123456789");
    ASSERT_TRUE(model.SetEditMode(true));
    model.SetCaret({2, 0, 0});
    model.DeleteKey();
    // Starts at 1 so that the 0 checked below must have been written by GetByte.
    int defined = 1;
    EXPECT_EQ(Buffer().GetByte(2, &defined), 0xFF);
    EXPECT_EQ(defined, 0);
    // Delete moves on by one element and stays in its column: here on the first digit of byte 3,
    // below in the ASCII column of byte 4.
    EXPECT_EQ(model.GetCaret(), (Caret{3, 0, 0}));
    model.ToggleColumn();
    model.DeleteKey();
    EXPECT_EQ(Buffer().GetByte(3), 0xFF);
    EXPECT_EQ(model.GetCaret(), (Caret{4, 0, 1}));
    // Neither Delete has added an undo group, so Undo would not bring back the bytes at 2 and 3.
    EXPECT_TRUE(model.UndoRing().IsEmpty());
}

// A typed character or a Delete whose page the window cannot take (page 0, edited, finds a
// folder where its page file goes) changes nothing: a box says where and why, the caret stays
// on the place, and Undo has nothing of it to put back.
TEST_F(ObjViewModelTest, AKeyWhoseByteTheWindowCannotKeepLeavesTheCaretOnIt) {
    CObjViewModel& model = New(0x30000);
    ASSERT_TRUE(model.SetEditMode(true));
    model.SetCaret({0x10, 0, 1});
    // This edit makes page 0 worth keeping. The window then has to write it to its page file
    // before it can move on to 0x20010.
    model.TypeChar('A');
    ASSERT_EQ(Buffer().GetByte(0x10), 'A');
    const std::string page0 = Buffer().GetSwapFilePath(0);
    // A folder at the page file's path makes the write fail with a known reason, which the
    // expected message repeats.
    std::filesystem::create_directory(page0);
    const std::string why = LoadString(IDS_PAGE_FILE_WRITE_FAILED) + page0 + " (Is a folder)";
    // Both counts are taken before the failing keys. A record saved ahead of a change that then
    // fails has to be taken back, or Undo would have a step that does nothing.
    const uint32_t groups = model.UndoRing().GroupCount();
    const uint32_t records = model.UndoRing().UsedRecords();
    model.SetCaret({0x20010, 0, 1});
    model.TypeChar('B');
    model.DeleteKey();
    EXPECT_EQ(m_ui.Errors(), (std::vector<std::string>{NotKeptText("Typing", 0x20010, why),
                                                       NotKeptText("Delete", 0x20010, why)}));
    EXPECT_EQ(model.GetCaret(), (Caret{0x20010, 0, 1}));
    EXPECT_EQ(model.UndoRing().UsedRecords(), records);
    EXPECT_EQ(model.UndoRing().GroupCount(), groups);
    // With the folder gone page 0 can be handled again, and Undo puts back the one change that was
    // kept, the 'A' at 0x10.
    std::filesystem::remove(page0);
    model.Undo();
    EXPECT_EQ(Buffer().GetByte(0x10), 0xFF);
    EXPECT_TRUE(model.UndoRing().IsEmpty());
}

TEST_F(ObjViewModelTest, ReloadAsksFirstWhenChangesWouldBeLost) {
    struct Case {
        const char* name;
        bool modified;
        int answer;
        bool reloaded;
        const char* box;
    };
    // An unchanged document gets a notice and is reloaded. A changed one gets a question, and No
    // has to keep the typed 'X', the modified state and the undo history.
    const Case cases[] = {
        {"unchanged: told, then reloaded", false, IDOK, true,
         "This file has been modified by another application, and will be reloaded."},
        {"changed, the user keeps the changes", true, IDNO, false,
         "This file has been modified by another application. Reload it, and lose the changes "
         "made to it here?"},
        {"changed, the user reloads", true, IDYES, true,
         "This file has been modified by another application. Reload it, and lose the changes "
         "made to it here?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        CObjViewModel& model = Open("outside.bin", "0123456789");
        ASSERT_TRUE(model.SetEditMode(true));
        if (c.modified) {
            model.SetCaret({0, 0, 1});
            model.TypeChar('X');
            ASSERT_TRUE(m_doc->IsModified());
        }
        WriteFileText(m_path, "abcdefghijklmnop");
        m_ui.answers = {c.answer};
        // The window's part: what it kept of the old contents goes with them.
        struct Forgets : IObjDocView {
            explicit Forgets(CObjViewModel& m) : model(m) {}
            void OnUpdate() override {}
            // The undo records hold bytes of the old contents. If they outlived the reload, Undo
            // would write them into the new ones.
            void OnFileReloaded() override { model.ForgetOldContents(); }
            void SetDisplayMode(int) override {}
            CObjViewModel& model;
        } view(model);
        m_doc->AddView(&view);
        // The result is true in all three cases, also when the user keeps the changes, so it does
        // not tell whether the file was reloaded.
        EXPECT_TRUE(m_doc->FollowFileOnDisk(CObjDoc::Follow::Ask));
        // The view is local to this turn of the loop and the document was given its address, so it
        // has to be taken out before it goes away.
        m_doc->RemoveView(&view);
        ASSERT_EQ(m_ui.boxes.size(), 1u);
        EXPECT_EQ(m_ui.boxes[0].text, std::string(c.box) + "\n\n" + m_path);
        EXPECT_EQ(Buffer().GetByte(0), c.reloaded ? 'a' : 'X');
        EXPECT_EQ(m_doc->IsModified(), !c.reloaded);
        // History remains in one case, the change the user kept: a reload drops it, and an
        // untouched document never had one.
        EXPECT_EQ(model.UndoRing().IsEmpty(), c.reloaded || !c.modified);
    }
}

} // namespace
