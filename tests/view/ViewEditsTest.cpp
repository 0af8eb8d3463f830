// The Edit menu's buffer operations on a view's model: pastes that must not run past the
// highest address (also at the top of the 32-bit space), patches, fill, reverse and arrange
// with their undo, the checksums of a block, and the search with its ends: a match on the
// caret, one ending on the highest address, overlapping ones, and one across the reading
// chunks. Long runs stop where the user stops them.

#include "view/ViewEdits.h"
#include "buffer/BufferStrings.h"
#include "platform/StringTable.h"
#include "tests/formats/JedecTestFiles.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/StoppingProgress.h"
#include "tests/view/ViewModelFixture.h"
#include "view/ArrangeBitsDlg.h"
#include "view/FindDlg.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>

namespace {

using namespace std::string_literals;

// Runs CViewEdits commands on an open model and checks the buffer, the block, the boxes shown and
// the undo history afterwards. Commands that change a block go in two steps: ReserveBlock, which
// may ask about missing undo room, and then the command itself. Pastes and patches are single
// calls, and their undo is checked the same way. The helpers place the caret and the block, read
// bytes back and build search patterns in the current element width, so the width has to be set
// before them. Later tests make page files unreadable or impossible to write, to see where a
// command stops and what it leaves.
constexpr const char* kPastePastHigh =
    "Can't do this paste as it would exceed highest file address. Try increasing highest file "
    "address first.";
constexpr const char* kNotFound = "Couldn't find this sequence of values.";

class ViewEditsTest : public ViewModelFixture {
protected:
    CViewEdits& Edits() {
        // Each call builds a new CViewEdits on the current model and destroys the one before, so a
        // reference from an earlier call is no longer valid. What the last command left behind has
        // to be read through m_edits, not through another Edits().
        m_edits = std::make_unique<CViewEdits>(*m_model);
        return *m_edits;
    }
    std::vector<uint8_t> Bytes(uint32_t from, uint32_t n) {
        std::vector<uint8_t> bytes;
        // The counter is 64 bits wide, so a range that ends on 0xFFFFFFFF comes to an end instead
        // of wrapping to 0.
        for (uint64_t a = from; a < uint64_t{from} + n; ++a)
            bytes.push_back(Buffer().GetByte(static_cast<uint32_t>(a)));
        return bytes;
    }
    // A byte pattern to find, in the view's element width.
    CFindDlg Pattern(const std::vector<uint32_t>& elements) {
        CFindDlg find;
        // Pattern values are whole elements, so an element of 2 bytes asks for 16 bits. A double
        // word such as 0xDEADBEEF is then one value and not four.
        find.SetElementBits(static_cast<int>(8 * ViewGeometry::ElementSize(m_model->Layout())));
        for (size_t i = 0; i < elements.size(); ++i)
            find.SetPatternValue(static_cast<int>(i), elements[i]);
        find.SetPatternLength(static_cast<int>(elements.size()));
        return find;
    }
    void Caret(uint32_t address) { m_model->SetCaret({address, 0, 0}); }
    // lastElement is the address where the last element starts, not the last byte: in words, a
    // block from 0 to 2 covers bytes 0 to 3.
    void Block(uint32_t start, uint32_t lastElement) { m_model->SetBlock(start, lastElement); }

