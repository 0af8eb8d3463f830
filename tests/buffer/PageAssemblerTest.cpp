// The one pass that produces every page, with its memory made small so that every way a page
// can take is travelled: compact, whole in memory, out to its swap file, out to the log as
// runs, late bytes merged from the log; and what is left in memory afterwards is held there.
// Whatever the record order, every byte reads back as it was stored, undefined bytes read as
// the fill, and the source is parsed once.

#include "tests/buffer/BufferTestSupport.h"
#include "tests/support/ScopedPageLimits.h"

#include "buffer/BufferStrings.h"
#include "buffer/PageAssembler.h"
#include "platform/Folders.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHalf = 0x10000;

// Two pages whole in memory, compact pages of 64 bytes and 256 bytes in all, a log staged 512
// bytes at a time.
const CPageAssembler::Limits kSmall{2, 64, 256, 512};

using Image = std::map<uint32_t, uint8_t>;

struct Span {
    uint32_t address;
    uint32_t count;
};

// Pages of every kind: more than half full (it leaves memory as a swap file), a few hundred
// bytes (it leaves as runs in the log), a handful of bytes (compact), a run across a page
// boundary, and the top of the address space.
const std::vector<Span> kRuns = {
    {0x00100, 0x9000},    {3 * kHalf + 0x40, 300}, {5 * kHalf + 7, 5},  {6 * kHalf + 0x20, 1},
    {8 * kHalf - 10, 20}, {11 * kHalf, 2000},      {0xFFFFFF00, 0x100},
};

// The runs cut into records of at most 32 bytes, each with its own address, and the bytes
// they hold.
std::vector<std::string> Records(const std::vector<Span>& runs, Image& image) {
    std::vector<std::string> records;
    for (const Span& run : runs) {
        for (uint32_t done = 0; done < run.count;) {
            uint32_t n = std::min<uint32_t>(32, run.count - done);
            std::vector<uint8_t> bytes;
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t address = run.address + done + i;
                uint8_t value = static_cast<uint8_t>(address * 7 + (address >> 11));
                bytes.push_back(value);
                image[address] = value;
            }
            records.push_back(Record(run.address + done, bytes));
            done += n;
        }
    }
    return records;
}

struct Order {
    const char* name;
    std::function<void(std::vector<std::string>&)> arrange;
};

const Order kOrders[] = {
    {"sorted", [](std::vector<std::string>&) {}},
    {"reversed", [](std::vector<std::string>& r) { std::reverse(r.begin(), r.end()); }},
    {"shuffled",
     [](std::vector<std::string>& r) { std::shuffle(r.begin(), r.end(), std::mt19937(11)); }},
    {"interleaved",
     [](std::vector<std::string>& r) {
         std::vector<std::string> out;
         size_t half = r.size() / 2;
         for (size_t i = 0; i < half; ++i) {
             out.push_back(r[i]);
             out.push_back(r[half + i]);
         }
         if (r.size() % 2)
             out.push_back(r.back());
         r = out;
     }},
};

class PageAssemblerTest : public BufferTest {
protected:
    // Reads every stored byte back, and a few undefined ones around each run.
    void ExpectImage(const Image& image, const std::vector<Span>& runs, bool reversed) {
        int wrong = 0;
        for (const auto& [address, value] : image) {
            // With every byte pair exchanged, each byte reads at its partner's address.
            uint32_t at = reversed ? address ^ 1u : address;
            int defined = 0;
            uint8_t got = m_buffer->GetByte(at, &defined);
            if ((got != value || defined != 1) && ++wrong <= 5)
                ADD_FAILURE() << std::hex << "byte at 0x" << at << " is 0x" << int{got}
                              << " defined " << defined << ", stored 0x" << int{value};
        }
        for (const Span& run : runs) {
            for (uint64_t at : {uint64_t{run.address} + run.count + 2, uint64_t{run.address} - 3}) {
                if (at > 0xFFFFFFFF || image.count(static_cast<uint32_t>(at)) ||
                    image.count(static_cast<uint32_t>(at ^ 1)))
                    continue;
                int defined = 5;
                EXPECT_EQ(m_buffer->GetByte(static_cast<uint32_t>(at), &defined),
                          at % 2 == 0 ? 0x12 : 0xAB)
                    << std::hex << at;
                EXPECT_EQ(defined, 0) << std::hex << at;
            }
        }
    }

