/*
 * Checks raw binary files in both directions: the bytes of an opened file must appear in the
 * buffer at consecutive addresses from 0, and a buffer saved as binary must give the expected file
 * byte for byte. The file address goes into the file defaults before the open, so that the load
 * sees it. Two of the save tests build their buffer directly, to get holes or a range that starts
 * above 0.
 */
#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"

namespace {

// Braces pick the iterator-pair constructor here, as these iterators do not convert to char; zero
// bytes are kept.
std::string Raw(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

using BinFileTest = FormatTest;

TEST_F(BinFileTest, TenBytesLoadAndSaveAsTheyAre) {
    std::vector<uint8_t> data = Counting(10);
    CObjFile& buffer = OpenText(Raw(data), FORMAT_BINARY);
    EXPECT_EQ(Bytes(0, 10), data);
    EXPECT_TRUE(AllDefined(0, 10));
    EXPECT_TRUE(NoneDefined(10, 4));
    EXPECT_EQ(buffer.GetLowAddress(), 0u);
    EXPECT_EQ(buffer.GetHighAddress(), 9u);
    EXPECT_EQ(SaveAs(FORMAT_BINARY, "out.bin"), Raw(data));
}

TEST_F(BinFileTest, FileAddressOffsetDropsTheStartAndSaysSo) {
    std::vector<uint8_t> data = Counting(10);
    FileDefaults().SetFileAddress(4);
    CObjFile& buffer = OpenText(Raw(data), FORMAT_BINARY);
    // File bytes 4 to 9 move down to addresses 0 to 5.
    EXPECT_EQ(Bytes(0, 6), Tail(data, 4));
    EXPECT_EQ(buffer.GetHighAddress(), 5u);
    std::string tail = "\r\n" + Text(IDS_INFO_SETTINGS_HIDE_PART);
    EXPECT_EQ(Description().substr(Description().size() - tail.size()), tail);
}

TEST_F(BinFileTest, FileAddressBeyondTheEndOpensSilentlyEmpty) {
    FileDefaults().SetFileAddress(10);
    CObjFile& buffer = OpenText(Raw(Counting(10)), FORMAT_BINARY);
    EXPECT_FALSE(buffer.IsRangeValid());
    EXPECT_TRUE(m_ui.boxes.empty());
    std::string tail = "\r\n" + Text(IDS_INFO_NOTHING_IN_RANGE);
    EXPECT_EQ(Description().substr(Description().size() - tail.size()), tail);
}

TEST_F(BinFileTest, DescriptionStartsWithTheBinaryHeading) {
    OpenText(Raw({0x00, 0xFF, 0x80}), FORMAT_BINARY);
    EXPECT_EQ(Description().rfind(Text(IDS_INFO_OPENED_AS_BINARY), 0), 0u);
}

TEST_F(BinFileTest, FileLargerThanTheWindowLoadsPageByPage) {
    std::vector<uint8_t> data = Counting(0x50003);
    CObjFile& buffer = OpenText(Raw(data), FORMAT_BINARY);
    EXPECT_EQ(buffer.GetHighAddress(), 0x50002u);
    // The three bytes read at 0x1FFFF and 0x3FFFF reach across a multiple of 0x20000, and those at
    // 0x50000 are the file's last.
    for (uint32_t address : {0x0u, 0x1FFFFu, 0x20000u, 0x3FFFFu, 0x40000u, 0x50000u})
        EXPECT_EQ(Bytes(address, 3),
                  (std::vector<uint8_t>(data.begin() + address, data.begin() + address + 3)));
    EXPECT_TRUE(NoneDefined(0x50003, 16));
    EXPECT_EQ(SaveAs(FORMAT_BINARY, "out.bin"), Raw(data));
}

TEST_F(BinFileTest, HolesAreSavedAsTheFill) {
    FileDefaults().SetFillMode(FILL_CUSTOM);
    // Both halves of the fill are equal, so the 26 holes from 3 to 0x1C are A5 whichever half is
    // used.
    FileDefaults().SetFillValue(0xA5A5);
    MakeBuffer({{0, {1, 2, 3}}, {0x1D, {4, 5, 6}}}, 0, 0x1F);
    std::vector<uint8_t> expected(32, 0xA5);
    expected[0] = 1, expected[1] = 2, expected[2] = 3;
    expected[0x1D] = 4, expected[0x1E] = 5, expected[0x1F] = 6;
    EXPECT_EQ(SaveAs(FORMAT_BINARY, "out.bin"), Raw(expected));
}

TEST_F(BinFileTest, RangeNotStartingAtZeroIsSavedFromItsLowAddress) {
    MakeBuffer({{0x100, Counting(0x20)}}, 0x100, 0x11F);
    EXPECT_EQ(SaveAs(FORMAT_BINARY, "out.bin"), Raw(Counting(0x20)));
}

} // namespace