    std::unique_ptr<CViewEdits> m_edits;
};

TEST_F(ViewEditsTest, PastesStopShortOfTheHighestAddressEvenAtTheTopOfTheSpace) {
    struct Case {
        const char* name;
        uint32_t high;
        uint32_t caret;
        int skip; // 0: Paste, else Paste Special
        size_t count;
        bool written;
    };
    // The last byte lands on caret + (count - 1) * (skip + 1). With skip 3, 0xF7 + 2 * 4 = 0xFF
    // still fits. 0xFFFFFFF8 + 8 is 2^32, which as a 32-bit sum would be 0 and seem to lie below
    // the highest address.
    const Case cases[] = {
        {"four bytes ending on H", 0xFF, 0xFC, 0, 4, true},
        {"four bytes one past H", 0xFF, 0xFD, 0, 4, false},
        {"at the top of the space", 0xFFFFFFFF, 0xFFFFFFFC, 0, 4, true},
        {"wrapping round the top", 0xFFFFFFFF, 0xFFFFFFFD, 0, 4, false},
        {"skip 1 ending on H", 0xFF, 0xFB, 1, 3, true},
        {"skip 1 one past H", 0xFF, 0xFC, 1, 3, false},
        {"skip 3 ending on H", 0xFF, 0xF7, 3, 3, true},
        {"skip 3 one past H", 0xFF, 0xF8, 3, 3, false},
        {"skip 3 wrapping round the top", 0xFFFFFFFF, 0xFFFFFFF8, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        New(0x100);
        Buffer().SetRange(0, c.high);
        Caret(c.caret);
        m_ui.boxes.clear();
        // 0xA5 marks what the paste wrote, so the checks of a refused paste can look for its
        // absence at the caret and at 0.
        const std::vector<uint8_t> values(c.count, 0xA5);
        const bool pasted = c.skip ? Edits().PasteSpecial(values, c.skip) : Edits().Paste(values);
        EXPECT_EQ(pasted, c.written);
        const uint64_t step = c.skip + 1;
        // Worked out in 64 bits, so the test does not itself wrap at the top of the space.
        const uint64_t last = c.caret + (c.count - 1) * step;
        if (c.written) {
            EXPECT_TRUE(m_ui.boxes.empty());
            EXPECT_EQ(Buffer().GetByte(static_cast<uint32_t>(last)), 0xA5);
        } else {
            EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{kPastePastHigh});
            // The length is judged before the first byte: a refused paste does not write the part
            // that would have fitted.
            EXPECT_NE(Buffer().GetByte(c.caret), 0xA5);
            EXPECT_NE(Buffer().GetByte(0), 0xA5); // nothing wrapped round to 0
        }
    }
}

TEST_F(ViewEditsTest, PasteVariantsWriteWhereTheySayAndUndoAsOne) {
    Open("pastes.bin", std::string(16, '\0'));
    m_model->SetEditMode(true);
    Caret(0);
    ASSERT_TRUE(Edits().PasteSpecial({0x11, 0x22, 0x33}, 1));
    // The addresses passed over keep their contents; nothing is filled in between the values.
    EXPECT_EQ(Bytes(0, 6), (std::vector<uint8_t>{0x11, 0, 0x22, 0, 0x33, 0}));
    Caret(8);
    ASSERT_TRUE(Edits().Paste({1, 2, 3}));
    // The block is five bytes long, so the pattern of two is repeated and then cut: AA 55 AA 55
    // AA. It also covers the 3 just pasted at address 10.
    Block(10, 14);
    ASSERT_TRUE(Edits().PatternPaste({0xAA, 0x55}));
    EXPECT_EQ(Bytes(8, 8), (std::vector<uint8_t>{1, 2, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0}));
    // An empty clipboard block writes nothing.
    EXPECT_FALSE(Edits().PatternPaste({}));
    EXPECT_FALSE(Edits().Paste({}));
    m_model->Undo();
    // The first Undo takes back the whole pattern paste and gives address 10 its 3 again. The
    // paste before it is a group of its own.
    EXPECT_EQ(Bytes(8, 8), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
    m_model->Undo();
    m_model->Undo();
    EXPECT_EQ(Bytes(0, 16), std::vector<uint8_t>(16, 0));
    // Three Undos emptied the ring, so the two empty pastes above had left no group.
    EXPECT_TRUE(m_model->UndoRing().IsEmpty());
}

TEST_F(ViewEditsTest, CopyBlockGivesBytesOrFusesAsTheyAre) {
    Open("copy.bin", "\x12\x34\x56\x78"s);
    Block(1, 2);
    EXPECT_EQ(Edits().CopyBlock(), (std::vector<uint8_t>{0x34, 0x56}));
    Buffer().SetDataWidth(WIDTH_WORD);
    Block(0, 2);
    EXPECT_EQ(Edits().CopyBlock(), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
}

TEST_F(ViewEditsTest, FuseMapsCopyPasteAndFillFusesWithTheirChecksum) {
    std::string pattern = jedec::Pattern(100);
    Open("fuses.jed", jedec::File("fuses", "QF100*\r\n" + jedec::FuseFields(pattern, 32, 4)));
    ASSERT_TRUE(m_model->IsFuseMap());
    Block(0, 9);
    const std::optional<std::vector<uint8_t>> copied = Edits().CopyBlock();
    ASSERT_TRUE(copied);
    std::vector<uint8_t> expected;
    // A fuse is copied as one byte holding 0 or 1, not packed eight to a byte and not as a digit
    // character.
    for (size_t n = 0; n < 10; ++n)
        expected.push_back(pattern[n] == '1');
    EXPECT_EQ(*copied, expected);
    m_model->ClearBlock();
    Caret(50);
    ASSERT_TRUE(Edits().Paste(*copied));
    Block(20, 29);
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_FILL));
    Edits().Fill(1);
    // The same two changes are made to the text the file was built from, which then serves as the
    // expected state. Fuses 50 to 59 and 20 to 29 do not overlap, so their order does not matter.
    pattern.replace(50, 10, pattern.substr(0, 10));
    pattern.replace(20, 10, std::string(10, '1'));
    for (uint32_t n = 0; n < 100; ++n)
        ASSERT_EQ(Buffer().GetFuse(n), pattern[n] == '1') << n;
    // The checksum has to follow the edits: it is compared with the sum of the changed pattern,
    // not the one the file came with.
    EXPECT_EQ(Buffer().GetFuseChecksum(), jedec::FuseSum(pattern));
}

TEST_F(ViewEditsTest, APatchWritesItsRecordsAndUndoesAsOne) {
    Open("patched.bin", std::string(0x200, '\x01'));
    // Two bytes at 0x100, a run of three 0x7E at 0x110, the end marker, and after it bytes shaped
    // like a record that would put 0x99 at 0.
    std::vector<uint8_t> file = {'P',  'A',  'T',  'C',  'H',  0x00, 0x01, 0x00, 0x00, 0x02,
                                 0x11, 0x22, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00, 0x03, 0x7E,
                                 'E',  'O',  'F',  0x00, 0x00, 0x00, 0x00, 0x01, 0x99};
    const std::optional<IpsPatch::Patch> patch = IpsPatch::Parse(file);
    ASSERT_TRUE(patch);
    uint64_t written = 0;
    ASSERT_TRUE(Edits().ApplyPatch(*patch, written));
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(Bytes(0x100, 2), (std::vector<uint8_t>{0x11, 0x22}));
    // Reads one byte more on either side of the run, to show that it neither starts early nor runs
    // on.
    EXPECT_EQ(Bytes(0x10F, 5), (std::vector<uint8_t>{0x01, 0x7E, 0x7E, 0x7E, 0x01}));
    EXPECT_EQ(Buffer().GetByte(0), 0x01); // the record after "EOF" is not applied
    // One record for the group and one for each of the five bytes, although the patch had just two
    // records.
    EXPECT_EQ(m_model->UndoRing().UsedRecords(), 1u + 5);
    m_model->Undo();
    EXPECT_EQ(Bytes(0x100, 0x20), std::vector<uint8_t>(0x20, 0x01));
}

TEST_F(ViewEditsTest, FillWritesEachElementFromItsMostSignificantByte) {
    struct Case {
        int width;
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {WIDTH_BYTE, 0x5A, {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
        {WIDTH_WORD, 0x1234, {0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34}},
        {WIDTH_DWORD, 0x12345678, {0x12, 0x34, 0x56, 0x78, 0x12, 0x34, 0x56, 0x78}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Open("fill.bin", std::string(12, '\0'));
        Buffer().SetDataWidth(c.width);
        // Eight bytes are filled in each width, so the last element starts at 7, 6 or 4.
        Block(0, 8 - ViewGeometry::ElementSize(m_model->Layout()));
        ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_FILL));
        Edits().Fill(c.value);
        EXPECT_EQ(Bytes(0, 8), c.bytes);
        // The file is four bytes longer than the block, to catch a fill that runs past its end.
        EXPECT_EQ(Bytes(8, 4), std::vector<uint8_t>(4, 0));
        m_model->Undo();
        EXPECT_EQ(Bytes(0, 12), std::vector<uint8_t>(12, 0));
    }
}

TEST_F(ViewEditsTest, ReverseSwapsWholeElementsAndUndoes) {
    struct Case {
        int width;
        uint32_t lastElement;
        std::vector<uint8_t> bytes;
    };
    // The bytes inside an element keep their order: as words, 01 02, 03 04, 05 06 become 05 06, 03
    // 04, 01 02. A block of one element stays as it was, and the byte case leaves the 6 outside
    // its block alone.
    const Case cases[] = {
        {WIDTH_BYTE, 4, {5, 4, 3, 2, 1, 6}},
        {WIDTH_WORD, 4, {5, 6, 3, 4, 1, 2}},
        {WIDTH_DWORD, 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Open("reverse.bin", "\x01\x02\x03\x04\x05\x06"s);
        Buffer().SetDataWidth(c.width);
        Block(0, c.lastElement);
        ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_REVERSE));
        Edits().Reverse();
        EXPECT_EQ(Bytes(0, 6), c.bytes);
        m_model->Undo();
        EXPECT_EQ(Bytes(0, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    }
}

TEST_F(ViewEditsTest, ReversingALargeBlockLoadsEachPageAFewTimesNotEachByte) {
    const std::vector<uint8_t> data = TestPattern(3u << 20, 7);
    Open("large.bin", std::string(data.begin(), data.end()));
    Buffer().SetDataWidth(WIDTH_WORD);
    // The block leaves out the first and the last word, so the test also sees whether the swap
    // stays inside its ends.
    Block(2, static_cast<uint32_t>(data.size() - 4));
    m_ui.answers = {IDYES}; // no room to undo it
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_REVERSE));
    // Reverse works from both ends at once. Swapping one pair at a time would send the window back
    // and forth between distant pages, so the page loads are counted from here on.
    const uint64_t loads = Buffer().GetReader()->GetPageLoadCount();
    Edits().Reverse();
    EXPECT_LT(Buffer().GetReader()->GetPageLoadCount() - loads, 400u);
    std::vector<uint8_t> expected = data;
    // The expected result is worked out in memory by the plain method, a word from each end at a
    // time.
    for (size_t lo = 2, hi = data.size() - 4; lo < hi; lo += 2, hi -= 2) {
        std::swap(expected[lo], expected[hi]);
        std::swap(expected[lo + 1], expected[hi + 1]);
    }
    EXPECT_TRUE(Bytes(0, static_cast<uint32_t>(data.size())) == expected);
}

TEST_F(ViewEditsTest, ArrangeBitsReroutesEveryElement) {
    Open("arrange.bin", "\x01\x0F\x12\x34"s);
    Block(0, 3);
    CArrangeBitsDlg reverse(8);
    reverse.ReverseBits();
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_ARRANGE));
    Edits().Arrange(reverse);
    // 0x12 is 00010010 and reads backwards as 01001000, 0x48. 0x34 is 00110100 and becomes
    // 00101100, 0x2C.
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x80, 0xF0, 0x48, 0x2C}));
    Buffer().SetDataWidth(WIDTH_WORD);
    Block(2, 2);
    CArrangeBitsDlg nibbles(16);
    nibbles.SwapNibbles();
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_ARRANGE));
    Edits().Arrange(nibbles);
    // The word at 2 is now 0x482C, and swapping the two digits in each of its bytes gives 0x84C2.
    EXPECT_EQ(Bytes(2, 2), (std::vector<uint8_t>{0x84, 0xC2}));
    m_model->Undo();
    m_model->Undo();
    EXPECT_EQ(Bytes(0, 4), (std::vector<uint8_t>{0x01, 0x0F, 0x12, 0x34}));
}

