#include "tools/qelconv/QelConv.h"
#include "buffer/BufferStrings.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "controllers/ControllerMessages.h"
#include "formats/FormatRules.h"
#include "tests/formats/FormatTestSupport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

struct ConvCase {
    const char* name;
    std::string input; // written to the file named inName
    const char* inName;
    std::vector<std::string> options;
    const char* outName;
    int status;
    std::string output; // the converted file, when status is 0
    std::string error;  // found in the error stream: a warning when status is 0 (none: the
                        // stream stays empty), the reason when it is not
};

void PrintTo(const ConvCase& c, std::ostream* os) { *os << c.name; }

const std::vector<uint8_t> kData = {0x10, 0x11, 0x12, 0x13};
const std::string kEndS = "S9030000FC\r\n";
std::string Raw(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<ConvCase> Cases() {
    std::string hex = IntelRecord(0, 0x20, kData) + kIntelEnd;
    return {
        {"ByExtensions", hex, "in.hex", {}, "out.s", 0, SRecord(1, 0x20, kData) + kEndS, ""},
        {"KeysIgnoreCase",
         hex,
         "in.dat",
         {"--from", "inthex", "--to", "MOTHEX"},
         "out.x",
         0,
         SRecord(1, 0x20, kData) + kEndS,
         ""},
        {"ContentsDecideWithoutFrom",
         SRecord(1, 0, kData) + kEndS,
         "in.bin",
         {},
         "out.hex",
         0,
         IntelRecord(0, 0, kData) + kIntelEnd,
         ""},
        {"FileAddress",
         Raw({0, 1, 2, 3, 4, 5}),
         "in.bin",
         {"--address", "2"},
         "out.bin",
         0,
         Raw({2, 3, 4, 5}),
         ""},
        {"OddBytes",
         Raw({0, 1, 2, 3, 4, 5}),
         "in.bin",
         {"--byte-select", "2"},
         "out.bin",
         0,
         Raw({1, 3, 5}),
         ""},
        {"Inverted",
         Raw({0x00, 0x0F}),
         "in.bin",
         {"--polarity", "1"},
         "out.bin",
         0,
         Raw({0xFF, 0xF0}),
         ""},
        {"WordWideIntelHexKeepsItsOrder", hex, "in.hex", {"--width", "1"}, "out.hex", 0, hex, ""},
        {"CustomFillInHoles",
         IntelRecord(0, 0, {1}) + IntelRecord(0, 3, {4}) + kIntelEnd,
         "in.hex",
         {"--fill-mode", "1", "--fill", "a5"},
         "out.bin",
         0,
         Raw({1, 0xA5, 0xA5, 4}),
         ""},
        {"UnreadableFile",
         ":0400000001020304F3\r\n",
         "in.hex",
         {},
         "out.s",
         1,
         "",
         Text(IDS_FORMAT_NOT_AS_SELECTED)},
        {"NothingInTheFile", kIntelEnd, "in.hex", {}, "out.s", 1, "", Text(IDS_INFO_NO_RECORD)},
        {"NoEndRecordIsToldAndConverted",
         IntelRecord(0, 0x20, kData),
         "in.hex",
         {},
         "out.s",
         0,
         SRecord(1, 0x20, kData) + kEndS,
         Text(IDS_INFO_NO_END_RECORD)},
        {"SelectionThatLeavesNothing",
         IntelRecord(0, 1, {7}) + IntelRecord(0, 3, {9}) + kIntelEnd,
         "in.hex",
         {"--byte-select", "3"},
         "out.s",
         1,
         "",
         Text(IDS_NOTHING_TO_SAVE)},
        {"MotFromTheDefaultExtensionLists",
         hex,
         "in.hex",
         {},
         "out.mot",
         0,
         SRecord(1, 0x20, kData) + kEndS,
         ""},
        {"S19InNoList", hex, "in.hex", {}, "out.s19", 2, "", "\".s19\"; name the format with --to"},
        {"SrecInNoList", hex, "in.hex", {}, "out.srec", 2, "", "with --to"},
        {"IhxInNoList", hex, "in.hex", {}, "out.ihx", 2, "", "with --to"},
        {"TxtInNoList", hex, "in.hex", {}, "out.txt", 2, "", "with --to"},
        {"NoExtension", hex, "in.hex", {}, "out", 2, "", "with --to"},
        {"FuseMapByNameForObjectData", hex, "in.hex", {}, "out.jed", 2, "", "--to"},
        {"UnknownKey", hex, "in.hex", {"--to", "Nonsense"}, "out.s", 2, "", "usage: qelconv"},
        {"BadNumber", hex, "in.hex", {"--byte-select", "7"}, "out.s", 2, "", "--byte-select"},
    };
}

class QelConvTest : public FormatTest, public ::testing::WithParamInterface<ConvCase> {};

TEST_P(QelConvTest, ConvertsOrSaysWhyNot) {
    const ConvCase& c = GetParam();
    WriteFileText(Path(c.inName), c.input);
    std::vector<std::string> args = c.options;
    args.push_back(Path(c.inName));
    args.push_back(Path(c.outName));
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run(args, err), c.status) << err.str();
    if (c.status == 0) {
        EXPECT_EQ(ReadFileText(Path(c.outName)), c.output);
        if (c.error.empty())
            EXPECT_TRUE(err.str().empty()) << err.str();
        else
            EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    } else {
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_TRUE(ReadFileText(Path(c.outName)).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Conversions, QelConvTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormatTest, MissingInputNamesThePath) {
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("none.hex"), Path("out.s")}, err), 1);
    EXPECT_EQ(err.str(), Text(IDS_CTRL_CANT_OPEN_FILE) + Path("none.hex") + "\n");
}

