/*
 * Exercises CObjFile as a 32-bit address space seen through a movable window of two halves, with
 * edited pages parked in swap files when the window moves. The tests drive it through byte access,
 * raw window pointers, fuses and saving, then check page states, files on disk, parse counts and
 * recorded message boxes. Fixture tests share m_buffer, m_reader, m_owner and m_ui, and must call
 * Open or OpenNew before touching the buffer. A read of a distant address is the usual way to push
 * a page out. Cases that loop destroy the buffer between rounds where swap files or slots could
 * carry over.
 */
#include "tests/buffer/BufferTestSupport.h"

#include "buffer/BufferStrings.h"
#include "buffer/FileParams.h"
#include "platform/Folders.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;

// In the 0x20000-byte window one half is one page, so page n covers addresses n * 0x10000 up to n
// * 0x10000 + 0xFFFF. Smaller windows have smaller pages, and this constant does not apply to
// them.
constexpr uint32_t kHalf = 0x10000;
// Expected for a half that holds no page, as when the window reaches the end of the address space.
constexpr uint32_t kNone = CObjFile::kNoPage;

// State and swap file are checked apart because a page can be out of the window without having a
// file: blank pages need none.
struct PageExpect {
    uint32_t page;
    PageState state;
    bool swapFile;
};

// One access pattern with its outcome: steps runs on a new buffer, pages lists what to look up
// afterwards, and half0 and half1 are the page numbers the two window halves must then hold.
struct PageCase {
    const char* name;
    std::function<void(CObjFile&)> steps;
    std::vector<PageExpect> pages;
    uint32_t half0;
    uint32_t half1;
};

TEST_F(BufferTest, PageStatesAndSwapFilesAfterEachAccessPattern) {
    const PageCase cases[] = {
        {"a first read loads pages 0 and 1",
         [](CObjFile& b) { b.GetByte(0); },
         {{0, PAGE_NOT_LOADED, false}, {1, PAGE_NOT_LOADED, false}},
         0,
         1},
        {"an edited page leaves through its swap file, an empty one as blank",
         [](CObjFile& b) {
             // The third argument is the defined flag. Address 0x50010 falls in page 5, so the
             // window holds pages 5 and 6 with only page 5 edited.
             EXPECT_TRUE(b.SetByte(5 * kHalf + 0x10, 0xA5, 1));
             // Page 9 is in neither half, so both must be emptied first. That eviction is what
             // decides between a swap file and a blank page.
             b.GetByte(9 * kHalf);
         },
         {{5, PAGE_SWAPPED, true}, {6, PAGE_BLANK, false}, {9, PAGE_NOT_LOADED, false}},
         9,
         10},
        {"a page whose defined bytes were all cleared loses its swap file",
         [](CObjFile& b) {
             // First round trip: gives page 5 a swap file, so that there is one to lose.
             EXPECT_TRUE(b.SetByte(5 * kHalf + 0x10, 0xA5, 1));
             b.GetByte(9 * kHalf);
             // Brings page 5 back and takes away its single defined byte while leaving the value
             // 0xA5. The next eviction must go by the mask and not by the data, and drop the file.
             EXPECT_TRUE(b.SetByte(5 * kHalf + 0x10, 0xA5, 0));
             b.GetByte(9 * kHalf);
         },
         {{5, PAGE_BLANK, false}, {6, PAGE_BLANK, false}},
         9,
         10},
        {"the last page loads alone after both dirty halves are saved",
         [](CObjFile& b) {
             EXPECT_TRUE(b.SetByte(0x10, 1, 1));
             // 0x1FFFF is the last byte of page 1, so this edit stays in the same window and makes
             // the second half dirty too.
             EXPECT_TRUE(b.SetByte(2 * kHalf - 1, 2, 1));
             // 0xFFFFFFFF / 0x10000 = 65535, the last page. Its neighbour would start at 2^32,
             // beyond a 32-bit address, so the second half stays empty.
             b.GetByte(0xFFFFFFFF);
         },
         {{0, PAGE_SWAPPED, true}, {1, PAGE_SWAPPED, true}, {65535, PAGE_NOT_LOADED, false}},
         65535,
         kNone},
        {"a written byte outside any edit stays undefined and costs no file",
         [](CObjFile& b) {
             // A flag of 0 stores a value without defining it. With no defined byte in the page
             // there is nothing to keep, so eviction leaves it blank.
             EXPECT_TRUE(b.SetByte(3 * kHalf, 0x11, 0));
             b.GetByte(20 * kHalf);
         },
         {{3, PAGE_BLANK, false}, {4, PAGE_BLANK, false}},
         20,
         21},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenNew();
        c.steps(*m_buffer);
        for (const PageExpect& e : c.pages) {
            EXPECT_EQ(m_buffer->GetPageState(e.page), e.state) << "page " << e.page;
            EXPECT_EQ(SwapFileExists(e.page), e.swapFile) << "page " << e.page;
        }
        EXPECT_EQ(m_buffer->GetHalfPage(0), c.half0);
        EXPECT_EQ(m_buffer->GetHalfPage(1), c.half1);
        // Ends the buffer here so that the next pattern starts without this one's swap files.
        m_buffer.reset();
    }
}

// In word width a custom fill value is spread over two addresses, high byte first: 0x12AB gives
// 0x12 at address 0 and 0xAB at address 1. Neither counts as defined data.
TEST_F(BufferTest, NewBufferReadsTheHighByteOfTheFillUndefined) {
    OpenNew();
    m_reader->SetFillMode(FILL_CUSTOM);
    m_buffer->SetDataWidth(WIDTH_WORD);
    m_reader->SetFillValue(0x12AB);
    // Starts at a value that is neither 0 nor 1, so the check below proves that GetByte wrote the
    // flag.
    int defined = 7;
    EXPECT_EQ(m_buffer->GetByte(0, &defined), 0x12);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(m_buffer->GetByte(1), 0xAB);
}

