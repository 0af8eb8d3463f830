#include "tools/qelconv/QelConv.h"
#include "buffer/BufferStrings.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "controllers/ControllerMessages.h"
#include "formats/FormatRules.h"
#include "formats/FormatTable.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/RecordCorpus.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ToolRun.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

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
// What every message of qelconv begins with.
const std::string kSaid = "qelconv: ";
const std::string kEndS = "S9030000FC\r\n";
std::string Raw(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Lines of comment text, size bytes in all.
std::string CommentLines(size_t size) {
    const std::string line = "# a comment of the build, 32 b\r\n";
    std::string text;
    while (text.size() < size)
        text += line;
    return text;
}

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
        // Without --from a file is read as Qel opens it: in the format its extension's list
        // names, else in the one its contents show.
        {"ContentsDecideInNoList",
         SRecord(1, 0, kData) + kEndS,
         "in.s19",
         {},
         "out.hex",
         0,
         IntelRecord(0, 0, kData) + kIntelEnd,
         ""},
        {"TheListDecidesAndWhatItHoldsIsTold",
         SRecord(1, 0, kData) + kEndS,
         "in.bin",
         {},
         "out.hex",
         0,
         IntelImage(BytesOf(SRecord(1, 0, kData) + kEndS), nullptr),
         "The format of the file appears to be Motorola Hexadecimal"},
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
        {"FillValueAloneFillsTheHoles",
         IntelRecord(0, 0, {1}) + IntelRecord(0, 3, {4}) + kIntelEnd,
         "in.hex",
         {"--fill", "00"},
         "out.bin",
         0,
         Raw({1, 0, 0, 4}),
         ""},
        {"FillValueWithTheDevicesFillIsRefused",
         IntelRecord(0, 0, {1}) + IntelRecord(0, 3, {4}) + kIntelEnd,
         "in.hex",
         {"--fill-mode", "0", "--fill", "00"},
         "out.bin",
         2,
         "",
         "--fill-mode 0"},
        {"UnreadableFile",
         ":0400000001020304F3\r\n",
         "in.hex",
         {},
         "out.s",
         1,
         "",
         Text(IDS_FORMAT_NOT_AS_SELECTED)},
        {"NothingInTheFile",
         kIntelEnd,
         "in.hex",
         {},
         "out.s",
         1,
         "",
         "in.hex (read as Intel Hexadecimal): ERROR: No data record was found: the file's "
         "records give no byte to load.\n"},
        {"NoEndRecordIsToldAndConverted",
         IntelRecord(0, 0x20, kData),
         "in.hex",
         {},
         "out.s",
         0,
         SRecord(1, 0x20, kData) + kEndS,
         "in.hex (read as Intel Hexadecimal): WARNING: This file contains no End of File "
         "Record!!!!!\n"},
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
        // JTAG programs are of a kind of their own; SVF files are not written at all.
        {"JamByNameForObjectData", hex, "in.hex", {}, "out.jam", 2, "", "another kind of data"},
        {"StaplByNameForObjectData", hex, "in.hex", {}, "out.stapl", 2, "", "with --to"},
        {"XsvfByNameForObjectData", hex, "in.hex", {}, "out.xsvf", 2, "", "with --to"},
        {"XvfByNameForObjectData", hex, "in.hex", {}, "out.xvf", 2, "", "with --to"},
        // A format that is only read never has another's text under its name, whatever --to
        // says: read back by that name, the file would be refused.
        {"SvfCannotBeWritten", hex, "in.hex", {}, "out.svf", 2, "", "read but never written"},
        {"SvfNotEvenWithTo",
         hex,
         "in.hex",
         {"--to", "IntHex"},
         "out.svf",
         2,
         "",
         "read but never written"},
        {"OtpCannotBeWritten", hex, "in.hex", {}, "out.otp", 2, "", "read but never written"},
        {"OtpNotEvenWithTo",
         hex,
         "in.hex",
         {"--to", "IntHex"},
         "OUT.OTP",
         2,
         "",
         "\".OTP\" names Holtek OTP files"},
        {"HoltekIsNeverWritten",
         hex,
         "in.hex",
         {"--to", "Holt"},
         "out.hex",
         2,
         "",
         "Holtek OTP files are read but never written"},
        // Where nobody named a format, records are read as records by their own reader's
        // rules on every name: what .s and .hex give, the same bytes or the same refusal.
        // A record that gives no data has its checksum tested as every record's is, as
        // srec_cat tests it.
        {"SRecordsWithAWrongHeaderChecksum",
         "S00600004844521C\r\n" + SRecord(1, 0, kData) + kEndS,
         "in.s19",
         {},
         "out.bin",
         1,
         "",
         Text(IDS_CAUSE_BAD_CHECKSUM)},
        {"SRecordsAfterAComment",
         "# Saved by the build\r\n" + SRecord(2, 0, kData) + kEndS,
         "in",
         {},
         "out.bin",
         0,
         Raw(kData),
         ""},
        // No type was selected: the refusal says what the contents appeared to be.
        {"SRecordsWhoseFirstChecksumIsWrong",
         "S1070000101112133F\r\n" + kEndS,
         "in.srec",
         {},
         "out.bin",
         1,
         "",
         "contents appear to be Motorola Hexadecimal, but the file cannot be read in that "
         "format: "},
        {"IntelHexUnderAnUnlistedName",
         ":0000000000\r\n:0200000041427B\r\n:00000001FF\r\n",
         "z.ihx",
         {},
         "out.bin",
         0,
         "AB",
         "zero"},
        // A record of no data marks no byte: the image ends with the data, as srec_cat's does.
        {"AnEmptyRecordHighUpAddsNoBytes",
         SRecord(1, 0, kData) + "S305000FFF6D7F\r\n" + "S70500000000FA\r\n",
         "in.s",
         {},
         "out.bin",
         0,
         Raw(kData),
         ""},
        // A line number before each record: the reader's own reason, as under .hex.
        {"RecordsAfterLineNumbers",
         "1 :0200000041427C\r\n2 :0200020043447A\r\n3 :00000001FF\r\n",
         "p.ihx",
         {},
         "out.bin",
         1,
         "",
         Text(IDS_CAUSE_BAD_CHECKSUM)},
        {"RecordsAfterLineNumbersWithoutAnExtension",
         "1 :0200000041427C\r\n2 :0200020043447A\r\n3 :00000001FF\r\n",
         "p",
         {},
         "out.bin",
         1,
         "",
         Text(IDS_CAUSE_BAD_CHECKSUM)},
        // However much text comes first, records are found where they are.
        {"RecordsAfter140KiBOfText",
         CommentLines(140 * 1024) + SRecord(1, 0, kData) + kEndS,
         "in.s19",
         {},
         "out.bin",
         0,
         Raw(kData),
         ""},
        // A file address below all the data hides nothing, and nothing is said to be hidden.
        {"AFileAddressThatHidesNothing",
         IntelRecord(0, 0x100, Counting(16)) + IntelRecord(0, 0x110, {1, 2}) + kIntelEnd,
         "in.hex",
         {"--from", "IntHex", "--to", "Binary", "--address", "100"},
         "out.bin",
         0,
         Raw(Counting(16)) + Raw({1, 2}),
         ""},
        // Text in no format under a name that lists none is never taken for data; a TI-Tagged
        // file there is refused with what its reading found, never as too big for memory.
        {"TextUnderAnUnlistedName",
         "Build notes: nothing to program.\r\n",
         "notes.txt",
         {},
         "out.bin",
         1,
         "",
         "holds text, but no records of a format read here"},
        // Text of a Windows editor's "ANSI" save is text as UTF-8 text is.
        {"Windows1252TextUnderAnUnlistedName",
         "Pr\xFC"
         "fprotokoll \x93Serie 4\x94: nichts zu programmieren.\r\n",
         "w.dat",
         {},
         "out.bin",
         1,
         "",
         "holds text, but no records of a format read here"},
        {"Windows1252TextNamedAsABinary",
         "Pr\xFC"
         "fprotokoll \x93Serie 4\x94\r\n",
         "w.bin",
         {},
         "out.bin",
         0,
         "Pr\xFC"
         "fprotokoll \x93Serie 4\x94\r\n",
         ""},
        // The refusal of records found under a name that lists no format says what they
        // appeared to be, never that a selected type did not match.
        {"ExtendedTektronixWithAWrongChecksumUnderAnUnlistedName",
         "%1061960001001234\r\n%0A81640000\r\n",
         "x.dat",
         {},
         "out.bin",
         1,
         "",
         "contents appear to be Extended Tektronics Hex, but the file cannot be read in that "
         "format: "},
        // Its digits and tags would read as free-format hexadecimal too, and fail there: the
        // records are found by their own reader's grammar first.
        {"TiTaggedUnderAnUnlistedName",
         "90000B1122B3344B55667FBA0F\r\n:\r\n",
         "x.dat",
         {},
         "out.bin",
         0,
         "\x11\x22\x33\x44\x55\x66",
         ""},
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

// Every record file of the test corpus, rewritten with each line end and in UTF-16 with its
// mark, gives under names that list no format (.s19, .ihx, none) what its format's own name
// (.s, .hex) gives: the same file written, or the same refusal in the same words.
TEST_F(FormatTest, CorpusRecordsReadAlikeUnderEveryName) {
    auto convert = [&](const std::string& name, const std::string& text) {
        WriteFileText(Path(name), text);
        std::ostringstream err;
        CQelConv conversion;
        const int status = conversion.Run({"--to", "MotHex", Path(name), Path("out.s")}, err);
        std::string said = err.str();
        for (size_t at; (at = said.find(Path(name))) != std::string::npos;)
            said.replace(at, Path(name).size(), "IN");
        const std::string written = status == 0 ? ReadFileText(Path("out.s")) : std::string();
        std::filesystem::remove(Path("out.s"));
        std::filesystem::remove(Path("out.BAK"));
        return std::tuple(status, written, said);
    };
    const std::vector<CorpusRecordFile> files = CorpusRecordFiles();
    ASSERT_GE(files.size(), 10u);
    size_t converted = 0;
    for (const CorpusRecordFile& file : files)
        for (const TextRewriting& rewriting : TextRewritings()) {
            SCOPED_TRACE(file.name + ", " + rewriting.name);
            const std::string text = rewriting.rewrite(file.text);
            const auto listed = convert(file.intel ? "in.hex" : "in.s", text);
            converted += std::get<0>(listed) == 0;
            for (const char* name : {"in.s19", "in.ihx", "in"})
                EXPECT_EQ(convert(name, text), listed) << name;
        }
    // Most files are converted, in every rewriting: the names are held to what the readers make
    // of the records, not to a refusal of them all.
    EXPECT_GE(converted, files.size() * TextRewritings().size() * 3 / 4);
}

// A name that leads to a Holtek OTP file (a symbolic link), and another name of the Holtek file
// read (a hard link), are refused as such a format's own name is: with 2, the message naming
// both names, the maker's file and the link left as they were.
TEST_F(FormatTest, NamesOfAFileOfAFormatOnlyReadAreRefusedAsItsOwn) {
    const std::string maker = Raw({0x65, 8, 0, 0, 0, 0, 0, 1, 2, 3, 0x8D, 0x88});
    WriteFileText(Path("maker.otp"), maker);
    WriteFileText(Path("in.hex"), IntelRecord(0, 0x20, kData) + kIntelEnd);
    std::filesystem::create_symlink(Path("maker.otp"), Path("l.hex"));
    std::filesystem::create_hard_link(Path("maker.otp"), Path("h.hex"));
    const struct {
        const char* in;
        const char* out;
        std::string says;
    } cases[] = {
        {"in.hex", "l.hex", "l.hex leads to " + Path("maker.otp")},
        {"maker.otp", "h.hex", "h.hex is another name of " + Path("maker.otp")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        std::ostringstream err;
        CQelConv conversion;
        EXPECT_EQ(conversion.Run({Path(c.in), Path(c.out)}, err), 2) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(ReadFileText(Path("maker.otp")), maker);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("l.hex")));
    EXPECT_EQ(std::filesystem::hard_link_count(Path("maker.otp")), 2u);
}

// A file that breaks its format: the message names the file and what is wrong in it.
TEST_F(FormatTest, AFormatErrorNamesTheFileAndTheCause) {
    const std::pair<std::string, uint32_t> cases[] = {
        {IntelRecord(0, 0, kData) + ":0400000001020304F3\r\n", IDS_CAUSE_BAD_CHECKSUM},
        {IntelRecord(0, 0, kData) + ":04000000010G0304F2\r\n", IDS_CAUSE_NOT_HEX},
    };
    for (const auto& [text, cause] : cases) {
        WriteFileText(Path("in.hex"), text);
        std::ostringstream err;
        CQelConv conversion;
        EXPECT_EQ(conversion.Run({Path("in.hex"), Path("out.s")}, err), 1);
        EXPECT_EQ(err.str(), kSaid + Text(IDS_FORMAT_NOT_AS_SELECTED) + ": " + Path("in.hex") +
                                 " (" + Text(cause) + ")\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out.s")));
    }
}

