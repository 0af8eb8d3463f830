/*
 * Checks that XSVF files pass through the buffer as plain bytes: arbitrary patterns are loaded,
 * shown, saved and compared with what went in. Most cases call ReadXsvf, which opens the bytes,
 * applies the settings and loads, then read the buffer back as one string with Image. The last
 * case drives the writer directly, because it needs a window with undefined bytes in it.
 */
#include "formats/FormatRules.h"
#include "formats/XsvfFileRead.h"
#include "formats/XsvfFileWrite.h"
#include "tests/formats/FuseFileTestSupport.h"

#include <string>

namespace {

// An XSVF program's bytes: any values, zeros and 0xFF included.
std::string Program(size_t length) {
    std::string bytes(length, '\0');
    // The step 37 is odd, so 256 successive bytes take each value exactly once; the first is 11
    // and the zero falls at index 145. Programs shorter than 256 bytes hold only some of the
    // values.
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return bytes;
}

class XsvfTest : public FormatFileTest {
protected:
    // Opens the bytes with the settings and loads them.
    int ReadXsvf(const std::string& bytes, int byteSelect = 0, int polarity = 0,
                 uint32_t fileAddress = 0) {
        Open(bytes, FORMAT_XSVF, "in.xvf");
        // The settings go in after Open and before Load, so the load already works with them.
        m_buffer->SetByteSelect(byteSelect);
        m_buffer->SetPolarity(polarity);
        m_buffer->SetFileAddress(fileAddress);
        return Load();
    }
    // The buffer's bytes low to high, with '?' for each undefined one.
    std::string Image() {
        std::string out;
        // Without a valid range the low and high addresses mean nothing, so an empty buffer gives
        // an empty string.
        if (!m_buffer->IsRangeValid())
            return out;
        for (uint32_t a = m_buffer->GetLowAddress(); a <= m_buffer->GetHighAddress(); ++a) {
            int defined = 0;
            uint8_t value = m_buffer->GetByte(a, &defined);
            out += defined ? static_cast<char>(value) : '?';
        }
        return out;
    }
};

TEST_F(XsvfTest, BytesAreLoadedAsTheyStand) {
    const std::string program = Program(300);
    ASSERT_EQ(ReadXsvf(program), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
    EXPECT_EQ(m_buffer->GetHighAddress(), 299u);
    EXPECT_EQ(Image(), program);
    EXPECT_EQ(std::string(m_buffer->GetDescription()), LoadString(IDS_INFO_OPENED_AS_XSVF));
    EXPECT_EQ(m_buffer->GetDataWidth(), WIDTH_BYTE);
}

TEST_F(XsvfTest, SettingsSelectAndInvertBytes) {
    // The length is given because the text begins with a zero byte; without it the string would
    // end up empty.
    const std::string five = std::string("\x00\x01\x02\x03\x04", 5);
    struct Case {
        const char* name;
        int byteSelect;
        int polarity;
        uint32_t fileAddress;
        std::string image;
        std::string description;
    };
    const std::string hides = "\r\n" + LoadString(IDS_INFO_SETTINGS_HIDE_PART);
    const std::string opened = LoadString(IDS_INFO_OPENED_AS_XSVF);
    // Even and odd count from the file address, not from the start of the file: from address 1 the
    // bytes left are 01 02 03 04, and the odd ones of these are 02 04. With a byte selection the
    // description lacks the opened line, and inversion alone already brings the settings notice.
    const Case cases[] = {
        {"even bytes", 3, 0, 0, std::string("\x00\x02\x04", 3), hides},
        {"odd bytes", 2, 0, 0, std::string("\x01\x03", 2), hides},
        {"inverted", 0, 1, 0, std::string("\xFF\xFE\xFD\xFC\xFB", 5), opened + hides},
        {"from file address 2", 0, 0, 2, std::string("\x02\x03\x04", 3), opened + hides},
        {"odd bytes from file address 1", 2, 0, 1, std::string("\x02\x04", 2), hides},
        {"even bytes inverted", 3, 1, 0, std::string("\xFF\xFD\xFB", 3), hides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ReadXsvf(five, c.byteSelect, c.polarity, c.fileAddress), READ_OPEN);
        EXPECT_EQ(Image(), c.image);
        EXPECT_EQ(std::string(m_buffer->GetDescription()), c.description);
    }
}

TEST_F(XsvfTest, FileAddressAtTheEndLeavesNothingToShow) {
    // Address 40 is one past the last of 40 bytes (0 to 39). The load fails, but only the
    // description says why; no message box appears.
    ASSERT_EQ(ReadXsvf(Program(40), 0, 0, 40), READ_ERROR);
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(m_buffer->IsRangeValid());
    EXPECT_EQ(std::string(m_buffer->GetDescription()),
              LoadString(IDS_INFO_OPENED_AS_XSVF) + "\r\n" + LoadString(IDS_INFO_NOTHING_IN_RANGE));
}

TEST_F(XsvfTest, EmptyFileHasNoData) {
    EXPECT_EQ(ReadXsvf(""), READ_ERROR);
    EXPECT_TRUE(Errors().empty());
    EXPECT_FALSE(m_buffer->IsRangeValid());
}

TEST_F(XsvfTest, FilesRoundTripByteForByte) {
    // 300 runs past the pattern's 256-byte period, and 70000 takes addresses beyond 16 bits.
    for (size_t length : {1u, 2u, 300u, 70000u}) {
        SCOPED_TRACE(length);
        const std::string program = Program(length);
        ASSERT_EQ(ReadXsvf(program), READ_OPEN);
        EXPECT_EQ(Save("out.xvf"), program);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(XsvfTest, ByExtensionOpensAsXsvf) {
    // ReadXsvf names the format itself, so this case calls Open directly and leaves the choice to
    // the .xvf extension.
    Open(Program(10), FORMAT_BY_EXTENSION, "chain.xvf");
    EXPECT_EQ(m_buffer->GetReaderFormat(), FORMAT_XSVF);
    EXPECT_EQ(Load(), READ_OPEN);
    EXPECT_EQ(Image(), Program(10));
}

TEST_F(XsvfTest, OutputThatCannotBeOpenedIsReported) {
    ASSERT_EQ(ReadXsvf(Program(10)), READ_OPEN);
    // The folder "missing" is not created, so opening the output fails with ENOENT and Save
    // returns 0.
    EXPECT_EQ(m_buffer->Save((m_folder + "missing/x.xvf").c_str()), 0);
    EXPECT_EQ(Errors(), SaveMessage(m_folder + "missing/x.xvf", ENOENT));
}

TEST_F(XsvfTest, WriterWritesUndefinedBytesWithTheirWindowValue) {
    ASSERT_EQ(ReadXsvf(Program(4)), READ_OPEN);
    CXsvfFileWrite writer(m_buffer.get());
    std::string path = m_folder + "w.xvf";
    writer.SetOutputPath(path.c_str());
    ASSERT_EQ(writer.BeginData(0, 3), 1);
    const uint8_t data[] = {0x01, 0x02, 0x03, 0x04};
    // One mask bit per byte, lowest bit first: 0x05 is binary 0101, so bytes 0 and 2 are defined.
    // The file must still hold 02 and 04 in the other two places.
    const uint8_t mask[] = {0x05}; // bytes 1 and 3 undefined
    EXPECT_EQ(writer.WriteData(data, mask, 4), 1);
    EXPECT_EQ(writer.End(), 1);
    EXPECT_EQ(ReadFileText(path), std::string("\x01\x02\x03\x04", 4));
}

} // namespace
