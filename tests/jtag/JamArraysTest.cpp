// Array declarations with every encoding of initial data, in the statement buffer and, for
// statements longer than it, read again from the program text.

#include "tests/jtag/JamEncoders.h"
#include "tests/jtag/RecordingHost.h"

#include "jtag/JamUncompress.h"

#include <gtest/gtest.h>

namespace {

class JamArrays : public ::testing::Test {
protected:
    // A JAM program that declares A with the given data and checks every element against the
    // bits; exit 0 when all agree, else 100 + the first index that differs.
    PlayResult CheckJam(const std::string& declaration, const std::vector<uint8_t>& bits) {
        std::string program = declaration + "\nBOOLEAN B[" + std::to_string(bits.size()) +
                              "] = BIN " + BinText(bits) + ";\nINTEGER I;\n" + "FOR I = 0 TO " +
                              std::to_string(bits.size() - 1) + ";\n" +
                              "IF A[I] != B[I] THEN EXIT 100 + I;\nNEXT I;\nEXIT 0;\n";
        return PlayOn(player, program);
    }

    CRecordingHost host;
    CJamPlayer player{host};
};

} // namespace

TEST_F(JamArrays, EveryEncodingInTheStatementAndInTheText) {
    struct Case {
        const char* name;
        size_t bits;
    };
    // Short data stays in the statement buffer; long data makes the statement longer than it.
    for (size_t n : {size_t{5}, size_t{37}, size_t{300}, size_t{20000}}) {
        const std::vector<uint8_t> bits = PatternBits(n, static_cast<uint32_t>(n));
        std::string hex;
        for (size_t k = 0; k < (n + 3) / 4; ++k) {
            int digit = 0;
            for (size_t b = 0; b < 4 && 4 * k + b < n; ++b)
                digit |= bits[4 * k + b] << b;
            hex.push_back("0123456789ABCDEF"[digit]);
        }
        std::string comma;
        for (size_t i = 0; i < n; ++i)
            comma += std::string(i ? ", " : "") + (bits[i] ? "1" : "0");
        const std::string size = "BOOLEAN A[" + std::to_string(n) + "] = ";
        const std::pair<const char*, std::string> declarations[] = {
            {"BIN", size + "BIN " + BinText(bits) + ";"},
            {"HEX", size + "HEX " + hex + ";"},
            {"RLC", size + "RLC " + EncodeRlc(bits) + ";"},
            {"ACA", size + "ACA " + EncodeAca(PackBits(bits)) + ";"},
            {"comma list", size + comma + ";"},
        };
        for (const auto& [name, declaration] : declarations) {
            const PlayResult r = CheckJam(declaration, bits);
            EXPECT_EQ(r.status, 0) << name << " " << n << " line " << r.line;
            EXPECT_EQ(r.exit, 0) << name << " " << n;
        }
    }
}

TEST_F(JamArrays, DataWithCommentsAndLineBreaksInALongStatement) {
    const std::vector<uint8_t> bits = PatternBits(40000, 7);
    std::string rlc = EncodeRlc(bits), broken;
    for (size_t i = 0; i < rlc.size(); i += 70)
        broken += rlc.substr(i, 70) + " ' a comment inside the data\n  ";
    const PlayResult r = CheckJam("BOOLEAN A[40000] = RLC\n" + broken + ";", bits);
    EXPECT_EQ(r.status, 0) << r.line;
    EXPECT_EQ(r.exit, 0);
}

TEST_F(JamArrays, StaplOrdersItsDataHighestFirst) {
    // STAPL: BIN and HEX data and integer lists are written with the highest element first.
    const std::string program = Program({
        "ACTION RUN = P;",
        "PROCEDURE P;",
        "BOOLEAN A[5] = #01011;",
        "BOOLEAN H[5] = $1F;",
        "INTEGER V[3] = 1, 2, 3;",
        "EXPORT \"A\", INT(A[4..0]);",
        "EXPORT \"H\", INT(H[4..0]);",
        "EXPORT \"V0\", V[0];",
        "EXPORT \"V2\", V[2];",
        "ENDPROC;",
    });
    EXPECT_EQ(PlayOn(player, program, "RUN").status, 0);
    // A: elements 0..4 = 1, 1, 0, 1, 0 (INT puts element 0 lowest): 0b01011.
    EXPECT_EQ(host.lines, (std::vector<std::string>{"A=11", "H=31", "V0=3", "V2=1"}));
}

TEST_F(JamArrays, JamWritesElementZeroFirst) {
    const std::string program = Program({
        "BOOLEAN A[5] = BIN 01011;",
        "BOOLEAN H[5] = HEX 1F;",
        "BOOLEAN R[5] = RLC A3I2;",
        "INTEGER V[3] = 1, 2, 3;",
        "EXPORT \"A\", INT(A[4..0]);",
        "EXPORT \"H\", INT(H[4..0]);",
        "EXPORT \"R\", INT(R[4..0]);",
        "EXPORT \"V0\", V[0];",
        "EXIT 0;",
    });
    EXPECT_EQ(PlayOn(player, program).status, 0);
    // A: 0, 1, 0, 1, 1; H: 1, 0, 0, 0, 1; R: 0, 0, 0, 1, 1 (element 0 lowest).
    EXPECT_EQ(host.lines, (std::vector<std::string>{"A=26", "H=17", "R=24", "V0=1"}));
}