// The save's file cannot be made: the message names the file the user gave and the system's
// reason.
TEST_F(FormatTest, AnOutputThatCannotBeMadeNamesTheFileAndTheReason) {
    WriteFileText(Path("in.hex"), IntelRecord(0, 0x20, kData) + kIntelEnd);
    std::filesystem::create_directories(Path("locked"));
    ::chmod(Path("locked").c_str(), 0555);
    const struct {
        std::string folder;
        int error;
    } cases[] = {{Path("missing/"), ENOENT}, {Path("locked/"), EACCES}};
    for (const auto& c : cases) {
        std::ostringstream err;
        {
            // Root too is held to the folder's permissions.
            CScopedNoDacOverride asAUser;
            CQelConv conversion;
            EXPECT_EQ(conversion.Run({Path("in.hex"), c.folder + "out.s"}, err), 1);
        }
        EXPECT_EQ(err.str(), kSaid + Text(IDS_CANT_OPEN_SAVE_FILE) + ": " + c.folder + "out.s (" +
                                 std::strerror(c.error) + ")\n");
    }
    ::chmod(Path("locked").c_str(), 0755);
}

// A fill value given alone fills the holes, as srec_cat fills them with the same value over the
// same range, for images of seeded random runs and holes.
TEST_F(FormatTest, AFillValueFillsTheHolesAsSrecCatDoes) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<uint8_t> noise = TestPattern(64, seed);
        std::string hex;
        uint32_t address = noise[0] % 16, end = 0;
        for (size_t i = 1; i + 1 < noise.size(); i += 2) {
            const std::vector<uint8_t> run =
                TestPattern(1 + noise[i] % 40, seed * 100 + static_cast<uint32_t>(i));
            hex += IntelRecord(0, static_cast<uint16_t>(address), run);
            end = address + static_cast<uint32_t>(run.size());
            address = end + noise[i + 1] % 24;
        }
        hex += kIntelEnd;
        WriteFileText(Path("in.hex"), hex);
        const std::string fill = HexByte(noise[63]);
        std::ostringstream err;
        CQelConv conversion;
        ASSERT_EQ(conversion.Run({"--fill", fill, Path("in.hex"), Path("out.bin")}, err), 0)
            << err.str();
        const std::string converted = ReadFileText(Path("out.bin"));
        int status = 0;
        // The binary image runs from address 0 to the end of the data.
        ToolOutput("srec_cat " + Path("in.hex") + " -intel -fill 0x" + fill + " 0 " +
                       std::to_string(end) + " -o " + Path("srec.bin") + " -binary 2>&1",
                   &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(converted, ReadFileText(Path("srec.bin")));
    }
}

