// Interchange with srecord, an independent implementation of the same formats: files that
// srec_cat writes load byte for byte, and files Qel writes read back in srec_cat byte for byte.

#include "tests/formats/FormatTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Image {
    const char* name;
    std::vector<Piece> pieces;
};

std::vector<Image> Images() {
    return {
        {"Low", {{0x10, Counting(40)}, {0x1234, Counting(7, 3)}, {0xFFF0, Counting(16, 9)}}},
        // The segment of the first record is 0x1000: offsets pass 0xFFFF at 0x20000.
        {"Segment",
         {{0x10005, Counting(0x30)},
          {0x1FFF5, Counting(0x30, 2)},
          {0x30001, Counting(100, 5)},
          {0xFFF00, Counting(0x100, 1)}}},
        // Above 16 MiB: S3 records and extended linear records. The range stays small, as
        // a save walks it from end to end.
        {"Linear32",
         {{0x12340003, Counting(5)},
          {0x1234FFF0, Counting(0x40, 4)},
          {0x12545678, Counting(300, 2)}}},
    };
}

struct Format {
    const char* name;
    int code;
    const char* srecordName; // srec_cat's name of the format
    const char* extension;
};

const Format kIntel{"IntelHex", FORMAT_INTEL_HEX, "-intel", ".hex"};
const Format kMotorola{"SRecords", FORMAT_MOTOROLA_HEX, "-motorola", ".s"};

struct InteropCase {
    Image image;
    Format format;
};

void PrintTo(const InteropCase& c, std::ostream* os) { *os << c.format.name << c.image.name; }

std::vector<InteropCase> Cases() {
    std::vector<InteropCase> cases;
    for (const Image& image : Images())
        for (const Format& format : {kIntel, kMotorola})
            cases.push_back({image, format});
    return cases;
}

std::string Hex(uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << std::uppercase << value;
    return text.str();
}

int RunCommand(const std::string& command, const std::string& log) {
    return std::system((command + " 2>" + log).c_str());
}

// The bytes of an Intel hex file that srec_cat wrote (data, segment and linear records).
std::map<uint32_t, uint8_t> DecodeIntelHex(const std::string& text) {
    std::map<uint32_t, uint8_t> bytes;
    uint32_t base = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 11 || line[0] != ':')
            continue;
        auto byteAt = [&](size_t i) { return std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16); };
        uint32_t count = byteAt(0);
        uint32_t offset = byteAt(1) << 8 | byteAt(2);
        uint32_t type = byteAt(3);
        if (type == 0)
            for (uint32_t i = 0; i < count; ++i)
                bytes[base + offset + i] = static_cast<uint8_t>(byteAt(4 + i));
        else if (type == 2)
            base = (byteAt(4) << 8 | byteAt(5)) << 4;
        else if (type == 4)
            base = (byteAt(4) << 8 | byteAt(5)) << 16;
    }
    return bytes;
}

std::map<uint32_t, uint8_t> Expected(const std::vector<Piece>& pieces) {
    std::map<uint32_t, uint8_t> bytes;
    for (const Piece& piece : pieces)
        for (size_t i = 0; i < piece.bytes.size(); ++i)
            bytes[piece.address + static_cast<uint32_t>(i)] = piece.bytes[i];
    return bytes;
}

class SrecordInteropTest : public FormatTest, public ::testing::WithParamInterface<InteropCase> {
protected:
    // srec_cat's reading of a file, as the bytes it holds.
    std::map<uint32_t, uint8_t> ReadWithSrecord(const std::string& path, const char* format) {
        std::string canonical = Path("canonical.hex");
        EXPECT_EQ(RunCommand("srec_cat " + path + " " + format + " -o " + canonical +
                                 " -intel -address-length=4",
                             Path("srec_cat.log")),
                  0)
            << ReadFileText(Path("srec_cat.log"));
        return DecodeIntelHex(ReadFileText(canonical));
    }

    // A file of the pieces written by srec_cat.
    std::string WriteWithSrecord(const std::vector<Piece>& pieces, const Format& format,
                                 const char* options) {
        std::string command = "srec_cat";
        for (size_t i = 0; i < pieces.size(); ++i) {
            std::string piecePath = Path("piece" + std::to_string(i) + ".bin");
            WriteFileText(piecePath, std::string(pieces[i].bytes.begin(), pieces[i].bytes.end()));
            command += " " + piecePath + " -binary -offset " + Hex(pieces[i].address);
        }
        std::string out = Path(std::string("srecord") + format.extension);
        command += " -o " + out + " " + format.srecordName + " " + options;
        EXPECT_EQ(RunCommand(command, Path("srec_cat.log")), 0)
            << ReadFileText(Path("srec_cat.log"));
        return out;
    }
};