// A block over pages whose page files were spoiled (cut to half): every command that reads the
// block stops with one message that names the file and the address, whatever the number of
// pages it could not read, and every time it is run; the ones that change the block change
// nothing of it, and the checksum shows no sum.
TEST_F(ViewEditsTest, ACommandOverPagesThatCannotBeReadStopsWithOneMessageAndChangesNothing) {
    const std::vector<uint8_t> data = TestPattern(0x300000, 5);
    Open("spoiled.bin", std::string(data.begin(), data.end()));
    // The window walks through the file: its first pages wait in page files.
    Bytes(0, static_cast<uint32_t>(data.size()));
    int spoiled = 0;
    for (uint32_t page = 0; page < 64; ++page) {
        const std::string swap = Buffer().GetSwapFilePath(page);
        // Pages without a file are passed over: they have not been written out, and there is
        // nothing to spoil.
        if (std::filesystem::exists(swap)) {
            std::filesystem::resize_file(swap, std::filesystem::file_size(swap) / 2);
            ++spoiled;
        }
    }
    // At least two pages have to be bad, or a single message would prove nothing about one message
    // for several failures.
    ASSERT_GT(spoiled, 1);
    Block(0, static_cast<uint32_t>(data.size() - 1));
    CArrangeBitsDlg reverse(8);
    reverse.ReverseBits();
    CFindDlg find = Pattern({0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A, 0xA5, 0x5A});
    const struct {
        const char* command;
        std::function<bool(CViewEdits&)> run; // true: the command went through
    } cases[] = {
        {"Reverse Values",
         [](CViewEdits& edits) {
             // The question about undo room is answered Yes, so the reservation goes through and
             // the false result has to come from Reverse itself.
             return edits.ReserveBlock(CUndoRing::KIND_REVERSE) && edits.Reverse();
         }},
        {"Arrange Bits",
         [&reverse](CViewEdits& edits) {
             return edits.ReserveBlock(CUndoRing::KIND_ARRANGE) && edits.Arrange(reverse);
         }},
        {"Checksum Block", [](CViewEdits& edits) { return edits.ChecksumText().has_value(); }},
        {"Copy Block", [](CViewEdits& edits) { return edits.CopyBlock().has_value(); }},
        {"Find",
         [&find, this](CViewEdits& edits) {
             // The search runs from the caret, so it is put back to 0 for each run to pass over
             // the spoiled pages.
             Caret(0);
             return edits.Search(find, true);
         }},
    };
    for (const auto& c : cases) {
        // The second run shows that a failure already reported is reported again, and is not taken
        // for a success.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(std::string(c.command) + ", run " + std::to_string(run));
            // Block, boxes and answers are set anew for each run, so that what one command did to
            // them does not reach the next.
            Block(0, static_cast<uint32_t>(data.size() - 1));
            m_ui.boxes.clear();
            m_ui.answers = {IDYES}; // no room to undo it
            EXPECT_FALSE(c.run(Edits()));
            ASSERT_EQ(m_ui.Errors().size(), 1u) << ::testing::PrintToString(m_ui.Errors());
            EXPECT_EQ(
                m_ui.Errors()[0].rfind("spoiled.bin could not be read whole from address ", 0), 0u)
                << m_ui.Errors()[0];
            EXPECT_NE(m_ui.Errors()[0].find("so " + std::string(c.command) + " was not done"),
                      std::string::npos)
                << m_ui.Errors()[0];
            // A command that reads as it writes could have changed the part before the first bad
            // page. The document must still count as unmodified.
            EXPECT_FALSE(m_doc->IsModified());
            // The pages that could be read hold what they held.
            EXPECT_TRUE(Bytes(0x2F0000, 0x10000) ==
                        std::vector<uint8_t>(data.end() - 0x10000, data.end()));
        }
    }
}