    // Every page is held, swapped with its file, or blank, and the log is gone.
    void ExpectSettled(std::set<int>& states) {
        std::set<std::string> files;
        for (const auto& entry : fs::directory_iterator(GetTempFolder()))
            files.insert(entry.path().string());
        size_t swapped = 0;
        for (uint32_t page = 0; page < CObjFile::kPageCount; ++page) {
            PageState state = m_buffer->GetPageState(page);
            states.insert(state);
            EXPECT_NE(state, PAGE_NOT_LOADED) << "page " << page;
            if (state == PAGE_SWAPPED) {
                ++swapped;
                EXPECT_TRUE(files.count(m_buffer->GetSwapFilePath(page))) << "page " << page;
            }
        }
        // No swap file is left over: "kv%02x%04x.tmp" with this buffer's slot.
        const std::string first = m_buffer->GetSwapFilePath(0);
        const std::string prefix = first.substr(0, first.size() - 8);
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const std::string& f) {
                                    return f.size() == first.size() && f.rfind(prefix, 0) == 0 &&
                                           f.ends_with(".tmp");
                                }),
                  static_cast<std::ptrdiff_t>(swapped));
        EXPECT_FALSE(files.count(CPageAssembler::GetLogPath(*m_buffer)));
    }

    void OpenFilled(const std::string& records) {
        Open(records);
        m_reader->SetFillMode(FILL_CUSTOM);
        m_buffer->SetDataWidth(WIDTH_WORD);
        m_reader->SetFillValue(0x12AB);
    }

    // OpenFilled, every byte pair exchanged when reversed, then the one pass.
    void LoadFilled(const std::string& records, bool reversed = false) {
        OpenFilled(records);
        if (reversed)
            m_buffer->SetByteSelect(BYTESEL_ALL_REVERSED);
        m_buffer->GetByte(0);
    }
};

TEST_F(PageAssemblerTest, EveryRecordOrderGivesEveryByteBackWhateverMemoryHolds) {
    struct Memory {
        const char* name;
        CPageAssembler::Limits limits;
    };
    const Memory memories[] = {{"default", CPageAssembler::Limits{}}, {"small", kSmall}};
    std::set<int> states;
    for (const Memory& memory : memories) {
        for (const Order& order : kOrders) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(std::string(memory.name) + " " + order.name +
                             (reversed ? " byte pairs reversed" : ""));
                ScopedPageLimits limits(memory.limits);
                Image image;
                std::vector<std::string> records = Records(kRuns, image);
                order.arrange(records);
                std::string text;
                for (const std::string& record : records)
                    text += record;
                LoadFilled(text, reversed);
                ASSERT_EQ(m_reader->parses.size(), 1u);
                ExpectSettled(states);
                ExpectImage(image, kRuns, reversed);
                EXPECT_EQ(m_reader->parses.size(), 1u);
                EXPECT_TRUE(m_ui.Errors().empty());
                m_buffer.reset();
            }
        }
    }
    // Both ways out of the pass were taken.
    EXPECT_TRUE(states.count(PAGE_HELD));
    EXPECT_TRUE(states.count(PAGE_SWAPPED));
}