TEST_F(JamArrays, StaplCompressedData) {
    const std::vector<uint8_t> bits = PatternBits(3000, 3);
    std::string program = "ACTION RUN = P;\nPROCEDURE P;\nBOOLEAN A[3000] = @" +
                          EncodeAca(PackBits(bits), true) + ";\nINTEGER I;\n";
    // The STAPL program checks a few elements against the pattern it was made from.
    for (int i : {0, 1, 97, 1500, 2999})
        program += "IF A[" + std::to_string(i) +
                   "] != " + (bits[static_cast<size_t>(i)] ? "1" : "0") + " THEN EXIT " +
                   std::to_string(100 + i % 100) + ";\n";
    program += "ENDPROC;\n";
    const PlayResult r = PlayOn(player, program, "RUN");
    EXPECT_EQ(r.status, 0) << r.line;
    EXPECT_EQ(r.exit, 0);
}

TEST_F(JamArrays, MalformedDataIsASyntaxError) {
    const std::vector<uint8_t> bits = PatternBits(64, 1);
    const std::string aca = EncodeAca(PackBits(bits));
    const std::pair<const char*, std::string> cases[] = {
        {"RLC one bit short", "BOOLEAN A[5] = RLC A3I1;"},
        {"RLC one bit over", "BOOLEAN A[5] = RLC A3I3;"},
        {"RLC bad letter", "BOOLEAN A[5] = RLC Z5;"},
        {"BIN bad digit", "BOOLEAN A[3] = BIN 012;"},
        {"BIN too short", "BOOLEAN A[3] = BIN 01;"},
        {"HEX bad digit", "BOOLEAN A[8] = HEX 1G;"},
        {"ACA cut short", "BOOLEAN A[64] = ACA " + aca.substr(0, aca.size() - 3) + ";"},
        {"ACA bad character", "BOOLEAN A[64] = ACA " + aca.substr(0, 4) + "#" + ";"},
        {"ACA length over the array", "BOOLEAN A[56] = ACA " + aca + ";"},
        {"no encoding", "BOOLEAN A[4] = XYZ 1010;"},
    };
    for (const auto& [name, declaration] : cases)
        EXPECT_EQ(PlayOn(player, declaration + "\nEXIT 0;\n").status, 3) << name;
    // An element that is no Boolean at all is a type mismatch.
    EXPECT_EQ(PlayOn(player, "BOOLEAN A[2] = 1, 2;\nEXIT 0;\n").status, 12);
}

TEST(JamUncompress, RefusesBrokenStreamsWithoutReadingOrWritingOutside) {
    // Literal bytes x, y, z, then a back-reference of distance 1 and count 5.
    CBitWriter good;
    good.Put(8, 32);
    good.Put(0, 1);
    for (uint8_t b : {'x', 'y', 'z'})
        good.Put(b, 8);
    good.Put(1, 1);
    good.Put(1, BitsNeeded(3));
    good.Put(5, 8);
    const std::vector<uint8_t> packed = JamPackSixBit(good.SixBit());
    uint8_t out[8];
    ASSERT_EQ(JamUncompress(packed.data(), static_cast<int32_t>(packed.size()), out, 8, 1), 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), "xyzzzzzz");
    // A stated length over the destination.
    EXPECT_EQ(JamUncompress(packed.data(), static_cast<int32_t>(packed.size()), out, 7, 1), -1);

    // Input that runs out before the stated length is produced.
    CBitWriter shortStream;
    shortStream.Put(200, 32);
    shortStream.Put(0, 1);
    shortStream.Put('a', 8);
    const std::vector<uint8_t> cut = JamPackSixBit(shortStream.SixBit());
    std::vector<uint8_t> big(200);
    EXPECT_EQ(JamUncompress(cut.data(), static_cast<int32_t>(cut.size()), big.data(), 200, 1), -1);

    // A back-reference before the start of the output, and one of distance 0.
    for (uint32_t distance : {3u, 0u}) {
        CBitWriter far;
        far.Put(6, 32);
        far.Put(0, 1);
        far.Put('a', 8);
        far.Put('b', 8);
        far.Put('c', 8);
        far.Put(1, 1);
        far.Put(distance == 3 ? 4 : 0, BitsNeeded(3)); // 4 > 3 bytes produced
        far.Put(3, 8);
        const std::vector<uint8_t> bad = JamPackSixBit(far.SixBit());
        EXPECT_EQ(JamUncompress(bad.data(), static_cast<int32_t>(bad.size()), out, 8, 1), -1)
            << distance;
    }
}
