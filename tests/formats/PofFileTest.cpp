/*
 * Checks reading and writing of POF files: a 12-byte header with the packet count at offset 8,
 * then packets made of a tag word, a length dword and contents, ending in a CRC packet with tag 8.
 * Most tests build a file with PofImage, load it through ReadPof, look at the buffer and often
 * save it again to compare bytes. Fuse data comes in tag 17 packets as a bit map, or in tag 7
 * packets that are kept whole, and the kind found sets the buffer's format. The golden file is the
 * shared expected result for several differing inputs, which shows what the writer normalizes.
 */
#include "formats/Crc16X25.h"
#include "formats/PofFileRead.h"
#include "formats/PofFileWrite.h"
#include "tests/formats/FuseFileTestSupport.h"
#include "tests/formats/PofImage.h"

#include <string>

namespace {

// Takes integers and appends them one at a time, so zero bytes are kept; a string built from a
// plain literal would end at the first zero.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// The saved form of a 10-fuse map FF 03 with empty texts.
const std::string kGolden69 =
    Bytes({0x50, 0x4F, 0x46, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00}) +
    Bytes({0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}) +
    Bytes({0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}) +
    Bytes({0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}) +
    Bytes({0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}) +
    Bytes({0x11, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
           0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x03}) +
    Bytes({0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0D, 0x30});

class PofTest : public FormatFileTest {
protected:
    // By default the file is opened as plain POF, which leaves the reader to find the variant from
    // the fuse packets.
    int ReadPof(const std::string& bytes, int format = FORMAT_POF) {
        Open(bytes, format, "in.pof");
        return Load();
    }
    std::string SavePof() { return Save("out.pof"); }
};

TEST_F(PofTest, GoldenFileIsWrittenFromATenFuseMap) {
    New(FORMAT_POF_17);
    // Ten fuses take two bytes, with the lowest bit first: FF holds fuses 0 to 7 and the low two
    // bits of 03 hold fuses 8 and 9.
    m_buffer->SetFuseCount(10);
    m_buffer->GetData()[0] = 0xFF;
    m_buffer->GetData()[1] = 0x03;
    m_buffer->SetRange(0, 1);
    std::string saved = SavePof();
    // The 12 header bytes, three empty texts of 7 bytes (a 6-byte packet head and the end zero), 8
    // for tag 5, 20 for tag 17 and 8 for the CRC packet add up to 69.
    EXPECT_EQ(saved.size(), 69u);
    EXPECT_EQ(saved, kGolden69);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(PofTest, GoldenFileReadsAsTheTenFuseMap) {
    ASSERT_EQ(ReadPof(kGolden69), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    // The file was opened as FORMAT_POF, and its tag 17 packet moved the format to the variant
    // while the base format stayed.
    EXPECT_EQ(m_buffer->GetFormat(), FORMAT_POF_17);
    EXPECT_EQ(m_buffer->GetBaseFormat(), FORMAT_POF);
    EXPECT_EQ(m_buffer->GetReader()->GetFormatVariant(), FORMAT_POF_17);
    EXPECT_EQ(m_buffer->GetFuseCount(), 10u);
    EXPECT_EQ(Byte(0), 0xFF);
    EXPECT_EQ(Byte(1), 0x03);
    // FF + 03 = 102 hex, the sum of the fuse bytes in use.
    EXPECT_EQ(m_buffer->GetFuseChecksum(), 0x0102);
    EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
    EXPECT_EQ(m_buffer->GetHighAddress(), 1u);
    // Each of the three texts is followed by a line end, even when it is empty.
    EXPECT_STREQ(m_buffer->GetDescription(), "\r\n\r\n\r\n");
    EXPECT_EQ(m_buffer->GetFuseMapFlag(), 0);
}

TEST_F(PofTest, GoldenFileRoundTripsByteForByte) {
    ASSERT_EQ(ReadPof(kGolden69), READ_OPEN);
    EXPECT_EQ(SavePof(), kGolden69);
}

TEST_F(PofTest, BigEndianFileIsReadAndSavedLittleEndian) {
    // Packet takes finished contents, so the inner word is built with the same byte order as the
    // file around it.
    std::string file = PofImage(true)
                           .Text(1, "")
                           .Text(2, "")
                           .Text(3, "")
                           .Packet(5, PofImage(true).Word(0))
                           .Fuses17(10, Bytes({0xFF, 0x03}))
                           .Build();
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(m_buffer->GetFuseCount(), 10u);
    EXPECT_EQ(m_buffer->GetFuseChecksum(), 0x0102);
    EXPECT_EQ(SavePof(), kGolden69);
}

TEST_F(PofTest, StoredCrc) {
    PofImage image;
    image.Text(1, "creator").Fuses17(16, Bytes({0x12, 0x34}));
    std::string good = image.Build();
    // The CRC is the last word of the file, low byte first.
    uint16_t crc = static_cast<uint8_t>(good[good.size() - 2]) |
                   static_cast<uint8_t>(good[good.size() - 1]) << 8;
    struct Case {
        const char* name;
        int stored;
        int state;
    };
    // A stored 0 is accepted as a file without a CRC. Any other value has to match, so both a
    // single changed bit and a swapped byte order are refused.
    const Case cases[] = {
        {"matching", crc, READ_OPEN},
        {"zero means none", 0, READ_OPEN},
        {"one off", crc ^ 1, READ_ERROR},
        {"swapped bytes", (crc >> 8 | crc << 8) & 0xFFFF, READ_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        // The -1 keeps the true packet count, and the second argument replaces the stored CRC.
        EXPECT_EQ(ReadPof(image.Build(-1, c.stored)), c.state);
        EXPECT_EQ(ErrorsWithoutCause(), c.state == READ_OPEN ? std::vector<std::string>{}
                                                             : LoadMessage(MSG_FORMAT_MISMATCH));
    }
}

TEST_F(PofTest, ACorruptedByteIsCaughtByTheCrc) {
    std::string file = PofImage().Text(3, "comment").Fuses17(16, Bytes({0x12, 0x34})).Build();
    // The last 8 bytes are the CRC packet, so size - 9 is the fuse byte 34 and size - 10 is 12. No
    // length or count changes, which leaves the CRC as the check that can notice.
    file[file.size() - 10] ^= 0x40; // a fuse data byte
    EXPECT_EQ(ReadPof(file), READ_ERROR);
    EXPECT_EQ(ErrorsWithoutCause(), LoadMessage(MSG_FORMAT_MISMATCH));
}

TEST_F(PofTest, TextPackets) {
    const std::string name40 = "EPM7128SLC84-15ABCDEFGHIJKLMNOPQRSTUVWXY";
    // The creator text is given with its length of 13 to keep the zero in its middle. Reading
    // drops that zero and joins the parts to "MAX+plus II".
    std::string file = PofImage()
                           .Packet(1, std::string("MAX+plus\0 II\0", 13))
                           .Text(2, name40)
                           .Text(3, "first comment")
                           .Fuses17(8, Bytes({0xA5}))
                           .Build();
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    EXPECT_STREQ(m_buffer->GetCreatorText(), "MAX+plus II");
    // The device name is cut to 30 characters here, while the description keeps all 40.
    EXPECT_EQ(std::string(m_buffer->GetDeviceNameText()), name40.substr(0, 30));
    EXPECT_STREQ(m_buffer->GetCommentText(), "first comment");
    EXPECT_EQ(std::string(m_buffer->GetDescription()),
              "MAX+plus II\r\n" + name40 + "\r\nfirst comment\r\n");
}

TEST_F(PofTest, TextsRoundTrip) {
    // Twenty fuses use the low four bits of the third byte, so 0F has no spare bits set. The
    // packets are in the writer's own order, which lets the saved file match exactly.
    std::string file = PofImage()
                           .Text(1, "creator 1.0")
                           .Text(2, "EPM7032")
                           .Text(3, "a comment")
                           .Packet(5, PofImage().Word(0))
                           .Fuses17(20, Bytes({0x01, 0x02, 0x0F}))
                           .Build();
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    EXPECT_EQ(SavePof(), file);
}

TEST_F(PofTest, SecurityBit) {
    std::string file = PofImage()
                           .Text(1, "")
                           .Text(2, "")
                           .Text(3, "")
                           .Packet(5, PofImage().Word(1))
                           .Fuses17(10, Bytes({0xFF, 0x03}))
                           .Build();
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseMapFlag(), 1);
    // The security bit is not written again.
    EXPECT_EQ(SavePof(), kGolden69);
}

TEST_F(PofTest, FuseChecksumMasksTheLastByte) {
    struct Case {
        uint32_t bits;
        std::string data;
        uint16_t sum;
    };
    // Ten bits leave two in the last byte, so FF FF counts as FF + 03 = 102 hex. Sixteen bits use
    // both bytes in full and give 1FE, and a single bit gives 1.
    const Case cases[] = {
        {10, Bytes({0xFF, 0x03}), 0x0102},
        {10, Bytes({0xFF, 0xFF}), 0x0102},
        {16, Bytes({0xFF, 0xFF}), 0x01FE},
        {1, Bytes({0xFF}), 0x0001},
        {0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        ASSERT_EQ(ReadPof(PofImage().Fuses17(c.bits, c.data).Build()), READ_OPEN);
        EXPECT_EQ(m_buffer->GetFuseChecksum(), c.sum);
        EXPECT_EQ(
            CPofFileRead::SumFuseBytes(m_buffer->GetData(), m_buffer->GetWindowSize(), c.bits),
            c.sum);
    }
}

TEST_F(PofTest, Tag7PacketsAreKeptWholeAndWrittenBackUnchanged) {
    const std::string first = Bytes({0x10, 0x20, 0x30});
    const std::string second = Bytes({0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
    std::string file = PofImage()
                           .Text(1, "maker")
                           .Text(2, "EPM5032")
                           .Text(3, "")
                           .Packet(5, PofImage().Word(0))
                           .Packet(7, first)
                           .Packet(7, second)
                           .Build();
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(m_buffer->GetFormat(), FORMAT_POF_7);
    // Each tag 7 packet is held with its own tag and length in front: 6 + 3 and 6 + 5 bytes make
    // 20. For this variant the fuse count is that number of bytes, not of bits, and the high
    // address is 19.
    const std::string held = PofImage().Word(7) + PofImage().Dword(3) + first + PofImage().Word(7) +
                             PofImage().Dword(5) + second;
    ASSERT_EQ(m_buffer->GetFuseCount(), held.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_buffer->GetData()), held.size()), held);
    // Held packets are not summed, so the fuse checksum stays 0.
    EXPECT_EQ(m_buffer->GetFuseChecksum(), 0);
    EXPECT_EQ(m_buffer->GetLowAddress(), 0u);
    EXPECT_EQ(m_buffer->GetHighAddress(), held.size() - 1);
    std::string saved = SavePof();
    EXPECT_EQ(saved, file);
    EXPECT_EQ(saved.substr(8, 4), PofImage().Dword(7)); // two packets + 5
}

TEST_F(PofTest, BigEndianTag7PacketsAreHeldLittleEndian) {
    PofImage big(true);
    std::string file = big.Packet(7, Bytes({1, 2})).Build();
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    // The tag and length are turned to little-endian when held; the contents 1, 2 keep their
    // order.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_buffer->GetData()), 8),
              Bytes({7, 0, 2, 0, 0, 0, 1, 2}));
}

// The walk steps from head to head by 6 plus the length: 7, 6 and 306 bytes. The empty packet must
// still advance it, and 300 needs more than the low byte of the length.
TEST_F(PofTest, CountPacketsWalksTheHeldPackets) {
    ASSERT_EQ(ReadPof(PofImage()
                          .Packet(7, Bytes({1}))
                          .Packet(7, "")
                          .Packet(7, std::string(300, 'x'))
                          .Build()),
              READ_OPEN);
    CPofFileWrite writer(m_buffer.get());
    EXPECT_EQ(writer.GetSaveVariant(), FORMAT_POF_7);
    EXPECT_EQ(writer.CountPackets(), 3u);
}

TEST_F(PofTest, FuseDataKindDecidesTheVariantWhateverTheCodeOpenedWith) {
    struct Case {
        const char* name;
        int openedAs;
        std::string file;
        int variant;
    };
    const Case cases[] = {
        {"tag 7 opened as 17", FORMAT_POF_17, PofImage().Packet(7, Bytes({9, 8, 7})).Build(),
         FORMAT_POF_7},
        {"tag 17 opened as 7", FORMAT_POF_7, PofImage().Fuses17(12, Bytes({0x34, 0x02})).Build(),
         FORMAT_POF_17},
        {"tag 7 opened as POF", FORMAT_POF, PofImage().Packet(7, Bytes({9, 8, 7})).Build(),
         FORMAT_POF_7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ReadPof(c.file, c.openedAs), READ_OPEN);
        EXPECT_EQ(m_buffer->GetFormat(), c.variant);
        // What was read is written again with the same kind of packet.
        std::string saved = SavePof();
        // The saved file is opened as plain POF, so the variant can come only from its contents.
        // Saving it a second time must give the same bytes, although the first save may add
        // packets that the input lacked.
        ASSERT_EQ(ReadPof(saved), READ_OPEN);
        EXPECT_EQ(m_buffer->GetFormat(), c.variant);
        EXPECT_EQ(SavePof(), saved);
    }
}

TEST_F(PofTest, OtherPacketsAreSkippedAndNotWrittenAgain) {
    std::string file = PofImage()
                           .Text(1, "")
                           .Packet(30, "unknown contents")
                           .Text(2, "")
                           .Text(3, "")
                           .Packet(4, Bytes({1, 2, 3}))
                           .Packet(5, PofImage().Word(0))
                           .Fuses17(10, Bytes({0xFF, 0x03}))
                           .Build();
    // The input has eight packets and the golden file six, so the count and the CRC must be worked
    // out anew when saving.
    ASSERT_EQ(ReadPof(file), READ_OPEN);
    EXPECT_EQ(SavePof(), kGolden69);
}

TEST_F(PofTest, NewBufferWithoutFuseDataIsSavedReadably) {
    New(FORMAT_POF);
    m_buffer->SetCreatorText("new");
    // The buffer has the base format and no fuse data, so neither variant was set by a load. The
    // writer still has to produce a file that the reader accepts.
    std::string saved = SavePof();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(ReadPof(saved), READ_OPEN);
    EXPECT_TRUE(Errors().empty());
    EXPECT_STREQ(m_buffer->GetCreatorText(), "new");
    EXPECT_EQ(m_buffer->GetFuseCount(), 0u);
}

TEST_F(PofTest, PacketCountOfZeroGoesStraightToTheCrcPacket) {
    ASSERT_EQ(ReadPof(PofImage().Build(0)), READ_OPEN);
    EXPECT_EQ(m_buffer->GetFuseCount(), 0u);
    // Without fuse data there is no address range, though the load succeeds.
    EXPECT_FALSE(m_buffer->IsRangeValid());
}

TEST_F(PofTest, MalformedFilesAreRefused) {
    const PofImage le;
    struct Case {
        const char* name;
        std::string file;
    };
    // Each row breaks one rule. The early CRC packet holds 0, which is accepted as a value, so its
    // place is what refuses it. Build(1) counts the text packet alone and makes it the last;
    // Build(5) claims more packets than exist. Sixteen fuses need two bytes and eight need one, so
    // both a short and a long map fail. The cut at 20 bytes falls two bytes into the text, after
    // the header of 12 and the packet head of 6. A length of FFFFFFF0 would wrap if added to a
    // position in 32 bits.
    const Case cases[] = {
        {"bad magic", "PIF" + PofImage().Build().substr(3)},
        {"magic without its zero", "POFX" + PofImage().Build().substr(4)},
        {"tag 0", PofImage().Packet(0, "").Build()},
        {"tag 6", PofImage().Packet(6, "ab").Build()},
        {"CRC packet too early", PofImage().Packet(8, le.Word(0)).Text(1, "x").Build()},
        {"last packet not the CRC", PofImage().Text(1, "x").Build(1)},
        {"security packet of four bytes", PofImage().Packet(5, le.Dword(1)).Build()},
        {"tag 7 and tag 17", PofImage().Packet(7, "a").Fuses17(8, "b").Build()},
        {"tag 17 and tag 7", PofImage().Fuses17(8, "b").Packet(7, "a").Build()},
        {"fuse map not starting at bit 0", PofImage().Fuses17(8, "b", 1).Build()},
        {"fuse map flags bit 0 clear", PofImage().Fuses17(8, "b", 0, 2).Build()},
        {"fuse map longer than its packet", PofImage().Fuses17(16, "b").Build()},
        {"fuse map shorter than its packet", PofImage().Fuses17(8, "bc").Build()},
        {"fuse packet shorter than its head", PofImage().Packet(17, le.Dword(0)).Build()},
        {"packet count beyond the packets", PofImage().Text(1, "x").Build(5)},
        {"truncated inside a packet", PofImage().Text(1, "creator").Build().substr(0, 20)},
        {"header only", std::string("POF\0\0\0\1\0", 8)},
        {"length beyond the file",
         PofImage().Raw(le.Word(1) + le.Dword(0xFFFFFFF0) + "abc").Build()},
        {"unknown packet longer than the file",
         PofImage().Raw(le.Word(40) + le.Dword(1000) + "abc").Build()},
        {"fuse count beyond any window",
         PofImage()
             .Raw(le.Word(17) + le.Dword(12 + 2) + le.Dword(0) + le.Word(0) + le.Dword(0xFFFFFFFF) +
                  le.Word(1) + "ab")
             .Build()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.boxes.clear();
        EXPECT_EQ(ReadPof(c.file), READ_ERROR);
        EXPECT_EQ(ErrorsWithoutCause(), LoadMessage(MSG_FORMAT_MISMATCH));
        // A refused file never leaves a fuse count beyond the window behind it.
        EXPECT_LE(m_buffer->GetFuseCount() / 8, m_buffer->GetWindowSize());
    }
}

TEST_F(PofTest, OutputThatCannotBeOpenedIsReported) {
    ASSERT_EQ(ReadPof(kGolden69), READ_OPEN);
    EXPECT_EQ(m_buffer->Save((m_folder + "missing/x.pof").c_str()), 0);
    // The folder does not exist, so the message must carry the path and the system's error for it.
    EXPECT_EQ(Errors(), SaveMessage(m_folder + "missing/x.pof", ENOENT));
}

TEST_F(PofTest, PutOperationsAreLittleEndianAndFeedTheCrc) {
    New(FORMAT_POF_17);
    CPofFileWrite writer(m_buffer.get());
    std::string path = m_folder + "put.bin";
    writer.SetOutputPath(path.c_str());
    ASSERT_EQ(writer.BeginFuses(), 1);
    // Starting the CRC afresh after BeginFuses limits it to the bytes put below.
    writer.ResetCrc();
    writer.PutString("123");
    // The value 3534 is written as 34 35, the characters 4 and 5, and 39383736 as 6 to 9.
    // PutString adds no end zero, so the output is "123456789", the usual check text, for which
    // the X.25 CRC-16 is 906E.
    writer.PutWord(0x3534);
    writer.PutDword(0x39383736);
    EXPECT_EQ(writer.GetCrc(), 0x906E);
    ASSERT_EQ(writer.End(), 1);
    // The file is read after End has succeeded, and its first nine bytes show the order in which
    // the values were written.
    EXPECT_EQ(ReadFileText(path).substr(0, 9), "123456789");
}

} // namespace
