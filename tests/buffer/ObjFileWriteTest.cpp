/*
 * Drives the object file writer and checks the bytes it puts out, its running checksum, the byte
 * order of word-wide data and what it reports on failure. In the put tests the order is fixed: the
 * output path is set, BeginData opens the output, the put operations run, and End must succeed
 * before the file is read back. The later tests start from the fixture's buffer and look at its
 * data, its mask and the recorded error messages.
 */
#include "tests/buffer/BufferTestSupport.h"

#include <functional>
#include <string>

namespace {

class PutTest : public BufferTest {
protected:
    // Runs the put operations on an open writer and gives the bytes written.
    std::string Written(const std::function<void(CObjFileWrite&)>& put, int* checksum) {
        CObjFile buffer;
        CRecordingWrite writer(&buffer, FORMAT_INTEL_HEX);
        const std::string path = MakeTestFolder("put") + "out.hex";
        // The path has to be set before BeginData, which opens it.
        writer.SetOutputPath(path.c_str());
        EXPECT_EQ(writer.BeginData(0, 0), 1);
        put(writer);
        *checksum = writer.GetChecksum();
        EXPECT_EQ(writer.End(), 1);
        return ReadFileText(path);
    }
};

TEST_F(PutTest, PutOperationsWriteTheirBytesAndSumThem) {
    struct Case {
        const char* name;
        std::function<void(CObjFileWrite&)> put;
        std::string bytes;
        int checksum;
    };
    // The expected checksum is the sum of the bytes put, cut to its low eight bits: 0x12 + 0xAB
    // gives 0xBD, while 0xFF + 0 + 0 + 0xFF is 0x1FE and leaves 0xFE. Hex puts add the value of
    // the byte, not its two digits; the line end adds 13 + 10 = 23.
    const Case cases[] = {
        {"hex byte", [](CObjFileWrite& w) { w.PutHexByte(0x3C); }, "3C", 0x3C},
        {"hex bytes summing to zero",
         [](CObjFileWrite& w) {
             w.PutHexByte(0x3C);
             w.PutHexByte(0xC4);
         },
         "3CC4", 0},
        {"hex byte of a wider value", [](CObjFileWrite& w) { w.PutHexByte(0x1AB); }, "AB", 0xAB},
        {"hex word", [](CObjFileWrite& w) { w.PutHexWord(0x12AB); }, "12AB", 0xBD},
        {"hex 24", [](CObjFileWrite& w) { w.PutHex24(0x0A0B0C); }, "0A0B0C", 0x21},
        {"hex 32", [](CObjFileWrite& w) { w.PutHex32(0xFF0000FF); }, "FF0000FF", 0xFE},
        {"line end", [](CObjFileWrite& w) { w.PutCrLf(); }, "\r\n", 23},
        {"binary byte", [](CObjFileWrite& w) { w.PutBinByte(0x80); }, "\x80", 0x80},
        {"binary word", [](CObjFileWrite& w) { w.PutBinWord(0x1234); }, "\x34\x12", 0x46},
        {"binary 24", [](CObjFileWrite& w) { w.PutBin24(0x030201); }, "\x01\x02\x03", 6},
        {"binary 32", [](CObjFileWrite& w) { w.PutBin32(0x04030201); }, "\x01\x02\x03\x04", 10},
        {"checksum byte",
         [](CObjFileWrite& w) {
             w.PutBinByte(0x10);
             w.PutBinByte(0x01);
             // The sum is 0x11, so the byte written is 0x100 - 0x11 = 0xEF, and adding it brings
             // the sum back to zero.
             w.PutChecksum();
         },
         "\x10\x01\xEF", 0},
        {"checksum of nothing", [](CObjFileWrite& w) { w.PutChecksum(); }, std::string(1, '\0'), 0},
        {"text outside the checksum",
         [](CObjFileWrite& w) {
             // The colon goes straight to the stream, so it reaches the file but not the sum.
             w.GetStream().PutChar(':');
             w.PutHexByte(0x02);
         },
         ":02", 2},
        {"reset starts each record at zero",
         [](CObjFileWrite& w) {
             w.PutHexByte(0x55);
             w.ResetChecksum();
             w.PutHexByte(0x01);
         },
         "5501", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -1, so a checksum that was never filled in can't pass.
        int checksum = -1;
        EXPECT_EQ(Written(c.put, &checksum), c.bytes);
        EXPECT_EQ(checksum, c.checksum);
    }
}

TEST_F(BufferTest, PairSwapOnlyForWordWideIntelHex) {
    struct Case {
        int format;
        int width;
        bool swaps;
    };
    const Case cases[] = {
        {FORMAT_INTEL_HEX, WIDTH_WORD, true},
        {FORMAT_INTEL_HEX, WIDTH_BYTE, false},
        {FORMAT_INTEL_HEX, WIDTH_DWORD, false},
        {FORMAT_BINARY, WIDTH_WORD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format * 10 + c.width);
        // The buffer is opened as Intel HEX for each row; only the writer's format varies, so the
        // binary row shows that the writer's own format decides.
        OpenNew(FORMAT_INTEL_HEX);
        m_buffer->SetDataWidth(c.width);
        // One byte is defined and the other not, so a swap must also move the mask bits: the low
        // two go from 1 to 2.
        EXPECT_TRUE(m_buffer->SetByte(0, 0x12, 1)); // defined
        EXPECT_TRUE(m_buffer->SetByte(1, 0x34, 0)); // undefined
        CRecordingWrite writer(m_buffer.get(), c.format);
        writer.SwapBytePairs();
        uint8_t* data = m_buffer->GetData();
        uint8_t* mask = m_buffer->GetMask();
        EXPECT_EQ(data[0], c.swaps ? 0x34 : 0x12);
        EXPECT_EQ(data[1], c.swaps ? 0x12 : 0x34);
        EXPECT_EQ(mask[0] & 3, c.swaps ? 2 : 1);
        // A second swap undoes the first; where nothing was swapped, nothing changes.
        writer.SwapBytePairs();
        EXPECT_EQ(data[0], 0x12);
        EXPECT_EQ(mask[0] & 3, 1);
        m_buffer.reset();
    }
}

TEST_F(BufferTest, WordIntelHexIsSavedInFileByteOrderAndTheBufferKeepsItsOwn) {
    Open(Record(0, {0x12, 0x34}), FORMAT_INTEL_HEX);
    m_buffer->SetDataWidth(WIDTH_WORD);
    EXPECT_EQ(m_buffer->GetByte(0), 0x34); // the buffer shows words
    auto writer = std::make_unique<CRecordingWrite>(m_buffer.get(), FORMAT_INTEL_HEX);
    // The buffer takes ownership of the writer below, so a plain pointer is kept to read the
    // recorded chunks after the save.
    CRecordingWrite* w = writer.get();
    m_buffer->AttachWriter(std::move(writer));
    ASSERT_EQ(m_buffer->SaveData((MakeTestFolder("save") + "w.hex").c_str()), 1);
    ASSERT_EQ(w->chunks.size(), 1u);
    EXPECT_EQ(w->chunks[0].data, (std::vector<uint8_t>{0x12, 0x34}));
    // Still 0x34 after the save: the file order appears only in the chunk handed to the writer.
    EXPECT_EQ(m_buffer->GetByte(0), 0x34);
}

TEST_F(BufferTest, BaseWriterFailsFuseSavesWithoutOpeningItsOutput) {
    OpenNew(FORMAT_JEDEC);
    auto writer = std::make_unique<CRecordingWrite>(m_buffer.get(), FORMAT_JEDEC);
    CRecordingWrite* w = writer.get();
    m_buffer->AttachWriter(std::move(writer));
    const std::string out = MakeTestFolder("fuses") + "f.jed";
    EXPECT_EQ(m_buffer->WriteTo(out.c_str()), 0);
    EXPECT_FALSE(std::ifstream(out).good());
    EXPECT_EQ(w->ends, 0);
    // The plain base class, with no output path set, refuses each step by returning 0.
    CObjFileWrite base(m_buffer.get());
    EXPECT_EQ(base.BeginData(0, 1), 0);
    EXPECT_EQ(base.WriteFuses(), 0);
    EXPECT_EQ(base.End(), 0);
}

// The messages name the file and the system's reason.
TEST_F(BufferTest, OutputThatCannotBeOpenedOrWrittenIsReported) {
    OpenNew();
    CRecordingWrite writer(m_buffer.get(), FORMAT_BINARY);
    const std::string nowhere = MakeTestFolder("out") + "no/such/folder/x.bin";
    writer.SetOutputPath(nowhere.c_str());
    EXPECT_EQ(writer.BeginData(0, 1), 0);
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{"Can't open file to save into: " + nowhere +
                                                      " (No such file or directory)"});

    // Without clearing, the first message would still be in the list compared below.
    m_ui.boxes.clear();
    // This device opens normally but refuses data as if the disk were full, so BeginData succeeds
    // and the failure comes out at End.
    writer.SetOutputPath("/dev/full");
    ASSERT_EQ(writer.BeginData(0, 1), 1);
    writer.PutHexByte(0x12);
    EXPECT_EQ(writer.End(), 0);
    EXPECT_EQ(m_ui.Errors(),
              std::vector<std::string>{"File write error: /dev/full (No space left on device)"});
}

} // namespace
