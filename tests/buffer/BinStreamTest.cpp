#include "buffer/BinStream.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BinStreamTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = MakeTestFolder("streams") + "data.bin"; }
    std::string Written(const std::function<void(CBinOutStream&)>& put) {
        CBinOutStream out;
        out.open(m_path, std::ios::out | std::ios::trunc | std::ios::binary);
        put(out);
        out.close();
        EXPECT_TRUE(out.good() || !out.fail());
        return ReadFileText(m_path);
    }
    std::string m_path;
};

TEST_F(BinStreamTest, WordsAndDoubleWordsInBothByteOrders) {
    WriteFileText(m_path, std::string("\x34\x12\x34\x12\x01\x02\x03\x04\x01\x02\x03\x04", 12));
    CBinInStream in(m_path);
    ASSERT_TRUE(in);
    EXPECT_EQ(in.GetWordLE(), 0x1234);
    EXPECT_EQ(in.GetWordBE(), 0x3412);
    EXPECT_EQ(in.GetDwordBE(), 0x01020304u);
    EXPECT_EQ(in.GetDwordLE(), 0x04030201u);
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(in.GetByte(), std::char_traits<char>::eof());
    EXPECT_TRUE(in.eof());
}

TEST_F(BinStreamTest, AWordReadAtTheEndLeavesTheStreamAtEndOfFile) {
    WriteFileText(m_path, "\x7F");
    CBinInStream in(m_path);
    in.GetWordLE();
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
}

TEST_F(BinStreamTest, BlockReadCountsWhatArrived) {
    WriteFileText(m_path, "abc");
    CBinInStream in(m_path);
    char buffer[8] = {};
    in.Read(buffer, 8);
    EXPECT_EQ(in.gcount(), 3);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(BinStreamTest, AMissingFileDoesNotOpen) {
    CBinInStream in(m_path + ".missing");
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.fail());
}

TEST_F(BinStreamTest, PutOperationsWriteTheirBytes) {
    struct Case {
        std::function<void(CBinOutStream&)> put;
        std::string bytes;
    };
    const Case cases[] = {
        {[](CBinOutStream& o) { o.PutDwordBE(0x01020304); }, std::string("\x01\x02\x03\x04", 4)},
        {[](CBinOutStream& o) { o.PutDwordLE(0x01020304); }, std::string("\x04\x03\x02\x01", 4)},
        {[](CBinOutStream& o) { o.PutWordLE(0xABCDEF); }, std::string("\xEF\xCD", 2)},
        {[](CBinOutStream& o) { o.PutWordBE(0x11234); }, std::string("\x12\x34", 2)},
        {[](CBinOutStream& o) { o.PutByte(0x1FF); }, std::string("\xFF", 1)},
        {[](CBinOutStream& o) { o.PutString(""); }, std::string()},
        {[](CBinOutStream& o) {
             o.PutString("S9\r\n");
             o.PutChar('x');
         },
         std::string("S9\r\nx")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.put), c.bytes);
}

TEST_F(BinStreamTest, MoreThanTheBufferHoldsArrivesWholeAndInOrder) {
    std::string expected;
    const std::string written = Written([&](CBinOutStream& o) {
        for (int i = 0; i < 30000; ++i) {
            const std::string piece = std::to_string(i) + ",";
            o.PutText(piece.data(), piece.size());
            o.PutChar(static_cast<char>('a' + i % 26));
            expected += piece + static_cast<char>('a' + i % 26);
            if (i % 5000 == 0) {
                // A piece larger than the whole buffer, through the stream's own write.
                const std::string big(CFileOutBuf::kBufferSize + 17,
                                      static_cast<char>('A' + i % 7));
                o.write(big.data(), static_cast<std::streamsize>(big.size()));
                expected += big;
            }
        }
    });
    ASSERT_GT(expected.size(), 4 * CFileOutBuf::kBufferSize);
    EXPECT_EQ(written, expected);
}

TEST_F(BinStreamTest, ASeekWritesOverWhatWasWritten) {
    EXPECT_EQ(Written([](CBinOutStream& o) {
                  o.PutString("0123456789");
                  o.seekp(2);
                  o.PutString("ab");
                  o.seekp(0, std::ios::end);
                  o.PutChar('!');
              }),
              "01ab456789!");
}

TEST_F(BinStreamTest, AnOpenTruncatesAndAClosedStreamTakesNothing) {
    WriteFileText(m_path, "old contents");
    CBinOutStream out;
    out.open(m_path, std::ios::out | std::ios::trunc | std::ios::binary);
    ASSERT_TRUE(out.is_open());
    out.PutString("new");
    out.close();
    EXPECT_FALSE(out.is_open());
    EXPECT_FALSE(out.fail());
    EXPECT_EQ(ReadFileText(m_path), "new");
    out.PutByte('x');
    EXPECT_TRUE(out.bad());
    out.close(); // not open: fails
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(ReadFileText(m_path), "new");
}

TEST_F(BinStreamTest, WriteErrorsShowInTheStreamState) {
    CBinOutStream out;
    out.open(m_path + "/no/such/folder", std::ios::out | std::ios::binary);
    EXPECT_TRUE(out.PutByte(1)); // each put answers TRUE; the state tells
    EXPECT_TRUE(out.fail());
}

} // namespace