// A read that fails while the input's format is being recognised fails the conversion: the
// file is never taken for a binary image because its extension names no format. Without the
// fault the same file converts from what it holds.
TEST_F(FormatTest, AReadThatFailsWhileTheFormatIsRecognisedFailsTheConversion) {
    const std::pair<std::string, std::string> inputs[] = {
        {"fw.s19", SRecord(1, 0x20, kData) + kEndS},
        {"fw.ihx", IntelRecord(0, 0x20, kData) + kIntelEnd},
        {"fw.s28", SRecord(2, 0x20, kData) + "S804000000FB\r\n"},
    };
    const std::string image = std::string(0x20, '\xFF') + Raw(kData);
    for (const auto& [name, text] : inputs) {
        SCOPED_TRACE(name);
        WriteFileText(Path(name), text);
        std::filesystem::remove(Path("out.bin"));
        std::ostringstream err;
        {
            COneFailingRead failing(1);
            CQelConv conversion;
            EXPECT_EQ(conversion.Run({"--to", "Binary", Path(name), Path("out.bin")}, err), 1);
        }
        EXPECT_EQ(err.str(), kSaid + Text(IDS_CANT_READ_FILE) + Path(name) + " (" +
                                 std::strerror(EIO) + ")\n");
        EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));

        std::ostringstream again;
        CQelConv conversion;
        EXPECT_EQ(conversion.Run({"--to", "Binary", Path(name), Path("out.bin")}, again), 0)
            << again.str();
        EXPECT_EQ(ReadFileText(Path("out.bin")), image);
    }
}

