// qelconv reads and writes the fuse-map and JTAG formats as the program does.

#include "buffer/FileDefaults.h"
#include "tests/formats/FuseFileTestSupport.h"
#include "tests/formats/JedecTestFiles.h"
#include "tools/qelconv/QelConv.h"

#include <sstream>
#include <string>

namespace {

// Runs the converter inside the test on files in the test folder and checks its status, its
// messages and the bytes it writes. Convert writes the input, runs the tool and leaves the
// messages in m_err; Output then reads a result back, often to feed it into a second conversion.
// The free functions below build POF files byte by byte, so that packets can be compared exactly.
class FuseConvTest : public FormatFileTest {
protected:
    // FileDefaults() outlives the fixture, so a format left set here would reach later tests.
    void TearDown() override { FileDefaults().SetFormat(FORMAT_BY_EXTENSION); }

    // Converts in (written with the bytes) to out; the tool's status.
    int Convert(const std::string& bytes, const std::string& in, const std::string& out,
                std::vector<std::string> options = {}) {
        WriteFileText(m_folder + in, bytes);
        // The two paths follow the options, input first, as the tool takes them.
        options.push_back(m_folder + in);
        options.push_back(m_folder + out);
        m_err.str("");
        return CQelConv().Run(options, m_err);
    }
    std::string Output(const std::string& name) { return ReadFileText(m_folder + name); }

    std::ostringstream m_err;
};

std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
// The length counts the content alone, not the six bytes of tag and length before it: Packet(7,
// "\x04") gives 07 00 01 00 00 00 04.
std::string Packet(unsigned tag, const std::string& content) {
    return Le16(tag) + Le32(static_cast<uint32_t>(content.size())) + content;
}
// A POF file with a stored CRC of 0 (none).
std::string Pof(const std::string& packets, uint32_t count) {
    // The explicit length of 4 keeps the zero byte that would otherwise end the string. The count
    // must include the closing packet with tag 8 added here, so six packets are passed with a
    // count of 7.
    return std::string("POF\0", 4) + Le16(0) + Le16(1) + Le32(count) + packets + Le16(8) + Le32(2) +
           Le16(0);
}

TEST_F(FuseConvTest, JedecFileIsRewrittenWithItsMapAndChecksums) {
    const std::string pattern = jedec::Pattern(100);
    std::string file =
        jedec::File("\r\ntool\r\n", "QP24*QF100*F0*N note*" + jedec::FuseFields(pattern, 32, 5) +
                                        "C" + jedec::Hex4(jedec::FuseSum(pattern)) + "*");
    ASSERT_EQ(Convert(file, "in.jed", "out.jed"), 0) << m_err.str();
    std::string out = Output("out.jed");
    EXPECT_EQ(out.find("N note"), std::string::npos);
    EXPECT_NE(out.find("QF000100*"), std::string::npos);
    EXPECT_NE(out.find("\r\nC" + jedec::Hex4(jedec::FuseSum(pattern)) + "*"), std::string::npos);
    // Converting the output again changes nothing.
    ASSERT_EQ(Convert(out, "again.jed", "again_out.jed"), 0) << m_err.str();
    // An output that converts to itself shows that the writer's layout and checksums are accepted
    // by the reader and lose nothing on a second pass.
    EXPECT_EQ(Output("again_out.jed"), out);
}

TEST_F(FuseConvTest, PofKeepsItsKindOfFusePackets) {
    std::string packets = Packet(1, std::string("maker\0", 6)) + Packet(2, std::string("\0", 1)) +
                          Packet(3, std::string("\0", 1)) + Packet(5, Le16(0)) +
                          Packet(7, "\x01\x02\x03") + Packet(7, "\x04");
    ASSERT_EQ(Convert(Pof(packets, 7), "in.pof", "out.pof"), 0) << m_err.str();
    std::string out = Output("out.pof");
    ASSERT_GT(out.size(), 12u + packets.size());
    // The header takes 4 + 2 + 2 + 4 = 12 bytes, with the packet count at offset 8 and the first
    // packet at 12.
    EXPECT_EQ(out.substr(8, 4), Le32(7));
    EXPECT_EQ(out.substr(12, packets.size()), packets);
}

TEST_F(FuseConvTest, FuseMapsMoveBetweenJedecAndPof) {
    // Twenty fuses do not fill whole bytes, so the exact count has to survive the trip through
    // POF, not just the bits.
    const std::string pattern = jedec::Pattern(20);
    ASSERT_EQ(
        Convert(jedec::File("", "QF20*" + jedec::FuseFields(pattern, 20, 1)), "in.jed", "map.pof"),
        0)
        << m_err.str();
    ASSERT_EQ(Convert(Output("map.pof"), "map_in.pof", "back.jed"), 0) << m_err.str();
    ASSERT_EQ(Read(Output("back.jed"), FORMAT_JEDEC), READ_OPEN);
    std::string fuses;
    for (uint32_t n = 0; n < m_buffer->GetFuseCount(); ++n)
        fuses += m_buffer->GetFuse(n) ? '1' : '0';
    EXPECT_EQ(fuses, pattern);
}

TEST_F(FuseConvTest, XsvfIsCopiedByteForByte) {
    std::string program;
    // As 13 is odd, the low byte runs through all 256 values before it repeats, so zeros and line
    // ends are among the bytes copied.
    for (int i = 0; i < 1000; ++i)
        program += static_cast<char>(i * 13 + 5);
    ASSERT_EQ(Convert(program, "in.xvf", "out.xvf"), 0) << m_err.str();
    EXPECT_EQ(Output("out.xvf"), program);
}

TEST_F(FuseConvTest, FormatKeysNameTheFuseFormats) {
    struct Case {
        const char* from;
        const char* out;
        int status;
    };
    const std::string jed = jedec::File("", "QF8*L0 10000001*");
    const Case cases[] = {
        {"jedfil", "out.jed", 0},
        {"POFFil", "out.pof", 1},
        {"xsvffl", "out.xvf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The extension .any names no format here, so the key after --from decides how the same
        // text is read. As POF it is refused with status 1.
        EXPECT_EQ(Convert(jed, "in.any", c.out, {"--from", c.from}), c.status) << m_err.str();
        if (c.status != 0) {
            EXPECT_NE(m_err.str().find(LoadString(MSG_FORMAT_MISMATCH)), std::string::npos);
        }
    }
    // Read as XSVF, the text is only bytes, and written back unchanged.
    EXPECT_EQ(Output("out.xvf"), jed);
}

} // namespace