TEST_F(FormatTest, WrongNumberOfFilesShowsTheUsage) {
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("only.hex")}, err), 2);
    EXPECT_EQ(err.str().rfind("usage: qelconv", 0), 0u);
}

TEST_F(FormatTest, AFolderAtTheOutputIsLeftWhereItIs) {
    WriteFileText(Path("in.hex"), IntelRecord(0, 0x20, kData) + kIntelEnd);
    std::filesystem::create_directories(Path("out.s/inside"));
    WriteFileText(Path("out.s/inside/x"), "kept");
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("in.hex"), Path("out.s")}, err), 1);
    EXPECT_EQ(err.str(), Text(IDS_SAVE_NOT_A_FILE) + Path("out.s") + "\n");
    EXPECT_EQ(ReadFileText(Path("out.s/inside/x")), "kept");
    EXPECT_FALSE(std::filesystem::exists(Path("out.BAK")));
    EXPECT_FALSE(std::filesystem::exists(Path("out.$QP")));
}

// Record checksum errors let through by the user's setting still reach the user.
TEST_F(FormatTest, ChecksumErrorsLetThroughAreTold) {
    SetOption("Intel Hex", "CsErrOk", 1);
    std::string record = IntelRecord(0, 0x20, kData);
    record[record.size() - 3] = record[record.size() - 3] == '0' ? '1' : '0';
    WriteFileText(Path("in.hex"), record + kIntelEnd);
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("in.hex"), Path("out.s")}, err), 0) << err.str();
    EXPECT_NE(err.str().find(Text(IDS_INFO_CHECKSUM_ERRORS_IGNORED)), std::string::npos)
        << err.str();
    EXPECT_EQ(ReadFileText(Path("out.s")), SRecord(1, 0x20, kData) + kEndS);
}

// A fuse-map format named with --to is written: the user asked for it.
TEST_F(FormatTest, AFuseMapNamedWithToIsWritten) {
    WriteFileText(Path("in.hex"), IntelRecord(0, 0x20, kData) + kIntelEnd);
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({"--to", "JedFil", Path("in.hex"), Path("out.jed")}, err), 0)
        << err.str();
    EXPECT_EQ(ReadFileText(Path("out.jed")).rfind('\x02', 0), 0u);
}