// Another program rewrites the input while it is converted: nothing is written and the run
// says why, instead of an output made of both versions.
TEST_F(FormatTest, AnInputRewrittenWhileItIsConvertedIsNotConverted) {
    std::vector<size_t> pages;
    const std::string hex = IntelImage(TestPattern(0x30000, 8), &pages);
    const std::string rewritten = IntelImage(TestPattern(0x30000, 9), nullptr);
    WriteFileText(Path("out.s"), "old");
    std::ostringstream err;
    {
        WriteFileText(Path("in.hex"), hex);
        CRewrittenSource rewrite(Path("in.hex"), pages[1], rewritten);
        CQelConv conversion;
        EXPECT_EQ(conversion.Run({Path("in.hex"), Path("out.s")}, err), 1);
    }
    EXPECT_EQ(err.str(), kSaid + Text(IDS_CANT_READ_FILE) + Path("in.hex") + " (" +
                             Text(IDS_FILE_CHANGED_WHILE_READ) + ")\n");
    EXPECT_EQ(ReadFileText(Path("out.s")), "old");
    EXPECT_FALSE(std::filesystem::exists(Path("out.$QP")));
}

// A binary file longer than the 32-bit address space is refused, not converted without its
// tail: 4 GiB of holes and one byte past them.
TEST_F(FormatTest, ABinaryFilePastTheAddressSpaceIsRefused) {
    {
        std::ofstream big(Path("s.bin"), std::ios::binary);
        big.seekp(0x100000000LL);
        big.put('Z');
        ASSERT_TRUE(big.good());
    }
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(
        conversion.Run({"--from", "Binary", "--to", "Binary", Path("s.bin"), Path("o.bin")}, err),
        1);
    EXPECT_NE(err.str().find(Path("s.bin")), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("past the end of the 32-bit address space"), std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(Path("o.bin")));
    std::filesystem::remove(Path("s.bin"));
}