TEST_P(SrecordInteropTest, QelReadsWhatSrecordWrites) {
    const InteropCase& c = GetParam();
    // srec_cat writes segment records for the 20-bit image when asked to.
    const char* options =
        std::string(c.image.name) == "Segment" && c.format.code == FORMAT_INTEL_HEX
            ? "-address-length=3"
            : "";
    std::string path = WriteWithSrecord(c.image.pieces, c.format, options);
    CObjFile& buffer = OpenPath(path, c.format.code);
    EXPECT_EQ(ReadState(), READ_OPEN);
    EXPECT_TRUE(m_ui.Errors().empty());
    for (const Piece& piece : c.image.pieces) {
        EXPECT_EQ(Bytes(piece.address, piece.bytes.size()), piece.bytes) << Hex(piece.address);
        EXPECT_TRUE(AllDefined(piece.address, piece.bytes.size()));
        if (piece.address > 0 && !Expected(c.image.pieces).count(piece.address - 1)) {
            EXPECT_TRUE(NoneDefined(piece.address - 1, 1));
        }
    }
    const Piece& last = c.image.pieces.back();
    EXPECT_EQ(buffer.GetHighAddress(), last.address + last.bytes.size() - 1);
}

TEST_P(SrecordInteropTest, SrecordReadsWhatQelWrites) {
    const InteropCase& c = GetParam();
    const Piece& last = c.image.pieces.back();
    MakeBuffer(c.image.pieces, c.image.pieces.front().address,
               static_cast<uint32_t>(last.address + last.bytes.size() - 1));
    SaveAs(c.format.code, std::string("qel") + c.format.extension);
    EXPECT_EQ(ReadWithSrecord(Path(std::string("qel") + c.format.extension), c.format.srecordName),
              Expected(c.image.pieces));
}

INSTANTIATE_TEST_SUITE_P(Images, SrecordInteropTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             return std::string(info.param.format.name) + info.param.image.name;
                         });

// Binary images have no addresses: the file address and the byte lanes place them.
class SrecordBinaryTest : public SrecordInteropTest {};

TEST_F(SrecordBinaryTest, QelReadsAnImageSrecordPlacedAtAnOffset) {
    std::vector<uint8_t> data = Counting(0x18000, 3);
    WriteWithSrecord({{0x10000, data}}, {"Binary", FORMAT_BINARY, "-binary", ".bin"}, "");
    FileDefaults().SetFileAddress(0x10000);
    CObjFile& buffer = OpenPath(Path("srecord.bin"), FORMAT_BINARY);
    EXPECT_EQ(buffer.GetHighAddress(), data.size() - 1);
    EXPECT_EQ(Bytes(0, data.size()), data);
}