// Pins the on-disk layout byte by byte: 4 reserved bytes, one mask bit for each data byte, then
// the data. Writing and reading back through the buffer alone would not notice a change made to
// both sides.
TEST_F(BufferTest, SwapFileHoldsReservedBytesThenMaskThenData) {
    OpenNew();
    EXPECT_TRUE(m_buffer->SetByte(5 * kHalf + 0x11, 0xA5, 1));
    m_buffer->GetByte(9 * kHalf);
    char name[32];
    // The file name carries the buffer's slot and the page number in hex, which keeps open buffers
    // and their pages apart in the shared temp folder.
    std::snprintf(name, sizeof name, "kv%02x%04x.tmp", m_buffer->GetFileSlot(), 5);
    const std::string path = GetTempFolder() + name;
    EXPECT_EQ(m_buffer->GetSwapFilePath(5), path);
    const std::string bytes = ReadFileText(path);
    // 4 + 0x2000 mask bytes + 0x10000 data bytes = 73732. It is an ASSERT because the indexing
    // below would run past a shorter string.
    ASSERT_EQ(bytes.size(), 4u + kHalf / 8 + kHalf);
    const size_t maskAt = 4;
    const size_t dataAt = 4 + kHalf / 8;
    EXPECT_EQ(static_cast<uint8_t>(bytes[maskAt + 2]), 0x02); // offset 0x11: byte 2, bit 1
    EXPECT_EQ(static_cast<uint8_t>(bytes[maskAt + 3]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(bytes[dataAt + 0x11]), 0xA5);
    // The undefined neighbour is stored as the fill value 0xFF, so the data part holds a full page
    // and not just the edited bytes.
    EXPECT_EQ(static_cast<uint8_t>(bytes[dataAt + 0x10]), 0xFF);
}

TEST_F(BufferTest, ASwapFileLeftLongerByAnEarlierRunIsCutToItsPage) {
    OpenNew();
    // The path is known before a page has been swapped out, which lets the test plant a file there
    // first.
    const std::string path = m_buffer->GetSwapFilePath(5);
    {
        // The inner scope closes the stream, so the 196608 bytes are flushed before the buffer
        // writes its 73732 over them.
        std::ofstream stale(path, std::ios::binary);
        stale << std::string(3 * kHalf, '\x5A');
    }
    EXPECT_TRUE(m_buffer->SetByte(5 * kHalf + 0x11, 0xA5, 1));
    m_buffer->GetByte(9 * kHalf);
    ASSERT_EQ(m_buffer->GetPageState(5), PAGE_SWAPPED);
    // Overwriting without truncating would leave 0x5A bytes after the page and the size would
    // still be 196608.
    EXPECT_EQ(fs::file_size(path), 4u + kHalf / 8 + kHalf);
    int defined = 5;
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 0x10, &defined), 0xFF);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 0x11, &defined), 0xA5);
    EXPECT_EQ(defined, 1);
}

// A parse is needed once to fill the pages. After that, an edited page must return from its swap
// file, since a second parse would bring back the record's 3 at offset 2 in place of the edited
// 0x33.
TEST_F(BufferTest, SwappedPageComesBackWithoutParsing) {
    Open(Record(5 * kHalf, {1, 2, 3}) + Record(9 * kHalf, {9}));
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 1, &defined), 2);
    EXPECT_EQ(defined, 1);
    EXPECT_TRUE(m_buffer->SetByte(5 * kHalf + 2, 0x33, 1));
    EXPECT_EQ(m_buffer->GetByte(9 * kHalf), 9);
    EXPECT_EQ(m_buffer->GetPageState(5), PAGE_SWAPPED);
    // Taken after page 5 has left the window, so that the count covers exactly the reads that
    // bring it back.
    const size_t parses = m_reader->parses.size();
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 2, &defined), 0x33);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf), 1);
    EXPECT_EQ(m_reader->parses.size(), parses); // page 5 restored, page 6 blank
    EXPECT_TRUE(m_owner.modified);
}

// The first byte read parses the file once and settles the state of the entire address space.
// Later reads anywhere, including blank pages, must not start another pass, and the address range
// is known from that pass as well.
TEST_F(BufferTest, OneParseProducesEveryPageWhateverTheRecordOrder) {
    // Records out of address order, two of them in one page, one at the top of the space.
    Open(Record(3 * kHalf, {0xBB}) + Record(0x10, {0xAA}) + Record(0xFFFFFFF0, {0xCC}) +
         Record(3 * kHalf + 1, {0xDD}));
    EXPECT_EQ(m_buffer->GetByte(0x10), 0xAA);
    ASSERT_EQ(m_reader->parses.size(), 1u);
    // Pages the pass left in memory stay there: no swap file is written for them.
    for (uint32_t page : {0u, 3u, 65535u}) {
        EXPECT_EQ(m_buffer->GetPageState(page), PAGE_HELD) << "page " << page;
        EXPECT_FALSE(SwapFileExists(page)) << "page " << page;
    }
    for (uint32_t page : {1u, 2u, 4u, 1000u}) {
        EXPECT_EQ(m_buffer->GetPageState(page), PAGE_BLANK) << "page " << page;
        EXPECT_FALSE(SwapFileExists(page)) << "page " << page;
    }
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(0xFFFFFFF0, &defined), 0xCC);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(m_buffer->GetByte(3 * kHalf), 0xBB);
    EXPECT_EQ(m_buffer->GetByte(3 * kHalf + 1), 0xDD);
    // Page 1000 has no record, so its bytes are made up from the fill value with the flag at 0,
    // without going to the file.
    EXPECT_EQ(m_buffer->GetByte(1000 * kHalf, &defined), 0xFF);
    EXPECT_EQ(defined, 0);
    EXPECT_EQ(m_buffer->GetByte(0x10), 0xAA);
    EXPECT_EQ(m_reader->parses.size(), 1u);
    EXPECT_EQ(m_buffer->GetLowAddress(), 0x10u);
    // The range ends at the last byte that has data, here a one-byte record, and not at the end of
    // its page.
    EXPECT_EQ(m_buffer->GetHighAddress(), 0xFFFFFFF0u);
}