TEST_F(PageAssemblerTest, ADescendingFileOfTinyPagesStaysCompactInMemory) {
    // One record a page, from the top down: each page is a handful of bytes, held compact.
    std::vector<Span> runs;
    for (uint32_t page = 40; page-- > 0;)
        runs.push_back({page * kHalf + 0x100 + page, 16});
    Image image;
    std::string text;
    for (const std::string& record : Records(runs, image))
        text += record;
    LoadFilled(text);
    for (uint32_t page = 0; page < 40; ++page) {
        EXPECT_EQ(m_buffer->GetPageState(page), PAGE_HELD) << page;
        EXPECT_FALSE(SwapFileExists(page)) << page;
    }
    EXPECT_EQ(m_reader->GetSwapWriteCount(), 0u);
    ExpectImage(image, runs, false);

    // With a budget for a few of them, the others go whole and out of memory.
    ScopedPageLimits limits(kSmall);
    LoadFilled(text);
    std::set<int> states;
    ExpectSettled(states);
    EXPECT_TRUE(states.count(PAGE_SWAPPED));
    ExpectImage(image, runs, false);
    EXPECT_EQ(m_reader->parses.size(), 1u);
}

TEST_F(PageAssemblerTest, PagesWhoseFileOrLogCannotBeWrittenAreReadAgainFromTheSource) {
    // In address order, page 0 leaves memory more than half full, for its swap file; page 11
    // comes when the pages in memory are mostly empty, and is gathered in the log.
    struct Block {
        const char* name;
        std::function<std::string(const CObjFile&)> path;
        uint32_t page;
    };
    const Block blocks[] = {
        {"log", [](const CObjFile& b) { return CPageAssembler::GetLogPath(b); }, 11},
        {"swap file of page 0", [](const CObjFile& b) { return b.GetSwapFilePath(0); }, 0},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.name);
        ScopedPageLimits limits(kSmall);
        Image image;
        std::string text;
        for (const std::string& record : Records(kRuns, image))
            text += record;
        OpenFilled(text);
        const std::string path = block.path(*m_buffer);
        fs::create_directories(path); // a folder where the file should go
        m_buffer->GetByte(3 * kHalf);
        EXPECT_EQ(m_buffer->GetPageState(block.page), PAGE_NOT_LOADED);
        fs::remove_all(path);
        ExpectImage(image, kRuns, false);
        // The pages that could not be kept came from the source again, silently.
        EXPECT_GT(m_reader->parses.size(), 1u);
        EXPECT_TRUE(m_ui.Errors().empty());
        m_buffer.reset();
    }
}