TEST_F(SrecordBinaryTest, ByteLanesMatchSrecordSplit) {
    std::vector<uint8_t> data = Counting(0x301, 1);
    WriteFileText(Path("image.bin"), std::string(data.begin(), data.end()));
    for (int lane : {0, 1}) {
        std::string lanePath = Path("lane" + std::to_string(lane) + ".bin");
        ASSERT_EQ(RunCommand("srec_cat " + Path("image.bin") + " -binary -split 2 " +
                                 std::to_string(lane) + " -o " + lanePath + " -binary",
                             Path("srec_cat.log")),
                  0);
        std::string expected = ReadFileText(lanePath);
        FileDefaults().SetByteSelect(lane == 0 ? BYTESEL_EVEN : BYTESEL_ODD);
        CObjFile& buffer = OpenPath(Path("image.bin"), FORMAT_BINARY);
        ASSERT_EQ(buffer.GetHighAddress(), expected.size() - 1) << lane;
        std::vector<uint8_t> bytes = Bytes(0, expected.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << lane;
    }
}

TEST_F(SrecordBinaryTest, SrecordReadsTheBinaryQelWrites) {
    std::vector<uint8_t> data = Counting(0x21000, 7);
    MakeBuffer({{0x10000, data}}, 0x10000, 0x10000 + static_cast<uint32_t>(data.size()) - 1);
    SaveAs(FORMAT_BINARY, "qel.bin");
    std::map<uint32_t, uint8_t> expected = Expected({{0, data}});
    EXPECT_EQ(ReadWithSrecord(Path("qel.bin"), "-binary"), expected);
}

// Files where a reader could depart from its format's definition: an Intel hex offset that
// runs past FFFF in segment addressing (it wraps within the segment; in linear addressing it
// runs on), extended Tektronix addresses of every length the length digit allows, TI-Tagged
// data bytes ("*") and program names ("K"). Qel loads what srec_cat, an independent reader,
// makes of each, byte for byte.
class SrecordDefinitionTest : public SrecordInteropTest {
protected:
    // The defined bytes of the open document's range.
    std::map<uint32_t, uint8_t> Loaded() {
        std::map<uint32_t, uint8_t> bytes;
        CObjFile& buffer = m_doc->GetObjFile();
        if (!buffer.IsRangeValid())
            return bytes;
        for (uint64_t a = buffer.GetLowAddress(); a <= buffer.GetHighAddress(); ++a) {
            int defined = 0;
            const uint8_t value = buffer.GetByte(static_cast<uint32_t>(a), &defined);
            if (defined)
                bytes[static_cast<uint32_t>(a)] = value;
        }
        return bytes;
    }

    void ExpectAsSrecord(const std::string& text, int format, const char* srecordName) {
        WriteFileText(Path("in.dat"), text);
        const std::map<uint32_t, uint8_t> expected = ReadWithSrecord(Path("in.dat"), srecordName);
        ASSERT_FALSE(expected.empty());
        OpenPath(Path("in.dat"), format);
        EXPECT_EQ(ReadState(), READ_OPEN);
        EXPECT_TRUE(m_ui.Errors().empty()) << m_ui.Errors().front();
        EXPECT_EQ(Loaded(), expected);
    }
};

// An extended Tektronix record: its length, type, nibble checksum, address length and address,
// and data.
std::string ExtendedTekRecord(int type, const std::string& address,
                              const std::vector<uint8_t>& data) {
    std::string rest = std::string(1, "0123456789ABCDEF"[address.size()]) + address;
    for (uint8_t b : data)
        rest += HexByte(b);
    const std::string length = HexByte(static_cast<uint32_t>(rest.size() + 5));
    const std::string type_ = std::string(1, static_cast<char>('0' + type));
    unsigned sum = 0;
    for (char c : length + type_ + rest)
        sum += static_cast<unsigned>(std::stoi(std::string(1, c), nullptr, 16));
    return "%" + length + type_ + HexByte(sum & 0xFF) + rest + "\r\n";
}

// A TI-Tagged record of the fields given, closed by its checksum.
std::string TiTaggedRecord(const std::string& fields) {
    unsigned sum = 0;
    for (char c : fields + "7")
        sum += static_cast<uint8_t>(c);
    std::string check = HexByte(((0x10000 - sum) >> 8) & 0xFF) + HexByte((0x10000 - sum) & 0xFF);
    return fields + "7" + check + "F\r\n";
}

TEST_F(SrecordDefinitionTest, IntelHexOffsetsWrapInTheirSegmentOnly) {
    const std::vector<uint8_t> stars(32, 0x2A);
    // The record runs from offset FFFD: three bytes at the segment's top, the rest from its
    // start.
    ExpectAsSrecord(IntelRecord(2, 0, {0x10, 0x00}) + IntelRecord(0, 0xFFFD, stars) +
                        IntelRecord(3, 0, {0, 0, 0, 0}) + kIntelEnd,
                    FORMAT_INTEL_HEX, "-intel");
    EXPECT_TRUE(AllDefined(0x1FFFD, 3));
    EXPECT_TRUE(AllDefined(0x10000, 29));
    EXPECT_TRUE(NoneDefined(0x20000, 1));
    ExpectAsSrecord(IntelRecord(4, 0, {0x00, 0x01}) + IntelRecord(0, 0xFFFD, stars) + kIntelEnd,
                    FORMAT_INTEL_HEX, "-intel");
    EXPECT_TRUE(AllDefined(0x1FFFD, 32));
}

TEST_F(SrecordDefinitionTest, ExtendedTektronixAddressesHaveTheDigitsTheirLengthSays) {
    // Low addresses, so that the range stays small: the digits count, not the value.
    for (const char* address :
         {"5", "10", "100", "0123", "00ABC", "000123", "0001234", "0000ABCD"}) {
        SCOPED_TRACE(address);
        ExpectAsSrecord(ExtendedTekRecord(6, address, Counting(6, 1)) +
                            ExtendedTekRecord(8, "0000", {}),
                        FORMAT_EXT_TEKTRONIX, "-tektronix-extended");
    }
}

TEST_F(SrecordDefinitionTest, TiTaggedDataBytesAndProgramNamesAreRead) {
    ExpectAsSrecord(TiTaggedRecord("K0009PROG90100B1122B3344*55") + TiTaggedRecord("*66B7788") +
                        ":\r\n",
                    FORMAT_TEXAS_TAGS, "-ti-tagged");
    EXPECT_EQ(Bytes(0x100, 9),
              (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0xFF}));
}

} // namespace