// When an edited page cannot be saved, the window has to stay where it is: moving it would lose
// the only copy of the edit. The read that asked for the move gets the outside byte, and the edit
// goes out once the path is free again.
TEST_F(BufferTest, SwapFileThatCannotBeWrittenKeepsTheEditInMemory) {
    OpenNew();
    fs::create_directories(m_buffer->GetSwapFilePath(0)); // a folder where the file should go
    EXPECT_TRUE(m_buffer->SetByte(0x10, 0x42, 1));
    // Cleared between the two edits, so the check further down cannot pass on the strength of the
    // first one.
    m_owner.modified = false;
    EXPECT_TRUE(m_buffer->SetByte(0x11, 0x43, 1));
    // The outside byte is returned here and not the fill, because page 9 never came in. Once the
    // folder is gone the same read gives 0xFF.
    EXPECT_EQ(m_buffer->GetByte(9 * kHalf), CObjFile::kOutsideByte);
    const std::string expected =
        LoadString(IDS_PAGE_FILE_WRITE_FAILED) + m_buffer->GetSwapFilePath(0) + " (Is a folder)";
    ASSERT_EQ(m_ui.Errors(), std::vector<std::string>{expected});
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(0x10, &defined), 0x42);
    EXPECT_EQ(defined, 1);
    // The half must still count as dirty, otherwise a later eviction would drop the edit without
    // trying to write it.
    EXPECT_TRUE(m_buffer->IsHalfDirty(0));
    EXPECT_TRUE(m_owner.modified);

    m_buffer->GetByte(9 * kHalf); // tried again, reported once
    EXPECT_EQ(m_ui.Errors().size(), 1u);

    fs::remove(m_buffer->GetSwapFilePath(0));
    EXPECT_EQ(m_buffer->GetByte(9 * kHalf), 0xFF);
    EXPECT_EQ(m_buffer->GetPageState(0), PAGE_SWAPPED);
    EXPECT_EQ(m_buffer->GetByte(0x11), 0x43);
}

// Reads and writes report the same obstacle differently. SetByte returns false and leaves the
// reason in NotKeptWhy for its caller to show, while GetByte has no way to pass on a reason and
// raises the message box itself.
TEST_F(BufferTest, AByteTheWindowCannotMakeRoomForIsRefusedWithWhyAndNoBox) {
    OpenNew();
    EXPECT_TRUE(m_buffer->SetByte(0x10, 0x42, 1));
    const std::string page0 = m_buffer->GetSwapFilePath(0);
    fs::create_directories(page0);
    // Page 9 needs the window, whose page 0 has nowhere to go: the writer is told, not a box.
    EXPECT_FALSE(m_buffer->SetByte(9 * kHalf, 0x99, 1));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(m_buffer->NotKeptWhy(),
              LoadString(IDS_PAGE_FILE_WRITE_FAILED) + page0 + " (Is a folder)");
    EXPECT_EQ(m_buffer->GetByte(0x10), 0x42);
    // A read that meets the same page says so itself.
    EXPECT_EQ(m_buffer->GetByte(9 * kHalf), CObjFile::kOutsideByte);
    EXPECT_EQ(m_ui.Errors().size(), 1u);
    fs::remove(page0);
    // A refused write is not remembered as a lasting failure: with the path free, the same call
    // moves page 0 out and stores the byte.
    EXPECT_TRUE(m_buffer->SetByte(9 * kHalf, 0x99, 1));
    EXPECT_EQ(m_buffer->GetByte(0x10), 0x42);
    EXPECT_EQ(m_buffer->GetByte(9 * kHalf), 0x99);
}

// Damages the swap file while its page is out of the window. The lost page reads as undefined
// fill, takes no new bytes and is reported once, however often it is touched.
TEST_F(BufferTest, SwapFileThatIsShortOrMissingIsReportedAndShowsFill) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        uint32_t message;
    };
    const Case cases[] = {
        {"short", [](const std::string& p) { fs::resize_file(p, 100); }, IDS_PAGE_FILE_DAMAGED},
        {"missing", [](const std::string& p) { fs::remove(p); }, IDS_CANT_OPEN_OBJECT_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        OpenNew();
        EXPECT_TRUE(m_buffer->SetByte(5 * kHalf + 0x10, 0xA5, 1));
        m_buffer->GetByte(9 * kHalf);
        const std::string path = m_buffer->GetSwapFilePath(5);
        c.damage(path);
        int defined = 5;
        EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 0x10, &defined), 0xFF);
        // Only the value 1 is ruled out: the lost byte must not be passed off as defined data.
        EXPECT_NE(defined, 1);
        EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(c.message) + path});
        // The page keeps its swapped state after the failure. Marking it blank would turn lost
        // data into a page that looks as if it never had data.
        EXPECT_EQ(m_buffer->GetPageState(5), PAGE_SWAPPED);
        EXPECT_FALSE(m_buffer->SetByte(5 * kHalf + 0x10, 0x77, 1)); // the page is not held
        EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 0x10), 0xFF);
        // Three accesses have met the damaged page by now, two reads and a refused write, and
        // together they raised a single box.
        EXPECT_EQ(m_ui.Errors().size(), 1u);
        m_buffer.reset();
    }
}