// Once the user's lists hold an extension, they decide: the default ones no longer stand.
TEST_F(FormatTest, TheUsersExtensionListsNameTheOutputFormat) {
    ASSERT_TRUE(CFileParams::SetUserExtension(FORMAT_INTEL_HEX, 3, ".ROM"));
    WriteFileText(Path("in.s"), SRecord(1, 0x20, kData) + kEndS);
    std::ostringstream err, refused;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("in.s"), Path("out.rom")}, err), 0) << err.str();
    EXPECT_EQ(conversion.Run({Path("in.s"), Path("out.mot")}, refused), 2);
    CFileParams::RemoveUserExtension(FORMAT_INTEL_HEX, 3);
    EXPECT_EQ(ReadFileText(Path("out.rom")), IntelRecord(0, 0x20, kData) + kIntelEnd);
    EXPECT_NE(refused.str().find("--to"), std::string::npos) << refused.str();
    EXPECT_FALSE(std::filesystem::exists(Path("out.mot")));
}

// A folder, a pipe that nobody writes and a device are refused at once, whichever way the
// format is chosen, and the old output is not moved.
TEST_F(FormatTest, ASourceThatIsNoRegularFileIsRefusedBeforeAnythingIsMoved) {
    std::filesystem::create_directories(Path("folder.hex"));
    ASSERT_EQ(::mkfifo(Path("pipe.hex").c_str(), 0600), 0);
    const std::pair<std::string, std::string> sources[] = {
        {Path("folder.hex"), "Is a folder"},
        {Path("pipe.hex"), "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
    };
    const std::vector<std::string> froms[] = {{}, {"--from", "Binary"}, {"--from", "IntHex"}};
    for (const auto& [source, reason] : sources)
        for (const std::vector<std::string>& from : froms) {
            WriteFileText(Path("out.s"), "old");
            std::vector<std::string> args = from;
            args.insert(args.end(), {source, Path("out.s")});
            std::ostringstream err;
            CQelConv conversion;
            EXPECT_EQ(conversion.Run(args, err), 1) << source;
            EXPECT_EQ(err.str(), Text(IDS_CTRL_CANT_OPEN_FILE) + source + " (" + reason + ")\n");
            EXPECT_EQ(ReadFileText(Path("out.s")), "old") << source;
            EXPECT_FALSE(std::filesystem::exists(Path("out.BAK"))) << source;
        }
}

// A read of the source that fails part way fails the conversion with the file and the error,
// and the old output stays, with no backup made: for a binary image, whose pages are read as
// the save needs them, and for a record file, read whole when it is opened.
TEST_F(FormatTest, AReadThatFailsFailsTheConversionAndKeepsTheOldOutput) {
    const std::vector<uint8_t> image = TestPattern(0x30000, 7);
    std::vector<size_t> pages;
    const std::string hex = IntelImage(image, &pages);
    const struct {
        std::string from;
        std::string input;
        uint64_t failAt;
    } cases[] = {
        {"Binary", std::string(image.begin(), image.end()), 0x20000},
        {"IntHex", hex, pages[1] + 0x1234},
    };
    for (const auto& c : cases) {
        WriteFileText(Path("in.dat"), c.input);
        WriteFileText(Path("out.s"), "old");
        std::ostringstream err;
        {
            CFailingSource failing(c.failAt, false);
            CQelConv conversion;
            EXPECT_EQ(conversion.Run(
                          {"--from", c.from, "--to", "MotHex", Path("in.dat"), Path("out.s")}, err),
                      1)
                << c.from;
        }
        EXPECT_EQ(err.str().rfind(Text(IDS_CANT_READ_FILE) + Path("in.dat") + " (" +
                                      std::strerror(EIO) + ")\n",
                                  0),
                  0u)
            << err.str();
        EXPECT_EQ(ReadFileText(Path("out.s")), "old") << c.from;
        EXPECT_FALSE(std::filesystem::exists(Path("out.BAK"))) << c.from;
        EXPECT_FALSE(std::filesystem::exists(Path("out.$QP"))) << c.from;
    }
}

} // namespace
