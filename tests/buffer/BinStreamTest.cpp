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

TEST_F(BinStreamTest, WriteErrorsShowInTheStreamState) {
    CBinOutStream out;
    out.open(m_path + "/no/such/folder", std::ios::out | std::ios::binary);
    EXPECT_TRUE(out.PutByte(1)); // each put answers TRUE; the state tells
    EXPECT_TRUE(out.fail());
}

} // namespace