TEST_F(BufferTest, DiscardAndDestructionRemoveEverySwapFile) {
    OpenNew();
    EXPECT_TRUE(m_buffer->SetByte(0x10, 1, 1));
    EXPECT_TRUE(m_buffer->SetByte(7 * kHalf, 2, 1));
    m_buffer->GetByte(20 * kHalf);
    ASSERT_TRUE(SwapFileExists(0));
    ASSERT_TRUE(SwapFileExists(7));
    // Set only so that the discard has something to reset.
    m_buffer->SetEditFlag(1);
    // Discarding goes beyond the files: page states, the edit flag and the address range return to
    // what they were before loading, and unsaved edits are gone.
    m_reader->DiscardSwappedPages();
    EXPECT_FALSE(SwapFileExists(0));
    EXPECT_FALSE(SwapFileExists(7));
    EXPECT_EQ(m_buffer->GetPageState(7), PAGE_NOT_LOADED);
    EXPECT_EQ(m_buffer->GetEditFlag(), 0);
    EXPECT_FALSE(m_buffer->IsRangeValid());

    EXPECT_TRUE(m_buffer->SetByte(3 * kHalf, 3, 1));
    m_buffer->GetByte(20 * kHalf);
    // The path is copied now because it cannot be asked for once the buffer is destroyed.
    const std::string path = m_buffer->GetSwapFilePath(3);
    ASSERT_TRUE(fs::exists(path));
    m_buffer.reset();
    EXPECT_FALSE(fs::exists(path));
}

// Byte selection is applied while parsing, so pages already loaded keep the old order. Discarding
// them makes the next read parse again, and 0x12 0x34 comes out as 0x34 0x12.
TEST_F(BufferTest, SettingsChangeParsesAgainWithTheNewSettings) {
    Open(Record(0, {0x12, 0x34}));
    EXPECT_EQ(m_buffer->GetByte(0), 0x12);
    m_buffer->SetByteSelect(BYTESEL_ALL_REVERSED);
    m_reader->DiscardSwappedPages();
    EXPECT_EQ(m_buffer->GetByte(0), 0x34);
    EXPECT_EQ(m_buffer->GetByte(1), 0x12);
}

// Here one window holds the entire file and does not page. Addresses past it are refused, not
// loaded: reads give the outside byte, and writes return false with the window size in the reason.
TEST_F(BufferTest, WholeFileWindowStaysResidentAcrossByteAccess) {
    Open(Record(0, {'A', 'B', 'C'}), FORMAT_JAM);
    uint8_t* data = nullptr;
    uint8_t* mask = nullptr;
    ASSERT_EQ(m_reader->GetData(0, 3, &data, &mask), READ_OPEN);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 3), "ABC");
    EXPECT_EQ(m_buffer->GetByte(1), 'B');
    EXPECT_TRUE(m_buffer->SetByte(0x10, 7, 1));
    EXPECT_EQ(m_buffer->GetByte(0x100000), CObjFile::kOutsideByte);
    EXPECT_FALSE(m_buffer->SetByte(0x100000, 7, 1));
    EXPECT_EQ(m_buffer->NotKeptWhy(),
              Format(LoadString(IDS_OUTSIDE_WINDOW).c_str(), m_buffer->GetWindowSize()));
    EXPECT_TRUE(m_ui.boxes.empty());
    EXPECT_EQ(m_buffer->GetByte(0x10), 7);
    EXPECT_EQ(m_buffer->GetByte(2), 'C');
    EXPECT_EQ(m_reader->parses.size(), 1u);
    // The pair (-1, -1) is what this single whole-file pass is recorded with, and no second pass
    // may follow from the byte accesses above.
    EXPECT_EQ(m_reader->parses[0], std::make_pair(-1, -1));
}

TEST_F(BufferTest, WholeFileFormatLoadsOnTheFirstByteAccessToo) {
    Open(Record(2, {0x5A}), FORMAT_POF);
    EXPECT_EQ(m_buffer->GetByte(2), 0x5A);
    EXPECT_TRUE(m_buffer->IsResident());
    EXPECT_EQ(m_buffer->GetByte(m_buffer->GetWindowSize()), CObjFile::kOutsideByte);
    EXPECT_EQ(m_reader->parses.size(), 1u);
}

// A fuse number counts bits, lowest bit of a byte first. Fuse 8 is bit 0 of byte 1, so GetData
// points at 0xF0. Fuse 3 is bit 3 of 0x0F and set, fuse 4 is clear, and fuse 12 is bit 4 of 0xF0
// and set.
TEST_F(BufferTest, FuseMapDataStartsAtTheFuseByte) {
    Open(Record(0, {0x0F, 0xF0}), FORMAT_JEDEC);
    uint8_t* data = nullptr;
    // A non-null start value, never dereferenced, shows that GetData itself sets the pointer to
    // null: a fuse map has no mask.
    uint8_t* mask = reinterpret_cast<uint8_t*>(1);
    ASSERT_EQ(m_reader->GetData(8, 0, &data, &mask), READ_OPEN);
    EXPECT_EQ(mask, nullptr);
    EXPECT_EQ(*data, 0xF0);
    EXPECT_EQ(m_buffer->GetFuse(3), 1);
    EXPECT_EQ(m_buffer->GetFuse(4), 0);
    EXPECT_EQ(m_buffer->GetFuse(12), 1);
}

// Bytes stored through the raw pointer bypass SetByte, so the buffer cannot track them one by one.
// It must still write both halves out when the window moves, going by the mask bits the caller
// set.
TEST_F(BufferTest, DeviceFilledWindowPagesOutAndComesBackWhole) {
    OpenNew();
    uint8_t* window = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(m_buffer->GetWindow(&window, &size));
    EXPECT_EQ(size, CObjFile::kDataWindowSize);
    window[0] = 0x12;
    window[size - 1] = 0x34;
    // The caller owns the mask when filling the window directly. Byte 0 is bit 0 of the first mask
    // byte, and byte size - 1 is bit 7 of the last.
    m_buffer->GetMask()[0] |= 1;
    m_buffer->GetMask()[size / 8 - 1] |= 0x80;
    // Far beyond the first window, as a device of several megabytes is read.
    EXPECT_EQ(m_buffer->SetByte(0x3FFFFF, 0x56, 1), 1);
    EXPECT_FALSE(m_buffer->IsResident());
    EXPECT_TRUE(SwapFileExists(0));
    EXPECT_TRUE(SwapFileExists(1));
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(0, &defined), 0x12);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(m_buffer->GetByte(size - 1), 0x34);
    EXPECT_EQ(m_buffer->GetByte(0x3FFFFF, &defined), 0x56);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(m_buffer->GetByte(size, &defined), 0xFF); // fill, not the outside byte
    EXPECT_EQ(defined, 0);
}