// An input that gives nothing to convert is told in a line of its own under the file's name,
// as every other message is: by what the reader found in it (an empty file as empty).
TEST_F(FormatTest, AnInputWithNothingToConvertIsToldByName) {
    const struct {
        const char* name;
        std::string text;
        std::string said;
    } cases[] = {
        {"empty.hex", "",
         " (read as Intel Hexadecimal): ERROR: The file is empty: it holds no byte "
         "to load.\n"},
        {"words.hex", "a line of words\n",
         " (read as Intel Hexadecimal): ERROR: No record matching the selected file format was "
         "found.\n"},
    };
    for (const auto& c : cases) {
        WriteFileText(Path(c.name), c.text);
        std::ostringstream err;
        CQelConv conversion;
        EXPECT_EQ(conversion.Run({"--from", "IntHex", Path(c.name), Path("out.s")}, err), 1);
        EXPECT_EQ(err.str(), kSaid + Path(c.name) + c.said);
        EXPECT_FALSE(std::filesystem::exists(Path("out.s")));
    }
}

// Every readable format's files that hold no data of it (empty, header and end records only,
// plain text), named as the format's own: the program's open and qelconv without --from give
// the same answer, and neither takes such a file of a record or object format as loaded.
TEST_F(FormatTest, FilesWithNoDataOfTheirFormatAreAnsweredAlikeByTheProgramAndQelconv) {
    const std::string text = "hello, world\r\n";
    const auto bytes = [](std::initializer_list<uint8_t> list) {
        return std::string(list.begin(), list.end());
    };
    const struct {
        int format;
        std::string headerOnly; // empty: the format has no records without data
        bool textMayLoad;       // plain text may be what the format holds (a JTAG program)
    } cases[] = {
        {FORMAT_BINARY, "", true},
        {FORMAT_HOLTEK, "", false},
        {FORMAT_INTEL_HEX, ":00000001FF\r\n", false},
        {FORMAT_MOTOROLA_HEX, "S00600004844521B\r\nS9030000FC\r\n", false},
        {FORMAT_M34280_HEX, ":00000001FF\r\n", false},
        {FORMAT_ASM_HEX, "; nothing here\r\n", false},
        {FORMAT_C_SOURCE, "/* nothing here */\r\n", false},
        {FORMAT_FREE_HEX, "", true},
        {FORMAT_FREE_DECIMAL, "", false},
        {FORMAT_INTEL_8080,
         bytes({0x04, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7, 0x0E, 0x01, 0x00, 0xF1}), false},
        {FORMAT_INTEL_8086, bytes({0x8A, 0x02, 0x00, 0x00, 0x74}), false},
        {FORMAT_INTEL_80286, "", false},
        {FORMAT_TEXAS_TAGS, ":\r\n", false},
        {FORMAT_TEKTRONIX, "/00000000\r\n", false},
        {FORMAT_EXT_TEKTRONIX, "%0A81640000\r\n", false},
        {FORMAT_JEDEC, std::string("\x02*\r\n\x03") + "0000", false},
        {FORMAT_POF, "", false},
        {FORMAT_JAM, "", true},
        {FORMAT_XSVF, "", true},
    };
    for (const auto& c : cases) {
        const std::string extension = CFileParams::GetBuiltinExtension(c.format);
        for (const std::string& content : {std::string(), c.headerOnly, text}) {
            if (&content == &c.headerOnly && content.empty())
                continue;
            const std::string name = "in" + extension;
            SCOPED_TRACE(extension + ": " + (content.empty() ? "empty" : content.substr(0, 20)));
            WriteFileText(Path(name), content);
            // The program's open, by extension as it opens files from the start.
            m_ui.boxes.clear();
            CObjFile& buffer = OpenPath(Path(name), FORMAT_BY_EXTENSION);
            EXPECT_EQ(buffer.GetReaderFormat(), c.format);
            uint32_t low = 0, high = 0;
            const int state = buffer.GetReader()->GetAddressRange(&low, &high);
            const bool opened = state != READ_ERROR && state != READ_CANNOT_OPEN &&
                                !buffer.IsLoadFailed() && buffer.IsRangeValid();
            m_doc.reset();
            // qelconv, into the same format (a format that is only read: the one its data is
            // saved in), from the settings the program opened it with.
            FileDefaults().SetFormat(FORMAT_BY_EXTENSION);
            const int outFormat = CFormatTable::SavedIn(c.format);
            const std::string out =
                Path(std::string("out") + CFileParams::GetBuiltinExtension(outFormat));
            std::filesystem::remove(out);
            std::ostringstream err;
            CQelConv conversion;
            const int status = conversion.Run(
                {"--to", CFileParams::GetFormatKey(outFormat), Path(name), out}, err);
            EXPECT_TRUE(status == 0 || status == 1) << err.str();
            EXPECT_EQ(status == 0, opened) << err.str();
            if (content.empty() || &content == &c.headerOnly || !c.textMayLoad) {
                EXPECT_FALSE(opened) << "a file with no data of its format was taken as loaded";
            }
        }
    }
}