TEST_F(ViewEditsTest, AChangeTheWindowCannotKeepStopsTheCommandThereAndUndoFinishesLater) {
    New(0x30000);
    m_model->SetEditMode(true);
    // The block is 0x200 bytes long and crosses from page 1 to page 2 at 0x20000.
    Block(0x1FF00, 0x200FF);
    // Page 1 holds the first half of the block; its page file finds a folder in its place.
    const std::string page1 = Buffer().GetSwapFilePath(1);
    std::filesystem::create_directory(page1);
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_FILL));
    // The first 0x100 bytes go into page 1. For the byte at 0x20000 the window has to move, which
    // means writing page 1 to its file, and the folder there prevents it.
    Edits().Fill(0x77);
    // Read through m_edits, because Edits() would replace the object that holds the result.
    const CViewEdits::Run& run = m_edits->LastRun();
    EXPECT_EQ(run.written, 0x100u);
    // 0x1FF00 plus the 0x100 bytes written is 0x20000, the first address that was not changed.
    EXPECT_EQ(run.notKeptAt, 0x20000u);
    EXPECT_EQ(run.notKept, LoadString(IDS_PAGE_FILE_WRITE_FAILED) + page1 + " (Is a folder)");
    EXPECT_NE(run.StoppedText().find("Fill Block stopped at address 00020000"), std::string::npos)
        << run.StoppedText();
    EXPECT_TRUE(m_ui.boxes.empty()) << "the command says it, once";
    EXPECT_EQ(Bytes(0x1FF00, 0x100), std::vector<uint8_t>(0x100, 0x77));
    // The byte not kept is no change to undo: the group holds the bytes changed.
    EXPECT_EQ(m_model->UndoRing().UsedRecords(), 1u + 0x100);
    m_model->Undo();
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(Bytes(0x1FF00, 0x100), std::vector<uint8_t>(0x100, 0xFF));
    std::filesystem::remove(page1);

    // A whole fill, then an Undo whose window cannot move on: it stops, and goes on later. Page 2
    // holds a byte besides the block, so its page file is needed when the window leaves it.
    EXPECT_TRUE(Buffer().SetByte(0x20200, 0xAB, 1));
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_FILL));
    Edits().Fill(0x55);
    // The second half needs a group that covers the whole block, so a stopped fill has to end the
    // test here.
    ASSERT_FALSE(m_edits->LastRun().Stopped());
    Buffer().GetByte(0x30000); // the window moves on; pages 1 and 2 wait in their files
    {
        CScopedFileSizeLimit full(0x1000); // no page file can be written whole
        // Undo goes from the newest record back: 0x200FF down to 0x20000 in page 2, and then
        // 0x1FFFF in page 1. For that step page 2 has to be written out, which the size limit
        // prevents.
        m_model->Undo();
    }
    ASSERT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(m_ui.Errors()[0].rfind("Undo stopped at address 0001FFFF", 0), 0u)
        << m_ui.Errors()[0];
    EXPECT_NE(m_ui.Errors()[0].find(Buffer().GetSwapFilePath(2) + " (File too large)"),
              std::string::npos)
        << m_ui.Errors()[0];
    EXPECT_EQ(Bytes(0x20000, 0x100), std::vector<uint8_t>(0x100, 0xFF));
    // The lower half still holds the fill, and its records have to stay in the ring for the next
    // Undo.
    EXPECT_EQ(Bytes(0x1FF00, 0x100), std::vector<uint8_t>(0x100, 0x55));
    // The limit ended with its scope, so the same command now finishes the remaining 0x100 bytes
    // without another box.
    m_model->Undo();
    EXPECT_EQ(m_ui.Errors().size(), 1u);
    EXPECT_EQ(Bytes(0x1FF00, 0x200), std::vector<uint8_t>(0x200, 0xFF));
    // The byte beside the block came from no command of the ring, so it has to survive both Undos
    // and the trips through the page file.
    EXPECT_EQ(Buffer().GetByte(0x20200), 0xAB);
    EXPECT_TRUE(m_model->UndoRing().IsEmpty());
}