TEST_F(BufferTest, WindowOfABufferWithAFileHoldsBaseZeroAndKeepsPaging) {
    Open(Record(0x10, {0x42}) + Record(0x50000, {0x43}));
    m_buffer->GetByte(0x10);
    m_buffer->GetByte(0x50000); // page 0 to its swap file: the window gets it back clean
    uint8_t* window = nullptr;
    uint32_t size = 0;
    // The window stands at page 5 at this point. GetWindow has to move it back to address 0 before
    // handing out a pointer, so that window[n] is address n.
    ASSERT_TRUE(m_buffer->GetWindow(&window, &size));
    EXPECT_EQ(window[0x10], 0x42);
    EXPECT_FALSE(m_buffer->IsResident());
    // What goes in through the pointer leaves with its page and comes back.
    window[0x11] = 0x99;
    // Offset 0x11 is mask byte 2, bit 1. Without this bit the byte would not count as defined.
    m_buffer->GetMask()[0x11 / 8] |= 1u << (0x11 % 8);
    EXPECT_EQ(m_buffer->GetByte(0x50000), 0x43);
    int defined = 0;
    EXPECT_EQ(m_buffer->GetByte(0x11, &defined), 0x99);
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(m_buffer->GetByte(0x10), 0x42);
}

// GetWindow promises address 0 at the start of the window. If the page in the way cannot be
// written out, it must fail, as a pointer to page 5 would be taken for address 0.
TEST_F(BufferTest, WindowIsRefusedWhenItCannotMoveToBaseZero) {
    OpenNew();
    EXPECT_TRUE(m_buffer->SetByte(5 * kHalf, 1, 1));
    fs::create_directories(m_buffer->GetSwapFilePath(5)); // page 5 cannot leave the window
    uint8_t* window = nullptr;
    EXPECT_FALSE(m_buffer->GetWindow(&window, nullptr));
    EXPECT_EQ(m_buffer->SetByte(0x10, 2, 1), 0);
    // One message for the two refusals: SetByte hands its reason back and does not open a box.
    EXPECT_EQ(m_ui.Errors().size(), 1u);
    fs::remove(m_buffer->GetSwapFilePath(5));
    EXPECT_EQ(m_buffer->SetByte(0x10, 2, 1), 1);
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf), 1);
}

// The rows show three patterns. Formats that page get 0x20000 whatever the length. Fuse maps and
// POF files get at least 0x80000, and a longer POF_17 file is rounded up to 16, 0x90001 to
// 0x90010. JAM, XSVF and SVF files match length + 128 rounded up to 16: 1000 gives 1128, then
// 1136. A size of 0 means that no window can hold the file.
TEST(ObjFileWindow, WindowSizeByFormatAndFileLength) {
    struct Case {
        int format;
        bool fromFile;
        uint64_t length;
        uint64_t size;
    };
    const Case cases[] = {
        {FORMAT_BINARY, true, 5, 0x20000},
        {FORMAT_INTEL_HEX, false, 0, 0x20000},
        {FORMAT_JEDEC, true, 100, 0x80000},
        {FORMAT_POF, true, 0x1000, 0x80000},
        {FORMAT_POF_17, true, 0x90001, 0x90010},
        {FORMAT_POF_7, false, 0, 0x81000},
        {FORMAT_JAM, true, 300, 432},
        {FORMAT_XSVF, true, 1000, 1136},
        {FORMAT_SVF, true, 16, 144},
        {FORMAT_XSVF, false, 0, 0x20000},
        {FORMAT_JAM, true, CObjFile::kMaxWindowSize, 0},
        {FORMAT_POF, true, uint64_t{1} << 40, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CObjFile::ChooseWindowSize(c.format, c.fromFile, c.length), c.size)
            << "format " << c.format << " length " << c.length;
}

TEST(ObjFileWindow, FileTooBigForAnyWindowIsRefusedWithAMessage) {
    CRecordingUi ui;
    CObjFile buffer;
    // 2^33 bytes is beyond the limit, so no window is allocated and the refusal is reported
    // through the message box.
    EXPECT_FALSE(buffer.AllocWindow(FORMAT_JAM, true, uint64_t{1} << 33));
    EXPECT_FALSE(buffer.HasWindow());
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{"File is too big to fit in memory buffer."});
}

// A window sized to a small file has halves much shorter than 0x10000, so dividing a 32-bit
// address by the half size could give page numbers above 65535. Such addresses must be treated as
// outside and not index past the page table.
TEST_F(BufferTest, SmallWindowsKeepPageNumbersInsideThePageTable) {
    std::string records;
    // Three records of 100 bytes holding 1, 2 and 3, so address 250 must read 3.
    for (uint32_t a = 0; a < 300; a += 100)
        records += Record(a, std::vector<uint8_t>(100, static_cast<uint8_t>(a / 100 + 1)));
    Open(records, FORMAT_XSVF);
    const uint32_t half = m_buffer->GetHalfSize();
    // A multiple of 16 makes each half a multiple of 8 bytes, so the mask of a half begins on a
    // whole mask byte.
    ASSERT_EQ(m_buffer->GetWindowSize() % 16, 0u);
    EXPECT_EQ(m_buffer->GetByte(250), 3);
    EXPECT_EQ(m_buffer->GetLastPage(), 65535u);
    EXPECT_EQ(m_buffer->GetByte(65536u * half), CObjFile::kOutsideByte);
    EXPECT_EQ(m_buffer->GetByte(0xFFFFFFFF), CObjFile::kOutsideByte);
    // The last page that can be addressed: it loads into the first half and leaves the second
    // empty, as there is no page 65536.
    m_buffer->GetByte(65535u * half + 3);
    EXPECT_EQ(m_buffer->GetHalfPage(0), 65535u);
    EXPECT_EQ(m_buffer->GetHalfPage(1), kNone);
    EXPECT_EQ(m_buffer->GetByte(250), 3); // the first pages come back from their swap files
}