TEST_F(PageAssemblerTest, AnEditWithNoRoomForItsFileTakesTheRoomOfAParsedPage) {
    // Pages 0 and 1 leave memory for their swap files, which only save parsing the source
    // again; pages 2 and 3 stay in memory. Edited pages then find the disk full (their swap
    // files lead to /dev/full): each takes the room of a parsed page's file, which comes from
    // the source again when it is needed, until there is none to take.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    const std::vector<Span> runs = {{0x0000, 0x9000},
                                    {kHalf, 0x9000},
                                    {2 * kHalf + 0x7000, 0x9000},
                                    {3 * kHalf + 0x100, 0x8F01}};
    ScopedPageLimits limits(kSmall);
    Image image;
    std::string text;
    for (const std::string& record : Records(runs, image))
        text += record;
    LoadFilled(text);
    ASSERT_EQ(m_buffer->GetPageState(0), PAGE_SWAPPED);
    ASSERT_EQ(m_buffer->GetPageState(1), PAGE_SWAPPED);
    struct Edit {
        uint32_t page;
        int droppedPage; // the parsed page whose file made room, -1 for none
    };
    for (const Edit& edit : {Edit{5, 0}, Edit{7, 1}, Edit{8, -1}}) {
        SCOPED_TRACE("page " + std::to_string(edit.page));
        const uint32_t address = edit.page * kHalf + 3;
        EXPECT_TRUE(m_buffer->SetByte(address, static_cast<uint8_t>(edit.page), 1));
        fs::create_symlink("/dev/full", m_buffer->GetSwapFilePath(edit.page));
        m_buffer->GetByte(11 * kHalf); // the edited page leaves the window
        if (edit.droppedPage >= 0) {
            const auto dropped = static_cast<uint32_t>(edit.droppedPage);
            EXPECT_TRUE(m_ui.Errors().empty());
            EXPECT_EQ(m_buffer->GetPageState(edit.page), PAGE_SWAPPED);
            EXPECT_TRUE(
                fs::is_regular_file(fs::symlink_status(m_buffer->GetSwapFilePath(edit.page))));
            EXPECT_EQ(m_buffer->GetPageState(dropped), PAGE_NOT_LOADED);
            EXPECT_FALSE(SwapFileExists(dropped));
        } else {
            // Only edits are left in files, and no edit gives way to another: this one stays in
            // memory, said once.
            EXPECT_EQ(m_ui.Errors(),
                      std::vector<std::string>{LoadString(IDS_PAGE_FILE_WRITE_FAILED) +
                                               m_buffer->GetSwapFilePath(edit.page) +
                                               " (No space left on device)"});
            EXPECT_TRUE(m_buffer->GetHalfPage(0) == edit.page ||
                        m_buffer->GetHalfPage(1) == edit.page);
        }
        EXPECT_EQ(m_buffer->GetByte(address), edit.page);
    }
    EXPECT_EQ(m_buffer->GetByte(5 * kHalf + 3), 5);
    EXPECT_EQ(m_buffer->GetByte(7 * kHalf + 3), 7);
    ExpectImage(image, runs, false);
    EXPECT_EQ(m_buffer->GetByte(8 * kHalf + 3), 8);
    EXPECT_EQ(m_ui.Errors().size(), 1u);
}

TEST_F(PageAssemblerTest, HeldPagesKeepTheirEditsWithoutAFile) {
    // Page 0 whole (more than a compact page takes), page 4 compact.
    ScopedPageLimits limits(kSmall);
    Open(Record(0, std::vector<uint8_t>(200, 0x11)) + Record(0x100, std::vector<uint8_t>(200, 7)) +
         Record(0x200, std::vector<uint8_t>(200, 9)) + Record(4 * kHalf, {0x44}));
    EXPECT_EQ(m_buffer->GetByte(0), 0x11);
    ASSERT_EQ(m_buffer->GetPageState(4), PAGE_HELD);

    EXPECT_TRUE(m_buffer->SetByte(0x10, 0xA0, 1)); // a whole held page written
    m_buffer->GetByte(4 * kHalf);                  // page 0 leaves: back to memory, no file
    EXPECT_EQ(m_buffer->GetPageState(0), PAGE_HELD);
    EXPECT_FALSE(SwapFileExists(0));
    EXPECT_TRUE(m_buffer->SetByte(4 * kHalf + 1, 0xB1, 1)); // a compact held page written
    m_buffer->GetByte(0);                                   // page 4 leaves through its swap file
    EXPECT_EQ(m_buffer->GetPageState(4), PAGE_SWAPPED);
    EXPECT_TRUE(SwapFileExists(4));
    EXPECT_EQ(m_buffer->GetByte(0x10), 0xA0);
    EXPECT_EQ(m_buffer->GetByte(0x11), 0x11);
    EXPECT_EQ(m_buffer->GetByte(4 * kHalf), 0x44);
    EXPECT_EQ(m_buffer->GetByte(4 * kHalf + 1), 0xB1);

    // A held page whose every byte was cleared is blank.
    for (uint32_t address = 0; address < 0x2C8; ++address)
        EXPECT_TRUE(m_buffer->SetByte(address, 0, 0));
    m_buffer->GetByte(4 * kHalf);
    EXPECT_EQ(m_buffer->GetPageState(0), PAGE_BLANK);
    EXPECT_EQ(m_reader->parses.size(), 1u);

    // Discarding the pages (a settings change) lets them go; the source gives them again.
    m_reader->DiscardSwappedPages();
    EXPECT_EQ(m_buffer->GetPageState(4), PAGE_NOT_LOADED);
    EXPECT_FALSE(SwapFileExists(4));
    EXPECT_EQ(m_buffer->GetByte(0x10), 0x11);
    EXPECT_EQ(m_buffer->GetByte(4 * kHalf + 1), 0xFF);
    EXPECT_EQ(m_reader->parses.size(), 2u);
}

} // namespace

