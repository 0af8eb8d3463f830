// Holtek OTP program files (5): records, the target device, refusals, and saving as Intel hex.

#include "buffer/BufferStrings.h"
#include "formats/FormatRules.h"
#include "tests/formats/DataFormatFixture.h"

#include "platform/StringTable.h"

#include <filesystem>

namespace {

const char kWrongFormat[] = "File format does not match selected file type";

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Header(int deviceCode, size_t length = 32) {
    Bytes header = {0xC0, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    for (size_t i = 0; i < length; ++i)
        header.push_back(i == 18 ? static_cast<uint8_t>(deviceCode) : static_cast<uint8_t>(i));
    return header;
}

// A data record of words at a word address, with the checksum that makes its sum 0.
// checksumError offsets the checksum byte; cut drops that many bytes from the record's end.
Bytes Data(uint32_t wordAddress, const Bytes& data, int checksumError = 0, size_t cut = 0) {
    uint32_t length = static_cast<uint32_t>(data.size()) + 5;
    Bytes record = {0x65, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    for (int i = 0; i < 4; ++i)
        record.push_back(static_cast<uint8_t>(wordAddress >> (8 * i)));
    record = record + data;
    uint8_t sum = 0;
    for (uint8_t b : record)
        sum = static_cast<uint8_t>(sum + b);
    record.push_back(static_cast<uint8_t>(0x100 - sum + checksumError));
    record.resize(record.size() - cut);
    return record;
}

const Bytes kEnd = {0x88};

std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }

using HoltekTest = DataFormatTest;

TEST_F(HoltekTest, WordsLoadLowByteFirst) {
    struct Case {
        Bytes file;
        ByteMap expected;
    } cases[] = {
        {Header(0) + Data(0x10, {0x12, 0x34, 0x56, 0x78}) + kEnd,
         BytesAt(0x20, {0x34, 0x12, 0x78, 0x56})},
        // The end of the file is a normal end; the third data record and what follows it are
        // not loaded.
        {Data(0, {1, 2}) + Data(2, {3, 4}), Join(BytesAt(0, {2, 1}), BytesAt(4, {4, 3}))},
        {Data(0, {1, 2}) + Data(1, {3, 4}) + Data(2, {5, 6}) + Bytes{0x99},
         BytesAt(0, {2, 1, 4, 3})},
        // An odd count puts its last byte one past the record, inside the range.
        {Data(0, {1, 2, 3}) + kEnd, Join(BytesAt(0, {2, 1}), BytesAt(3, {3}))},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(5, AsText(c.file)), READ_OPEN);
        EXPECT_EQ(Defined(), c.expected);
        EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
        EXPECT_EQ(m_buffer->GetHighAddress(), c.expected.rbegin()->first);
        EXPECT_TRUE(Errors().empty());
        EXPECT_EQ(Description().rfind(LoadString(IDS_INFO_HOLTEK), 0), 0u);
    }
}

TEST_F(HoltekTest, HeaderNamesTheTargetDevice) {
    struct Case {
        Bytes header;
        const char* device;
    } cases[] = {
        {Header(0x5C), "46R22"},      {Header(167), "94801"},
        {Header(0x54), nullptr},      {Header(0x5C, 18), nullptr}, // too short to hold the code
        {Header(0x5C, 300), "46R22"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Load(5, AsText(c.header + Data(0, {1, 2}) + kEnd)), READ_OPEN);
        bool named = Description().find("File targets a") != std::string::npos;
        EXPECT_EQ(named, c.device != nullptr);
        if (c.device) {
            EXPECT_NE(
                Description().find(std::string("\r\nFile targets a ") + c.device + " device.\r\n"),
                std::string::npos);
        }
    }
}

TEST_F(HoltekTest, SettingsOtherThanNormalAreRefused) {
    Bytes file = Data(0, {1, 2}) + kEnd;
    for (FileSettings settings :
         {FileSettings{0, 1, 0}, FileSettings{2, 0, 0}, FileSettings{0, 0, 4}}) {
        m_ui.boxes.clear();
        EXPECT_EQ(Load(5, AsText(file), settings), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], LoadString(IDS_SETTINGS_ILLEGAL_FOR_FORMAT)))
            << Errors()[0];
        EXPECT_NE(Description().find(LoadString(IDS_INFO_ILLEGAL_SETTINGS)), std::string::npos);
    }
}