// The map has 0x80000 bytes, which is 0x400000 fuses. The last one, 0x3FFFFF, is bit 7 of byte
// 0x7FFFF, hence 0x80, and 0x400000 is the first beyond it.
TEST_F(BufferTest, FusesBeyondTheMapReadZeroAndStoreNothing) {
    OpenNew(FORMAT_JEDEC);
    m_buffer->SetFuse(0x3FFFFF, 1);
    EXPECT_EQ(m_buffer->GetFuse(0x3FFFFF), 1);
    EXPECT_EQ(m_buffer->GetData()[0x7FFFF], 0x80);
    m_owner.modified = false;
    m_buffer->SetFuse(0x400000, 1);
    EXPECT_EQ(m_buffer->GetFuse(0x400000), 0);
    // Setting a fuse beyond the map stores nothing but still marks the owner as modified.
    EXPECT_TRUE(m_owner.modified);
    m_buffer->SetFuse(0x3FFFFF, 0);
    EXPECT_EQ(m_buffer->GetFuse(0x3FFFFF), 0);
}

// The bounds move outward only: 0x100-0x1FF becomes 0x80-0x1FF, then 0x80-0x300. SetRange replaces
// both ends outright, so it can also narrow the range.
TEST(ObjFileRange, IncludeRangeWidensAndSetRangeReplaces) {
    CObjFile buffer;
    EXPECT_FALSE(buffer.IsRangeValid());
    buffer.IncludeRange(0x100, 0x1FF);
    buffer.IncludeRange(0x80, 0x180);
    buffer.IncludeRange(0x150, 0x300);
    EXPECT_EQ(buffer.GetLowAddress(), 0x80u);
    EXPECT_EQ(buffer.GetHighAddress(), 0x300u);
    buffer.ClearRange();
    buffer.IncludeRange(0x500, 0x600); // a cleared range starts over
    EXPECT_EQ(buffer.GetLowAddress(), 0x500u);
    EXPECT_EQ(buffer.SetRange(0, 0xFF), 0xFFu);
    EXPECT_EQ(buffer.GetLowAddress(), 0u);
    EXPECT_TRUE(buffer.IsRangeValid());
}

// Codes 21 and 22 are reported as they were set but share base format 20. SetFormatCode changes
// the reported code alone and leaves the base as it was.
TEST(ObjFileFormat, PofVariantsKeepTheirCodeOverBaseFormat20) {
    CObjFile buffer;
    const std::tuple<int, int, int> cases[] = {{21, 21, 20}, {22, 22, 20}, {20, 20, 20}, {6, 6, 6}};
    for (auto [code, format, base] : cases) {
        buffer.SetFormat(code);
        EXPECT_EQ(buffer.GetFormat(), format);
        EXPECT_EQ(buffer.GetBaseFormat(), base);
    }
    buffer.SetFormat(20);
    buffer.SetFormatCode(22);
    EXPECT_EQ(buffer.GetFormat(), 22);
    EXPECT_EQ(buffer.GetBaseFormat(), 20);
}

// The field has 2080 bytes including the terminating zero, so 2079 characters fit. A text that
// does not fit is left out whole, not cut, and a shorter one can still be added after it.
TEST(ObjFileText, DescriptionTakesOnlyTextsThatFitWhole) {
    CObjFile buffer;
    std::string first(2000, 'a');
    buffer.AppendDescriptionText(first.c_str());
    buffer.AppendDescriptionText(std::string(80, 'b').c_str()); // would make 2080
    EXPECT_EQ(std::string(buffer.GetDescription()), first);
    buffer.AppendDescriptionText(std::string(79, 'c').c_str()); // makes 2079
    EXPECT_EQ(std::strlen(buffer.GetDescription()), 2079u);
    buffer.ClearDescription();
    buffer.AppendDescription(1003);
    EXPECT_STREQ(buffer.GetDescription(), "Binary");
}

// Raw bytes end at a zero or after 128, whichever comes first, and are followed by dots. The
// second form puts the text of a string id in front, with no separator.
TEST(ObjFileText, StartOfARawFileShowsAtMost128BytesAndStopsAtZero) {
    CObjFile buffer;
    std::vector<uint8_t> bytes(200, 'x');
    buffer.AppendDescriptionBytes(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(buffer.GetDescription()), std::string(128, 'x') + "...");
    buffer.ClearDescription();
    const uint8_t withZero[] = {'a', 'b', 0, 'c'};
    buffer.AppendDescriptionIdBytes(1004, withZero, sizeof withZero);
    EXPECT_STREQ(buffer.GetDescription(), "Intel Hexadecimalab...");
}

// Unlike appending to the description, these setters cut a long text to size - 1 characters plus
// the zero. The short text afterwards must replace the long one entirely. Member pointers let one
// loop cover the five fields.
TEST(ObjFileText, EveryFixedFieldIsFilledWithinItsSize) {
    CObjFile buffer;
    const std::string longText(5000, 'z');
    struct Field {
        void (CObjFile::*set)(const char*);
        char* (CObjFile::*get)();
        size_t size;
    };
    const Field fields[] = {
        {&CObjFile::SetDescription, &CObjFile::GetDescription, 2080},
        {&CObjFile::SetHeaderText, &CObjFile::GetHeaderText, 512},
        {&CObjFile::SetCreatorText, &CObjFile::GetCreatorText, 512},
        {&CObjFile::SetDeviceNameText, &CObjFile::GetDeviceNameText, 32},
        {&CObjFile::SetCommentText, &CObjFile::GetCommentText, 512},
    };
    for (const Field& f : fields) {
        (buffer.*f.set)(longText.c_str());
        EXPECT_EQ(std::strlen((buffer.*f.get)()), f.size - 1);
        (buffer.*f.set)("short");
        EXPECT_STREQ((buffer.*f.get)(), "short");
    }
}