TEST_F(PageAssemblerTest, PagesStillBeingGatheredStayWhileANewcomerGoesToTheLog) {
    // Three pages' records taken in turn, none ever half full: the first two take the memory
    // and keep it to the end, whole; the third, which asked for room, is gathered in the log
    // (with the runs it held compact before) and comes back through its swap file.
    std::vector<Span> runs;
    for (uint32_t page = 1; page <= 3; ++page)
        runs.push_back({page * kHalf + 0x200, 0x1000});
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "byte pairs reversed" : "in file order");
        ScopedPageLimits limits(kSmall);
        Image image;
        std::vector<std::string> records = Records(runs, image);
        const size_t perPage = records.size() / runs.size();
        std::string text;
        for (size_t i = 0; i < perPage; ++i)
            for (size_t page = 0; page < runs.size(); ++page)
                text += records[page * perPage + i];
        LoadFilled(text, reversed);
        EXPECT_EQ(m_buffer->GetPageState(1), PAGE_HELD);
        EXPECT_EQ(m_buffer->GetPageState(2), PAGE_HELD);
        EXPECT_EQ(m_buffer->GetPageState(3), PAGE_SWAPPED);
        EXPECT_EQ(m_reader->GetSwapWriteCount(), 1u);
        std::set<int> states;
        ExpectSettled(states);
        ExpectImage(image, runs, reversed);
        EXPECT_EQ(m_reader->parses.size(), 1u);
        m_buffer.reset();
    }
}

TEST_F(PageAssemblerTest, APageWrittenOverAndOverIsCountedByItsBytesNotItsRecords) {
    // Page 1 takes the same few hundred bytes again and again, more than half a page in all
    // but few bytes in fact: it is still being gathered, and stays in memory when page 3
    // asks for room, as page 2 does.
    ScopedPageLimits limits(kSmall);
    Image image;
    std::vector<std::string> records;
    const std::vector<Span> once = {{kHalf + 0x400, 0x100}};
    for (uint32_t pass = 0; pass < 0x90; ++pass) {
        std::vector<std::string> again = Records(once, image);
        records.insert(records.end(), again.begin(), again.end());
    }
    const std::vector<Span> others = {{2 * kHalf + 0x40, 0x200}, {3 * kHalf + 0x80, 0x200}};
    for (const std::string& record : Records(others, image))
        records.push_back(record);
    std::string text;
    for (const std::string& record : records)
        text += record;
    LoadFilled(text);
    EXPECT_EQ(m_buffer->GetPageState(1), PAGE_HELD);
    EXPECT_EQ(m_buffer->GetPageState(2), PAGE_HELD);
    EXPECT_EQ(m_buffer->GetPageState(3), PAGE_SWAPPED);
    std::vector<Span> runs = once;
    runs.insert(runs.end(), others.begin(), others.end());
    ExpectImage(image, runs, false);
    EXPECT_EQ(m_reader->parses.size(), 1u);
}

