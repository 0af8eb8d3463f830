// The checksums of Checksum Block against independent values: the CRC catalogue's check value
// of CRC-16/MODBUS, and srec_cat's sums and CRC over files of every element width, fed to the
// checksums in pieces that split elements.

#include "view/BlockChecksums.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t SumOf(const std::vector<uint8_t>& bytes, int elementBytes, size_t piece) {
    CBlockChecksums sums(elementBytes);
    for (size_t at = 0; at < bytes.size(); at += piece)
        sums.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    return sums.Sum();
}

// The bytes that srec_cat's filters put at 0x10000000, as a big-endian number.
uint32_t SrecordValue(const std::string& filters, int bytes) {
    const std::string end = "0x1000000" + std::to_string(bytes);
    const std::string out = ToolOutput("srec_cat " + filters + " -crop 0x10000000 " + end +
                                       " -offset -0x10000000 -o - -binary");
    uint32_t value = 0;
    for (unsigned char c : out)
        value = value << 8 | c;
    EXPECT_EQ(out.size(), static_cast<size_t>(bytes)) << filters;
    return value;
}

TEST(BlockChecksums, Crc16IsModbusWithItsCatalogueCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(CBlockChecksums::Crc16Modbus(0xFFFF, reinterpret_cast<const uint8_t*>(check.data()),
                                           check.size()),
              0x4B37);
}

TEST(BlockChecksums, TheMessageNamesTheSumCrcAndSignatureOfABlock) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    CBlockChecksums bytes(1);
    bytes.Add(abc, 3);
    EXPECT_EQ(bytes.Text(), "Byte Checksum of selected block is 00000126\n"
                            "CRC-16 of selected block is 5749\n"
                            "CRC-32 (89LPC9xx) of selected block is 0007E01D");
    const uint8_t ones[] = {0xFF, 0xFF, 0xFF, 0xFF};
    CBlockChecksums words(2);
    words.Add(ones, 2);
    EXPECT_EQ(words.Sum(), 0x0000FFFFu);
    words.Add(ones + 2, 2);
    EXPECT_EQ(words.Sum(), 0x0001FFFEu);
    EXPECT_EQ(words.Text().rfind("Word Checksum of selected block is 0001FFFE\n", 0), 0u);
}

TEST(BlockChecksums, SumsAndCrcAgreeWithSrecord) {
    const std::string folder = MakeTestFolder("sums");
    for (const size_t size : {size_t{4}, size_t{1000}, size_t{65536 + 12}}) {
        const std::vector<uint8_t> bytes = TestPattern(size, static_cast<uint32_t>(size));
        const std::string file = folder + "block.bin";
        WriteFileText(file, std::string(bytes.begin(), bytes.end()));
        const std::string in = "'" + file + "' -binary";
        for (const int width : {1, 2, 4}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, width " + std::to_string(width));
            const uint32_t expected =
                SrecordValue(in + " -checksum-pos-b-e 0x10000000 4 " + std::to_string(width), 4);
            for (const size_t piece : {size_t{1}, size_t{3}, size_t{4096}})
                EXPECT_EQ(SumOf(bytes, width, piece), expected) << "pieces of " << piece;
        }
        // CRC-16/MODBUS is CRC-16/ARC (srec_cat's reflected 0x8005 from 0) of the bytes with
        // the first two inverted, which is what the start value 0xFFFF does.
        const uint32_t modbus = SrecordValue(
            "'(' " + in + " -crop 0 2 -xor 0xFF " + in +
                " -exclude 0 2 ')' -crc16-b-e 0x10000000 -least-to-most -xmodem -augment "
                "-poly 0x8005",
            2);
        CBlockChecksums sums(1);
        sums.Add(bytes.data(), bytes.size());
        EXPECT_EQ(sums.Crc16(), modbus) << size;
    }
}

} // namespace