// The saved range is cut where the window has to move. From 0x100 the first load reaches 0x1FFFF,
// giving 0x1FF00 bytes, and the second holds the 0x10000 bytes from 0x20000 to 0x2FFFF.
TEST_F(BufferTest, SaveHandsTheWriterChunksThatEachFitOneWindowLoad) {
    Open(Record(0x100, {1}) + Record(0x2FFFF, {2}));
    auto writer = std::make_unique<CRecordingWrite>(m_buffer.get(), FORMAT_BINARY);
    // The buffer takes ownership of the writer below, so this plain pointer is good only while
    // that writer stays attached.
    CRecordingWrite* w = writer.get();
    m_buffer->AttachWriter(std::move(writer));
    const std::string out = MakeTestFolder("save") + "out.$QP";
    EXPECT_EQ(m_buffer->WriteTo(out.c_str()), 1);
    ASSERT_EQ(w->begins.size(), 1u);
    EXPECT_EQ(w->begins[0], std::make_pair(0x100u, 0x2FFFFu));
    ASSERT_EQ(w->chunks.size(), 2u);
    EXPECT_EQ(w->chunks[0].count, 0x1FF00u);
    EXPECT_EQ(w->chunks[1].count, 0x10000u);
    EXPECT_EQ(w->chunks[0].data[0], 1);
    EXPECT_TRUE(w->chunks[0].defined[0]);
    EXPECT_FALSE(w->chunks[0].defined[1]);
    EXPECT_EQ(w->chunks[1].data[0xFFFF], 2);
    EXPECT_TRUE(w->chunks[1].defined[0xFFFF]);
    EXPECT_EQ(w->ends, 1);
    EXPECT_STREQ(w->GetPath(), out.c_str());
}

// In the window, the mask bit of the first saved byte may sit anywhere in its mask byte: bit 3 for
// 0x103, bit 0 for 0x108, bit 7 for 0x10007. The writer must get a mask whose first bit belongs to
// its first byte, with the gap at low + 2 undefined and shown as fill.
TEST_F(BufferTest, SaveMaskStartsAtTheChunksFirstByteForAnyLowAddress) {
    for (uint32_t low : {0x103u, 0x108u, 0x10007u}) {
        SCOPED_TRACE(low);
        Open(Record(low, {1, 2}) + Record(low + 3, {3, 4, 5}));
        auto writer = std::make_unique<CRecordingWrite>(m_buffer.get(), FORMAT_BINARY);
        CRecordingWrite* w = writer.get();
        m_buffer->AttachWriter(std::move(writer));
        const std::string out = MakeTestFolder("save") + "out.bin";
        ASSERT_EQ(m_buffer->SaveData(out.c_str()), 1);
        ASSERT_EQ(w->chunks.size(), 1u);
        EXPECT_EQ(w->chunks[0].data, (std::vector<uint8_t>{1, 2, 0xFF, 3, 4, 5}));
        EXPECT_EQ(w->chunks[0].defined, (std::vector<bool>{1, 1, 0, 1, 1, 1}));
        m_buffer.reset();
    }
}

// A file without records leaves no address range to save. The save ends before the writer is
// begun.
TEST_F(BufferTest, SavingABufferWithoutDataIsRefusedWithAMessage) {
    Open(std::string("no records here\n"));
    auto writer = std::make_unique<CRecordingWrite>(m_buffer.get(), FORMAT_BINARY);
    CRecordingWrite* w = writer.get();
    m_buffer->AttachWriter(std::move(writer));
    EXPECT_EQ(m_buffer->SaveData((MakeTestFolder("save") + "x.bin").c_str()), 0);
    EXPECT_TRUE(w->begins.empty());
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(IDS_NOTHING_TO_SAVE)});
}

// With the slots used up, a buffer reports the shortage but still works under a number of its own
// from kSlotCount upward. Its swap file names must not match those of the slots in use, or two
// buffers would overwrite each other's pages.
TEST(ObjFileSlots, BufferWithoutAFreeSlotStillGetsNamesOfItsOwn) {
    CRecordingUi ui;
    std::vector<int> taken;
    int slot = 0;
    // Takes slots until none is left and remembers them, since they must be given back for the
    // tests that follow.
    while (GetFileParams().AllocFileSlot(slot))
        taken.push_back(slot);
    {
        // Both buffers live in an inner scope, so they are gone before the slots are released.
        CObjFile first;
        CObjFile second;
        EXPECT_EQ(ui.Errors(),
                  std::vector<std::string>(2, "You have too many files open - please close a few"));
        EXPECT_GE(first.GetFileSlot(), CFileParams::kSlotCount);
        EXPECT_NE(first.GetFileSlot(), second.GetFileSlot());
        const std::string name = fs::path(first.GetSwapFilePath(0x1234)).filename();
        for (int s : taken) {
            char other[32];
            // %02x sets a minimum width, so a larger slot number prints more digits and shifts the
            // page digits along. These page numbers are shifts of 0x1234 that could make two names
            // read alike.
            for (uint32_t page : {0x1234u, 0x0012u, 0x3412u}) {
                std::snprintf(other, sizeof other, "kv%02x%04x.tmp", s, page);
                EXPECT_NE(name, other);
            }
        }
    }
    for (int s : taken)
        GetFileParams().FreeFileSlot(s);
    CObjFile buffer;
    EXPECT_LT(buffer.GetFileSlot(), CFileParams::kSlotCount);
}

} // namespace