TEST_F(PageAssemblerTest, ASlotUsedAgainLeavesNothingOfItsLastPage) {
    // Two pages fill the memory and leave for their swap files when two more need room; the
    // newcomers take the slots they had, and every byte they were not given reads as the fill,
    // in memory and in the swap files, never as a byte of the page before.
    const std::vector<Span> runs = {{0x0000, 0x9000},
                                    {kHalf, 0x9000},
                                    {2 * kHalf + 0x7000, 0x9000},
                                    {3 * kHalf + 0x100, 0x8F01}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "byte pairs reversed" : "in file order");
        ScopedPageLimits limits(kSmall);
        Image image;
        std::string text;
        for (const std::string& record : Records(runs, image))
            text += record;
        LoadFilled(text, reversed);
        EXPECT_EQ(m_buffer->GetPageState(0), PAGE_SWAPPED);
        EXPECT_EQ(m_buffer->GetPageState(1), PAGE_SWAPPED);
        EXPECT_EQ(m_buffer->GetPageState(2), PAGE_HELD);
        EXPECT_EQ(m_buffer->GetPageState(3), PAGE_HELD);
        int wrong = 0;
        for (uint32_t address = 0; address < 4 * kHalf && wrong < 5; ++address) {
            const uint32_t stored = reversed ? address ^ 1u : address;
            const auto found = image.find(stored);
            int defined = 5;
            const uint8_t got = m_buffer->GetByte(address, &defined);
            const uint8_t want =
                found != image.end() ? found->second : (address % 2 == 0 ? 0x12 : 0xAB);
            if (got == want && defined == (found != image.end() ? 1 : 0))
                continue;
            ++wrong;
            ADD_FAILURE() << std::hex << "byte at 0x" << address << " is 0x" << int{got}
                          << " defined " << defined << ", want 0x" << int{want}
                          << (found != image.end() ? " defined" : " undefined");
        }
        m_buffer.reset();
    }
}

TEST_F(PageAssemblerTest, ALogSpoiltOnTheDiskLeavesItsPagesToTheSource) {
    // Pages 0 and 1 take the memory; pages 2 to 5 come while both are mostly empty and are
    // gathered in the log. When the log reads back with a head naming a page outside its group
    // or a place past the end of its page, the merge writes nothing anywhere for it: the
    // logged pages are produced from the source again, and the pages in memory are kept.
    struct Spoil {
        const char* name;
        size_t at;                  // where in the first head (page, count less one, place)
        std::vector<uint8_t> bytes; // little-endian
    };
    const Spoil spoils[] = {
        {"a page outside the group", 0, {0xFF, 0xFF}},
        {"a place past the end of the page", 4, {0xF8, 0xFF, 0x00, 0x00}},
    };
    for (const Spoil& spoil : spoils) {
        SCOPED_TRACE(spoil.name);
        ScopedPageLimits limits(kSmall);
        OpenNew();
        auto table = std::make_unique<CPageAssembler::PageTable>();
        table->fill(PAGE_NOT_LOADED);
        {
            CPageAssembler assembler(*m_buffer, *table, 0xFFFF, false);
            // Runs longer than those that wait in the queue go in at once.
            const std::vector<uint8_t> bytes(300, 0x5A);
            for (uint32_t page = 0; page < 6; ++page)
                assembler.Store(uint64_t{page} * kHalf, bytes.data(), bytes.size());
            std::fstream log(CPageAssembler::GetLogPath(*m_buffer),
                             std::ios::in | std::ios::out | std::ios::binary);
            ASSERT_TRUE(log.is_open());
            log.seekp(static_cast<std::streamoff>(spoil.at));
            log.write(reinterpret_cast<const char*>(spoil.bytes.data()),
                      static_cast<std::streamsize>(spoil.bytes.size()));
            log.close();
            assembler.Finish();
        }
        EXPECT_EQ((*table)[0], PAGE_HELD);
        EXPECT_EQ((*table)[1], PAGE_HELD);
        for (uint32_t page = 2; page < 6; ++page) {
            EXPECT_EQ((*table)[page], PAGE_NOT_LOADED) << page;
            EXPECT_FALSE(SwapFileExists(page)) << page;
        }
        EXPECT_EQ((*table)[6], PAGE_BLANK);
        m_buffer.reset();
    }
}