// A read that meets the end before the file's size (a network file system whose cached size
// runs ahead of its data) fails the conversion as a failed read does: 2,048 records of 26 bytes
// whose second read ends are never taken for a file of 1,024 records without an end record.
TEST_F(FormatTest, AReadThatEndsBeforeTheFilesSizeFailsTheConversion) {
    std::string hex;
    for (uint32_t r = 0; r < 2048; ++r)
        hex += IntelRecord(0, static_cast<uint16_t>(r * 26), Counting(26, static_cast<uint8_t>(r)));
    WriteFileText(Path("in.hex"), hex + kIntelEnd);
    WriteFileText(Path("out.s"), "old");
    std::ostringstream err;
    {
        CFailingSource ending(4096, true);
        CQelConv conversion;
        EXPECT_EQ(conversion.Run({Path("in.hex"), Path("out.s")}, err), 1);
    }
    EXPECT_EQ(err.str(), kSaid + Text(IDS_CANT_READ_FILE) + Path("in.hex") + " (" +
                             Text(IDS_FILE_ENDED_EARLY) + ")\n");
    EXPECT_EQ(ReadFileText(Path("out.s")), "old");
    EXPECT_FALSE(std::filesystem::exists(Path("out.$QP")));
}

TEST_F(FormatTest, MissingInputNamesThePath) {
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("none.hex"), Path("out.s")}, err), 1);
    EXPECT_EQ(err.str(), kSaid + Text(IDS_CTRL_CANT_OPEN_FILE) + Path("none.hex") + " (" +
                             std::strerror(ENOENT) + ")\n");
}