namespace {

// Smallest possible fuse writer: it opens the output and copies the first byte of the buffer's
// data into it. The file content thus tells whether the map was loaded before WriteFuses ran.
class CFuseWrite : public CRecordingWrite {
public:
    using CRecordingWrite::CRecordingWrite;
    int BeginFuses() override { return OpenOutput() ? 1 : 0; }
    int WriteFuses() override {
        GetStream().PutByte(GetDataBuffer()[0]);
        return 1;
    }
};

// Nothing reads the buffer before saving, so the save itself has to load the map. Otherwise the
// byte written would not be the record's 0x5A.
TEST_F(BufferTest, FuseSaveLoadsTheWholeMapFirst) {
    Open(Record(0, {0x5A}), FORMAT_JEDEC);
    m_buffer->AttachWriter(std::make_unique<CFuseWrite>(m_buffer.get(), FORMAT_JEDEC));
    const std::string out = MakeTestFolder("fuses") + "f.$QP";
    EXPECT_EQ(m_buffer->WriteTo(out.c_str()), 1);
    EXPECT_EQ(ReadFileText(out), "\x5A");
}

// A file that fails to parse has no contents worth saving, so no output may be created. The first
// save meets the parse error and reports it. The second knows the result already and gives only
// the refusal. Data and fuse formats are both tried.
TEST_F(BufferTest, UnreadableFileIsNeverSavedOverItsOwnPath) {
    struct Case {
        const char* name;
        int format;
    };
    for (const Case& c : {Case{"data", FORMAT_BINARY}, Case{"fuses", FORMAT_JEDEC}}) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        Open(Record(0, {1}), c.format);
        // Makes the test reader report a broken format rule in spite of the valid record.
        m_reader->forcedResult = PARSE_FORMAT_RULE;
        m_buffer->AttachWriter(std::make_unique<CFuseWrite>(m_buffer.get(), c.format));
        const std::string out = MakeTestFolder("bad") + "out.$QP";
        EXPECT_EQ(m_buffer->WriteTo(out.c_str()), 0);
        EXPECT_FALSE(fs::exists(out));
        ASSERT_FALSE(m_ui.Errors().empty());
        EXPECT_EQ(m_ui.Errors()[0], "File format does not match selected file type: " + m_path +
                                        " (it breaks a rule of this format)");
        m_ui.boxes.clear();
        EXPECT_EQ(m_buffer->WriteTo(out.c_str()), 0); // known bad: refused at once
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(IDS_UNREADABLE_NOT_SAVED)});
        m_buffer.reset();
    }
}

// Swap files belong to what the old reader loaded. Left behind, they could hand old pages to the
// new one, so attaching a reader drops the window, the files and the page states together.
TEST_F(BufferTest, ANewReaderRemovesTheSwapFilesOfTheOldOne) {
    OpenNew();
    EXPECT_TRUE(m_buffer->SetByte(0x10, 1, 1));
    m_buffer->GetByte(9 * kHalf);
    const std::string path = m_buffer->GetSwapFilePath(0);
    ASSERT_TRUE(fs::exists(path));
    m_buffer->AttachReader(
        std::make_unique<CTestRecordRead>(m_buffer.get(), nullptr, FORMAT_BINARY));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(m_buffer->HasWindow());
    EXPECT_EQ(m_buffer->GetPageState(0), PAGE_NOT_LOADED);
}

// Reversal turns 0x12 0x34 into 0x34 0x12 during the parse. Applied once more when a page returns
// to the window, it would give 0x12 at address 0, so both ways back must copy the bytes as they
// are.
TEST_F(BufferTest, RestoredHalvesAreNotSwappedAgain) {
    // Held as the pass left it, and from its swap file after an edit.
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "swapped" : "held");
        Open(Record(0, {0x12, 0x34}));
        m_buffer->SetByteSelect(BYTESEL_ALL_REVERSED);
        EXPECT_EQ(m_buffer->GetByte(0), 0x34);
        if (edited) {
            // The edit is what sends the page through a swap file. Without it the page is kept in
            // memory as the pass left it.
            EXPECT_TRUE(m_buffer->SetByte(4, 0x56, 1));
        }
        m_buffer->GetByte(9 * kHalf);
        ASSERT_EQ(m_buffer->GetPageState(0), edited ? PAGE_SWAPPED : PAGE_HELD);
        int defined = 0;
        EXPECT_EQ(m_buffer->GetByte(0, &defined), 0x34);
        EXPECT_EQ(defined, 1);
        EXPECT_EQ(m_buffer->GetByte(1), 0x12);
        EXPECT_EQ(m_buffer->GetByte(2, &defined), 0xFF);
        EXPECT_EQ(defined, 0);
        EXPECT_EQ(m_buffer->GetByte(4), edited ? 0x56 : 0xFF);
        m_buffer.reset();
    }
}

} // namespace

namespace {

// Data runs from page 0 to page 3, so the save needs a second window load, and the edited page 0
// must leave first. When it cannot, the save reports failure, removes the partly written output
// and keeps the edit in the window.
TEST_F(BufferTest, SaveStopsWhenAPageCannotBeBroughtIn) {
    Open(Record(0x10, {1}) + Record(0x30000, {2}));
    EXPECT_TRUE(m_buffer->SetByte(0x11, 7, 1)); // pages 0 and 1 are now in the window, page 0 dirty
    // The edited page leaves through its swap file: a folder in its place refuses it.
    fs::remove(m_buffer->GetSwapFilePath(0));
    fs::create_directories(m_buffer->GetSwapFilePath(0));
    auto writer = std::make_unique<CRecordingWrite>(m_buffer.get(), FORMAT_BINARY);
    CRecordingWrite* w = writer.get();
    m_buffer->AttachWriter(std::move(writer));
    const std::string out = MakeTestFolder("save") + "out.$QP";
    EXPECT_EQ(m_buffer->SaveData(out.c_str()), 0);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(w->chunks.size(), 1u); // the first window went out, the second never came
    EXPECT_EQ(m_ui.Errors(),
              (std::vector<std::string>{LoadString(IDS_PAGE_FILE_WRITE_FAILED) +
                                            m_buffer->GetSwapFilePath(0) + " (Is a folder)",
                                        LoadString(IDS_SAVE_INCOMPLETE)}));
    EXPECT_EQ(m_buffer->GetByte(0x11), 7);
    // Slot numbers are reused, so a folder left here would stop a later buffer with the same slot
    // from swapping out its page 0.
    fs::remove(m_buffer->GetSwapFilePath(0)); // the slot serves later buffers
}

} // namespace