TEST_F(ViewEditsTest, TheChecksumOfABlockCoversItsBytesOnly) {
    Open("sum.bin", "xabcx"s);
    // The sum is that of 'a', 'b' and 'c': 0x61 + 0x62 + 0x63 = 0x126. Either 'x' beside the block
    // would change it.
    Block(1, 3);
    EXPECT_EQ(Edits().ChecksumText(), "Byte Checksum of selected block is 00000126\n"
                                      "CRC-16 of selected block is 5749\n"
                                      "CRC-32 (89LPC9xx) of selected block is 0007E01D");
}

TEST_F(ViewEditsTest, SearchFindsMatchesOnTheCaretAndEndingOnTheHighestAddress) {
    struct Case {
        const char* name;
        std::string file;
        int width;
        std::vector<uint32_t> pattern;
        uint32_t caret;
        bool fromCaret;
        std::optional<uint32_t> found;
    };
    // With fromCaret a match on the caret itself counts; without it the search starts one element
    // further, so in 11 11 11 the pair at 0 is followed by the pair at 1. For words, the 12 34 at
    // address 1 is passed over because elements start at even addresses, and the one at 4 is
    // found.
    const Case cases[] = {
        {"the only match ends on the highest address",
         "\x00\x00\x12\x34"s,
         WIDTH_BYTE,
         {0x12, 0x34},
         0,
         true,
         2},
        {"a match on the caret", "\x11\x11\x11\x00"s, WIDTH_BYTE, {0x11, 0x11}, 0, true, 0},
        {"next: overlapping matches", "\x11\x11\x11\x00"s, WIDTH_BYTE, {0x11, 0x11}, 0, false, 1},
        {"next: none after the last",
         "\x11\x11\x11\x00"s,
         WIDTH_BYTE,
         {0x11, 0x11},
         1,
         false,
         std::nullopt},
        {"longer than the file",
         "\x11\x11"s,
         WIDTH_BYTE,
         {0x11, 0x11, 0x11},
         0,
         true,
         std::nullopt},
        {"words only on element boundaries",
         "\x00\x12\x34\x00\x12\x34"s,
         WIDTH_WORD,
         {0x1234},
         0,
         true,
         4},
        {"a double word",
         "\x00\x00\x00\x00\xDE\xAD\xBE\xEF"s,
         WIDTH_DWORD,
         {0xDEADBEEF},
         0,
         true,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("find.bin", c.file);
        Buffer().SetDataWidth(c.width);
        Caret(c.caret);
        m_ui.boxes.clear();
        const bool found = Edits().Search(Pattern(c.pattern), c.fromCaret);
        EXPECT_EQ(found, c.found.has_value());
        if (c.found) {
            EXPECT_TRUE(m_model->IsBlockDefined());
            EXPECT_EQ(m_model->GetCaret().address, *c.found);
            const uint32_t size = ViewGeometry::ElementSize(m_model->Layout());
            // A match becomes a block whose end is the start of its last element: two bytes found
            // at 2 end at 3, and a single word found at 4 ends at 4.
            EXPECT_EQ(m_model->GetBlockEnd(), *c.found + (c.pattern.size() - 1) * size);
            EXPECT_EQ(m_ui.beeps.back(), BeepKind::Asterisk);
        } else {
            // A notice, not an error: the values are not there.
            EXPECT_TRUE(m_ui.Errors().empty());
            ASSERT_EQ(m_ui.boxes.size(), 1u);
            EXPECT_EQ(m_ui.boxes[0].text.rfind(std::string(kNotFound) + "\n\n", 0), 0u);
            EXPECT_EQ(m_ui.boxes[0].icon, MsgIcon::Information);
            // A search without a result leaves the caret where it was, so the user keeps the
            // place.
            EXPECT_EQ(m_model->GetCaret().address, c.caret);
            EXPECT_FALSE(m_model->IsBlockDefined());
        }
    }
}

TEST_F(ViewEditsTest, SearchReachesTheTopOfTheSpaceAndAcrossItsReadingSteps) {
    New(0x100);
    Buffer().SetRange(0, 0xFFFFFFFF);
    EXPECT_TRUE(Buffer().SetByte(0xFFFFFFFE, 0xC3, 1));
    EXPECT_TRUE(Buffer().SetByte(0xFFFFFFFF, 0x3C, 1));
    // The pair lies on both sides of 0x100000. A search that looked at each step by itself would
    // find neither half as a match.
    EXPECT_TRUE(Buffer().SetByte(0x0FFFFF, 0xC3, 1)); // across the first reading step
    EXPECT_TRUE(Buffer().SetByte(0x100000, 0x3C, 1));
    Caret(0);
    ASSERT_TRUE(Edits().Search(Pattern({0xC3, 0x3C}), true));
    EXPECT_EQ(m_model->GetCaret().address, 0x0FFFFFu);
    // Starts close to the top, so that the search need not read the whole 4 GB range.
    Caret(0xFFF00000);
    ASSERT_TRUE(Edits().Search(Pattern({0xC3, 0x3C}), false));
    EXPECT_EQ(m_model->GetCaret().address, 0xFFFFFFFEu);
    EXPECT_EQ(m_model->GetBlockEnd(), 0xFFFFFFFFu);
    // From the match at 0xFFFFFFFE there is no room for another pair. The search has to end there
    // and not go round to the pair at 0x0FFFFF.
    EXPECT_FALSE(Edits().Search(Pattern({0xC3, 0x3C}), false));
}

TEST_F(ViewEditsTest, FindPreloadsThePatternFromTheBlock) {
    Open("preload.bin", "\x12\x34\x56\x78\x9A\xBC\xDE\xF0\x12\x34\x56\x78"s);
    Buffer().SetDataWidth(WIDTH_WORD);
    Block(0, 4);
    CFindDlg find;
    Edits().PreloadPattern(find);
    EXPECT_EQ(find.GetElementBits(), 16);
    // The words at 0, 2 and 4 are taken, so a block end of 4 gives three values, the last being 9A
    // BC.
    ASSERT_EQ(find.GetPatternLength(), 3);
    EXPECT_EQ(find.GetPatternValue(2), 0x9ABCu);
    // The block holds the pattern: the search goes past it.
    find.SetPatternLength(2);
    ASSERT_TRUE(Edits().Search(find, false));
    EXPECT_EQ(m_model->GetCaret().address, 8u);
    m_model->ClearBlock();
    Edits().PreloadPattern(find);
    // Without a block the pattern is emptied rather than left as it was.
    EXPECT_EQ(find.GetPatternLength(), 0);
}

TEST_F(ViewEditsTest, LongRunsReportProgressAndStopWhereTheUserSays) {
    New(0x40000);
    CStoppingProgress progress(1);
    m_model->SetProgress(&progress);
    m_model->SelectAll();
    m_ui.answers = {IDYES}; // no room to undo it
    ASSERT_TRUE(Edits().ReserveBlock(CUndoRing::KIND_FILL));
    Edits().Fill(0x77);
    EXPECT_EQ(progress.titles, std::vector<std::string>{"Fill Block"});
    EXPECT_EQ(progress.total, 0x40000u);
    // Progress is reported after every 0x10000 bytes, and the second report is the one that gets
    // the stop. What was filled up to 0x20000 stays filled.
    EXPECT_EQ(progress.steps, (std::vector<uint64_t>{0x10000, 0x20000}));
    // The end is reported once although the run was broken off, so a progress window would not
    // stay open.
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(Buffer().GetByte(0x1FFFF), 0x77);
    EXPECT_NE(Buffer().GetByte(0x20000), 0x77);
    // A stopped search finds nothing and says nothing.
    CStoppingProgress stop(0);
    m_model->SetProgress(&stop);
    Buffer().SetRange(0, 0x3FFFFF);
    Caret(0);
    m_ui.boxes.clear();
    EXPECT_FALSE(Edits().Search(Pattern({0x12}), true));
    // A stopped search must not claim that the values are not there, since it has not read the
    // whole range.
    EXPECT_TRUE(m_ui.boxes.empty());
    // Both progress objects are local to this test while the model belongs to the fixture and
    // outlives them, so its pointer is cleared first.
    m_model->SetProgress(nullptr);
}

} // namespace