// The whole command line is read before anything runs: a fault anywhere in it is refused with
// 2 and its first line names it, --help and --version included; they are answered only on a
// sound line. After "--" a name that begins with a dash is a file.
TEST_F(FormatTest, ACommandLineIsReadWholeBeforeAnythingRuns) {
    WriteFileText(Path("-in.hex"), IntelRecord(0, 0x20, kData) + kIntelEnd);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out; // what standard output begins with
        std::string err; // the first line on standard error
    } cases[] = {
        {{"--verison"}, 2, "", "qelconv: unknown option --verison"},
        {{"--bogus", "--help"}, 2, "", "qelconv: unknown option --bogus"},
        {{"--version", "--bogus"}, 2, "", "qelconv: unknown option --bogus"},
        {{"-in.hex", "out.s"}, 2, "", "qelconv: unknown option -in.hex"},
        {{"in.hex", "out.s", "--to"}, 2, "", "qelconv: option --to needs a value"},
        {{"in.hex", "out.s", "more.s"}, 2, "", "qelconv: one argument too many: more.s"},
        {{"in.hex", ""}, 2, "", "qelconv: an empty argument names no file"},
        {{"in.hex"}, 2, "", "qelconv: an input and an output file are needed"},
        {{"--to=Nonsense", "in.hex", "out.s"}, 2, "", "qelconv: bad value for --to: Nonsense"},
        {{"--to="}, 2, "", "qelconv: bad value for --to: "},
        {{"--fill=XYZ", "in.hex"}, 2, "", "qelconv: bad value for --fill: XYZ"},
        {{"--to", "IntHex", "--help"}, 0, "usage: qelconv ", ""},
        {{"--version"}, 0, "qelconv V", ""},
        {{"--to=MotHex", "--", "-in.hex", "-out.x"}, 0, "", ""},
    };
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(Path(""));
    for (const auto& c : cases) {
        std::ostringstream out, err;
        CQelConv conversion;
        EXPECT_EQ(conversion.Run(c.args, out, err), c.status) << err.str();
        EXPECT_EQ(out.str().rfind(c.out, 0), 0u) << out.str();
        EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.err) << err.str();
        if (c.status == 2) {
            EXPECT_NE(err.str().find("\nusage: qelconv "), std::string::npos) << err.str();
        }
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(ReadFileText(Path("-out.x")), SRecord(1, 0x20, kData) + kEndS);
    EXPECT_FALSE(std::filesystem::exists(Path("out.s")));
}

TEST_F(FormatTest, AFolderAtTheOutputIsLeftWhereItIs) {
    WriteFileText(Path("in.hex"), IntelRecord(0, 0x20, kData) + kIntelEnd);
    std::filesystem::create_directories(Path("out.s/inside"));
    WriteFileText(Path("out.s/inside/x"), "kept");
    std::ostringstream err;
    CQelConv conversion;
    EXPECT_EQ(conversion.Run({Path("in.hex"), Path("out.s")}, err), 1);
    EXPECT_EQ(err.str(), kSaid + Text(IDS_SAVE_NOT_A_FILE) + Path("out.s") + "\n");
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
    EXPECT_EQ(err.str(), kSaid + Path("in.hex") +
                             " (read as Intel Hexadecimal): WARNING: One or more record checksum "
                             "errors have been found and ignored\n");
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
            EXPECT_EQ(err.str(),
                      kSaid + Text(IDS_CTRL_CANT_OPEN_FILE) + source + " (" + reason + ")\n");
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
        EXPECT_EQ(err.str().rfind(kSaid + Text(IDS_CANT_READ_FILE) + Path("in.dat") + " (" +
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