TEST_F(HoltekTest, MalformedFilesAreRefused) {
    struct Case {
        Bytes file;
        bool checksumText;
    } cases[] = {
        {Data(0, {1, 2}, 1) + kEnd, true},
        {Data(0, {1, 2}, -1) + kEnd, true},
        {Bytes{0x65, 4, 0, 0, 0, 0, 0, 0x97} + kEnd, false}, // shorter than its address
        {Bytes{0x42} + kEnd, false},                         // unknown record type
        {Bytes{0xC0, 0xFF, 0xFF, 1, 2, 3}, false},           // header cut by the file's end
        {Data(0, {1, 2, 3, 4}, 0, 2), false},                // cut inside a data record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        m_ui.boxes.clear();
        EXPECT_EQ(Load(5, AsText(c.file)), READ_ERROR);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_TRUE(IsAboutSource(Errors()[0], kWrongFormat)) << Errors()[0];
        EXPECT_EQ(Description().find(LoadString(IDS_INFO_CHECKSUM_ERROR)) != std::string::npos,
                  c.checksumText);
    }
}

TEST_F(HoltekTest, FilesWithoutDataFailSilently) {
    EXPECT_EQ(Load(5, AsText(Header(0x5C) + kEnd)), READ_ERROR);
    EXPECT_TRUE(Errors().empty());
    EXPECT_NE(Description().find(LoadString(IDS_INFO_NO_RECORD)), std::string::npos);
}

TEST_F(HoltekTest, SavedAsIntelHex) {
    const std::string vendorFile = AsText(Data(0, {1, 2, 3}) + kEnd);
    ASSERT_EQ(Load(5, vendorFile), READ_OPEN);
    std::string text;
    // Never as Intel hex under a Holtek name, nor over the file it read whatever its name: the
    // maker's file stays, nothing else is written and the box says where the data can go.
    // A link of a written format's name that leads to a Holtek file is refused as that file.
    WriteFileText(SavedPath("maker.otp"), vendorFile);
    std::filesystem::create_symlink(SavedPath("maker.otp"), SavedPath("link.hex"));
    for (const std::string& name : {std::string("kept.otp"), std::string("KEPT.OTP"),
                                    std::string("source.in"), std::string("link.hex")}) {
        SCOPED_TRACE(name);
        m_ui.boxes.clear();
        EXPECT_FALSE(m_buffer->Save(SavedPath(name).c_str()));
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("Holtek OTP"), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find("Intel Hexadecimal"), std::string::npos) << Errors()[0];
    }
    EXPECT_FALSE(std::filesystem::exists(SavedPath("kept.otp")));
    EXPECT_FALSE(std::filesystem::exists(SavedPath("source.BAK")));
    EXPECT_EQ(ReadFileText(Path("source.in")), vendorFile);
    EXPECT_EQ(ReadFileText(SavedPath("maker.otp")), vendorFile);
    EXPECT_TRUE(std::filesystem::is_symlink(SavedPath("link.hex")));
    // Another name of the file read is refused as that file, and the message names both.
    std::filesystem::create_hard_link(Path("source.in"), SavedPath("twin.hex"));
    m_ui.boxes.clear();
    EXPECT_FALSE(m_buffer->Save(SavedPath("twin.hex").c_str()));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(SavedPath("twin.hex") + " is another name of " + Path("source.in")),
              std::string::npos)
        << Errors()[0];
    EXPECT_EQ(ReadFileText(SavedPath("twin.hex")), vendorFile);
    m_ui.boxes.clear();
    ASSERT_TRUE(Save(5, text));
    // The odd count's last byte lands at address 3, past a hole at 2.
    EXPECT_EQ(text, ":020000000201FB\r\n:0100030003F9\r\n:00000001FF\r\n");
    // The buffer then reads the saved file as the Intel hex it is.
    EXPECT_EQ(m_buffer->GetReaderFormat(), 6);
    EXPECT_EQ(m_buffer->GetBaseFormat(), 6);
    EXPECT_EQ(Reparse(), READ_OPEN);
    EXPECT_EQ(Defined(), Join(BytesAt(0, {2, 1}), BytesAt(3, {3})));
    EXPECT_TRUE(Errors().empty());
}

} // namespace
