// A file goes to a device as what it is, or not at all: a script's PROGKEY or VERIFYKEY of a
// file that holds no data of its format (plain text named as S-records or under a name that
// lists no format, a header and an end record only) ends the run with status 2 and leaves the
// device alone; a record file under a
// name that no extension list holds (.s19, .s28, .srec, .ihx, none), whatever its line ends or
// encoding, is programmed with its records' data, never its text; a binary image that holds a
// line of records is programmed as the image it is, never as the records; a JTAG vector file
// never goes into a memory device. Against the emulated Vireo, what the chip holds is compared
// with srec_cat's reading of the same file.

#include "app/MainFrame.h"
#include "controllers/ScriptController.h"
#include "controllers/VireoCtrl.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Log.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/RecordCorpus.h"
#include "tests/support/RecordFileMaker.h"
#include "tests/support/ScriptFrameTest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

constexpr uint32_t kChipSize = 0x10000; // a 27C512

class FileFormatChoice : public ScriptFrameTest {
protected:
    std::string LogText() { return ReadFileText(EventLog().GetPath()); }

    // Runs one statement after TYPE 1512 on a fresh emulated Vireo; the chip's bytes after.
    std::vector<uint8_t> RunStatement(const std::string& statement, int& status, std::string& log) {
        CProgrammerEmulator emulator(MODEL_VIREO);
        auto frame = Connect(emulator);
        WriteFileText(folder + "JOB.SCR", "TYPE 1512\r\n" + statement + "\r\nEXIT\r\n");
        frame->Vireo().ScriptFileName() = folder + "JOB.SCR";
        // The log of this statement alone: emptied first, so that no trim of a long log cuts
        // into it.
        std::filesystem::resize_file(EventLog().GetPath(), 0);
        status = ScriptExitStatus(m_scripts.Run(frame->Vireo()));
        log = LogText();
        std::vector<uint8_t> chip = emulator.Chip(0).Data();
        chip.resize(kChipSize, 0xFF);
        return chip;
    }

    // The file written with the text, then programmed by a script's PROGKEY NOSTOP.
    std::vector<uint8_t> Program(const std::string& file, const std::string& text, int& status,
                                 std::string& log) {
        WriteFileText(folder + file, text);
        return RunStatement("PROGKEY NOSTOP " + file, status, log);
    }

    static bool Blank(const std::vector<uint8_t>& chip) {
        return std::all_of(chip.begin(), chip.end(), [](uint8_t b) { return b == 0xFF; });
    }
};

TEST_F(FileFormatChoice, AFileWithNoDataOfItsFormatNeverReachesTheDevice) {
    const std::string header = "S00600004844521B\r\nS9030000FC\r\n";
    const struct {
        const char* name;
        const char* file;
        std::string text;
        const char* statement;
    } cases[] = {
        {"text named .s", "TEXT.S", "hello\r\n", "PROGKEY NOSTOP TEXT.S"},
        {"text named .mot", "TEXT.MOT", "hello\r\n", "PROGKEY NOSTOP TEXT.MOT"},
        {"a header and an end only", "BUILD.S", header, "PROGKEY NOSTOP BUILD.S"},
        {"a header and an end only, verified", "BUILD.S", header, "VERIFYKEY NOSTOP BUILD.S"},
        {"text under FORMAT MOTHEX", "TEXT.DAT", "hello\r\n",
         "FORMAT MOTHEX\r\nPROGKEY NOSTOP TEXT.DAT"},
        {"S-records with no data record named .s19", "EMPTY.S19", header,
         "PROGKEY NOSTOP EMPTY.S19"},
        // Text in no format under a name that lists none: its format is not known.
        {"text named .dat", "NOTES.DAT", "hello\r\n", "PROGKEY NOSTOP NOTES.DAT"},
        {"text in UTF-16 without an extension", "NOTES", std::string("\xFF\xFEh\0i\0\r\0\n\0", 10),
         "PROGKEY NOSTOP NOTES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(folder + c.file, c.text);
        int status = 0;
        std::string log;
        const std::vector<uint8_t> chip = RunStatement(c.statement, status, log);
        EXPECT_EQ(status, 2);
        EXPECT_NE(log.find("The file was not loaded whole"), std::string::npos) << c.name << log;
        EXPECT_TRUE(Blank(chip)) << "the device was programmed";
    }
}

// Good S-record files under names no list holds, in many layouts (record lengths, order,
// holes, records written again, quirks of the tools that write them): the chip holds what
// srec_cat makes of the file, and the event log says they were read as S-records.
TEST_F(FileFormatChoice, SRecordsUnderUnlistedNamesAreProgrammedAsTheirData) {
    std::mt19937 random(99);
    int run = 0;
    for (const char* extension : {".S19", ".S28", ".SREC"})
        for (const auto order : {RecordFileLayout::ASCENDING, RecordFileLayout::SHUFFLED,
                                 RecordFileLayout::BLOCKS_SHUFFLED}) {
            RecordFileLayout layout;
            layout.kind = RecordFileLayout::S_RECORDS;
            layout.order = order;
            layout.base = static_cast<uint32_t>(random() % 0x100);
            layout.size = 0x2000 + static_cast<uint32_t>(random() % 0xD000);
            layout.holes = random() % 2 == 0;
            layout.overwrite = random() % 2 == 0;
            layout.quirks = random() % 2 == 0;
            layout.seed = static_cast<uint32_t>(random());
            SCOPED_TRACE(std::string(extension) + ": " + layout.Describe());
            const std::string name = "GOOD" + std::to_string(++run) + extension;
            WriteFileText(folder + name, MakeRecordFile(layout));
            PageImages image;
            std::string error;
            ASSERT_TRUE(ReadWithSrecord(folder + name, "-motorola", folder, image, error)) << error;
            // A blank chip with the file's bytes where it puts them.
            std::vector<uint8_t> expected(kChipSize, 0xFF);
            if (const auto page = image.find(0); page != image.end())
                for (uint32_t k = 0; k < kChipSize; ++k)
                    if (page->second.mask[k / 8] >> (k % 8) & 1)
                        expected[k] = page->second.data[k];
            int status = 0;
            std::string log;
            const std::vector<uint8_t> chip = RunStatement("PROGKEY NOSTOP " + name, status, log);
            EXPECT_EQ(status, 0) << log;
            EXPECT_TRUE(chip == expected) << "the chip does not hold the records' data";
            EXPECT_NE(log.find("format = Motorola Hexadecimal"), std::string::npos) << log;
        }
}

// Records the first one of which is no good record (a header whose checksum is wrong, a
// comment first, in Latin-1 too, a first data record whose checksum is wrong) are read as
// records under every name that no list holds, with what their listed name gives: the same
// bytes in the chip or the same refusal, never the file's text. Intel hex likewise under a
// name of its own.
TEST_F(FileFormatChoice, RecordsAreReadByTheirReadersRulesUnderEveryName) {
    const std::string data = "S1130000000102030405060708090A0B0C0D0E0F74\r\n";
    const std::string end = "S9030000FC\r\n";
    const struct {
        const char* name;
        std::string text;
        const char* listed; // the name whose format is the records'
        std::vector<const char*> unlisted;
        int status; // what the listed name gives
    } cases[] = {
        {"a header whose checksum is wrong",
         "S00600004844521C\r\n" + data + end,
         "B.S",
         {"B.S19", "B.SREC", "B.S28", "B"},
         2},
        {"a comment first",
         "# Saved by the build\r\n" + data + end,
         "C.S",
         {"C.S19", "C.SREC", "C"},
         0},
        {"a Latin-1 comment first",
         "; \xA9 2026 Firma GmbH\r\n" + data + end,
         "L.S",
         {"L.S19", "L.DAT", "L"},
         0},
        {"a first data record whose checksum is wrong",
         "S1130000000102030405060708090A0B0C0D0E0F75\r\n" + end,
         "D.S",
         {"D.S19", "D.S28", "D"},
         2},
        {"Intel hex with an empty first record",
         ":0000000000\r\n:0200000041427B\r\n:00000001FF\r\n",
         "Z.HEX",
         {"Z.IHX", "Z"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int listedStatus = 0;
        std::string log;
        const std::vector<uint8_t> listed = Program(c.listed, c.text, listedStatus, log);
        ASSERT_EQ(listedStatus, c.status) << log;
        EXPECT_EQ(Blank(listed), c.status != 0);
        for (const char* name : c.unlisted) {
            SCOPED_TRACE(name);
            int status = 0;
            const std::vector<uint8_t> chip = Program(name, c.text, status, log);
            EXPECT_EQ(status, c.status) << log;
            EXPECT_TRUE(chip == listed) << "the chip differs from what " << c.listed << " gives";
            EXPECT_EQ(log.find("format = Binary"), std::string::npos) << log;
        }
    }
}

// Every record file of the test corpus, rewritten with each line end and in UTF-16 (each file
// in one of the rewritings, each rewriting for two files or more), programs under names that
// list no format what its format's own name programs: the same bytes, or the same refusal.
TEST_F(FileFormatChoice, CorpusRecordsProgramAlikeUnderEveryName) {
    const std::vector<CorpusRecordFile> files = CorpusRecordFiles();
    const std::vector<TextRewriting>& rewritings = TextRewritings();
    ASSERT_GE(files.size(), 2 * rewritings.size());
    int programmed = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const TextRewriting& rewriting = rewritings[i % rewritings.size()];
        SCOPED_TRACE(files[i].name + ", " + rewriting.name);
        const std::string text = rewriting.rewrite(files[i].text);
        int listedStatus = 0;
        std::string log;
        const std::vector<uint8_t> listed =
            Program(files[i].intel ? "IN.HEX" : "IN.S", text, listedStatus, log);
        programmed += listedStatus == 0 && !Blank(listed);
        for (const char* name : {"IN.S19", "IN.IHX", "IN"}) {
            SCOPED_TRACE(name);
            int status = 0;
            const std::vector<uint8_t> chip = Program(name, text, status, log);
            EXPECT_EQ(status, listedStatus) << log;
            EXPECT_TRUE(chip == listed) << "the chip differs from what the listed name gives";
            EXPECT_EQ(log.find("format = Binary"), std::string::npos) << log;
        }
    }
    // Those whose data fit the 27C512 (some reach far past it) reach the chip: the names are
    // held to what the records program, not only to refusals.
    EXPECT_GE(programmed, static_cast<int>(files.size()) / 3);
}

// Files that are no text of records though a line of records stands in them, after bytes no
// text holds (a firmware image, an image whose header has NUL bytes, one whose only other bytes
// are 80 to FF, an archive of two Intel hex files), are never programmed as records: under a
// name that lists no format they are the binary images they are; under a record format's
// name their reader refuses them.
TEST_F(FileFormatChoice, BinariesHoldingRecordLinesAreNeverProgrammedAsRecords) {
    std::mt19937 random(114);
    std::string firmware(3264, '\0');
    for (char& c : firmware)
        c = static_cast<char>(random() % 256 == ':' ? 0 : random() % 256);
    firmware.replace(0xCE, 50,
                     "\r\n:10000000000102030405060708090A0B0C0D0E0F78\r\n:00000001FF\r\n");
    const std::string header =
        std::string("IMG\0\0\x01\x02\n", 8) + "S1130000000102030405060708090A0B0C0D0E0F74\r\n";
    std::string high = "\x80\xFF\x9A\xC8\n";
    for (int i = 0; i < 64; ++i)
        high += static_cast<char>(0x80 + random() % 0x80);
    high += "\n:10000000000102030405060708090A0B0C0D0E0F78\n:00000001FF\n";
    WriteFileText(folder + "A.HEX", ":0200000041427B\r\n:00000001FF\r\n");
    WriteFileText(folder + "B.HEX", ":0200100043447A\r\n:00000001FF\r\n");
    ASSERT_EQ(std::system(("tar -C " + folder + " -cf " + folder + "PAIR.TAR A.HEX B.HEX").c_str()),
              0);
    const std::string archive = ReadFileText(folder + "PAIR.TAR");
    const struct {
        const char* what;
        std::string bytes;
        std::vector<const char*> unlisted;
        const char* listed;
    } cases[] = {
        {"a firmware image", firmware, {"FW.IMG", "FW"}, "FW.HEX"},
        {"a header with NUL bytes", header, {"HDR.DAT", "HDR"}, "HDR.S"},
        {"bytes 80 to FF", high, {"HIGH.IMG"}, "HIGH.HEX"},
        {"an archive of Intel hex files", archive, {"PAIR.TAR", "PAIR"}, "PAIR.HEX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.bytes.size(), kChipSize);
        std::vector<uint8_t> image(kChipSize, 0xFF);
        std::copy(c.bytes.begin(), c.bytes.end(), image.begin());
        int status = 0;
        std::string log;
        for (const char* name : c.unlisted) {
            SCOPED_TRACE(name);
            const std::vector<uint8_t> chip = Program(name, c.bytes, status, log);
            EXPECT_EQ(status, 0) << log;
            EXPECT_TRUE(chip == image) << "the chip does not hold the file's bytes";
            EXPECT_NE(log.find("format = Binary"), std::string::npos) << log;
        }
        const std::vector<uint8_t> chip = Program(c.listed, c.bytes, status, log);
        EXPECT_EQ(status, 2) << log;
        EXPECT_TRUE(Blank(chip)) << "the device was programmed";
    }
}

// Every text record format the recognition knows is found by its reader's grammar, whatever the
// editor made of the text: records after a comment in Latin-1 or Windows-1252 (one that holds
// the format's mark within a line, too), files joined one after another, UTF-16, a byte-order
// mark; under the format's own name and names that list none the chip holds what srec_cat reads
// of the records. A binary holding lines of records, or starting with a mark, is the binary it
// is; a record that gives no data but has a wrong checksum, and text in none of these formats,
// never reach the chip.
TEST_F(FileFormatChoice, RecordFormatsAreProgrammedAsSrecCatReadsThem) {
    const std::string srec = "S1050000414277\r\nS9030000FC\r\n";
    const std::string srecAfter = "S1050002414275\r\nS9030000FC\r\n";
    const std::string header = "S00600004844521B\r\n";
    const std::string tek = "/0000020241420B\r\n/00000000\r\n";
    std::mt19937 random(119);
    std::string image(512, '\0');
    for (char& c : image)
        c = static_cast<char>(random());
    std::string withTekLines = image;
    withTekLines.replace(200, 27, "\n/0000020241420B\n/00000000\n");
    std::string percentFirst = image;
    percentFirst[0] = '%';
    enum Outcome { RECORDS, BYTES, REFUSED };
    const struct {
        const char* what;
        std::string text;
        // srec_cat's format of the records and their text for it; empty for a binary or a refusal.
        const char* srecordFormat;
        std::string records;
        std::vector<const char*> names;
        Outcome outcome;
    } cases[] = {
        {"Intel hex after a Latin-1 comment",
         "; r\xE9vision 3\r\n:10010000000102030405060708090A0B0C0D0E0F77\r\n"
         ":0401100041424344E1\r\n:00000001FF\r\n",
         "-intel",
         ":10010000000102030405060708090A0B0C0D0E0F77\r\n:0401100041424344E1\r\n"
         ":00000001FF\r\n",
         {"C.IHX", "C.DAT", "C", "C.HEX"},
         RECORDS},
        {"S-records after a Windows-1252 comment holding an S1 within its line",
         "; \xA9 2026 Firma GmbH, the S1 \x93"
         "area\x94\r\n" +
             srec,
         "-motorola",
         srec,
         {"S.S19", "S"},
         RECORDS},
        {"two S-record files joined",
         header + srec + header + srecAfter,
         "-motorola",
         header + srec + header + srecAfter,
         {"J.S19", "J"},
         RECORDS},
        {"a header and an end, then the data",
         header + "S9030000FC\r\n" + srecAfter,
         "-motorola",
         header + "S9030000FC\r\n" + srecAfter,
         {"E.S19"},
         RECORDS},
        {"Tektronix after a comment holding a slash",
         "; and/or\r\n" + tek,
         "-tek",
         tek,
         {"T.DAT", "T"},
         RECORDS},
        {"extended Tektronix after a byte-order mark",
         "\xEF\xBB\xBF%1061860001001234\r\n%0A81640000\r\n",
         "-tek-ext",
         "%1061860001001234\r\n%0A81640000\r\n",
         {"X.DAT", "X"},
         RECORDS},
        {"TI-Tagged of hexadecimal tags",
         "90000B1122B3344B55667FBA0F\r\n:\r\n",
         "-Texas_Instruments_Tagged",
         "90000B1122B3344B55667FBA0F\r\n:\r\n",
         {"TT.DAT", "TT"},
         RECORDS},
        {"Tektronix in UTF-16",
         std::string("\xFF\xFE") +
             [&] {
                 std::string units;
                 for (const char c : tek)
                     units += std::string{c, '\0'};
                 return units;
             }(),
         "-tek",
         tek,
         {"U.TEK", "U"},
         RECORDS},
        {"a binary holding Tektronix lines", withTekLines, "", "", {"FW.IMG", "FW"}, BYTES},
        {"a binary starting with %", percentFirst, "", "", {"PC.IMG", "PC"}, BYTES},
        {"a count record whose checksum is wrong",
         "S1050000414277\r\nS5030002FB\r\n",
         "",
         "",
         {"N.S19", "N"},
         REFUSED},
        {"an end record whose checksum is wrong",
         ":0200000041427B\r\n:00000001FE\r\n",
         "",
         "",
         {"N.HEX", "N.IHX"},
         REFUSED},
        {"Windows-1252 text",
         "Pr\xFC"
         "fprotokoll \x93Serie 4\x94\r\nGut.\r\n",
         "",
         "",
         {"W.DAT", "W"},
         REFUSED},
        {"Windows-1252 text named as a binary",
         "Pr\xFC"
         "fprotokoll \x93Serie 4\x94\r\n",
         "",
         "",
         {"W.BIN"},
         BYTES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> expected(kChipSize, 0xFF);
        if (c.outcome == RECORDS) {
            WriteFileText(folder + "plain.txt", c.records);
            PageImages read;
            std::string error;
            ASSERT_TRUE(ReadWithSrecord(folder + "plain.txt", c.srecordFormat, folder, read, error))
                << error;
            if (const auto page = read.find(0); page != read.end())
                for (uint32_t k = 0; k < kChipSize; ++k)
                    if (page->second.mask[k / 8] >> (k % 8) & 1)
                        expected[k] = page->second.data[k];
        } else if (c.outcome == BYTES) {
            std::copy(c.text.begin(), c.text.end(), expected.begin());
        }
        for (const char* name : c.names) {
            SCOPED_TRACE(name);
            int status = 0;
            std::string log;
            const std::vector<uint8_t> chip = Program(name, c.text, status, log);
            EXPECT_EQ(status, c.outcome == REFUSED ? 2 : 0) << log;
            EXPECT_TRUE(chip == expected) << "the chip does not hold what it should";
            if (c.outcome != REFUSED) {
                EXPECT_EQ(log.find("format = Binary") != std::string::npos, c.outcome == BYTES)
                    << log;
            }
        }
    }
}

// Records after more text than a window holds are read as records, never programmed as text.
TEST_F(FileFormatChoice, RecordsAfterLongTextAreProgrammedAsRecords) {
    std::string text;
    while (text.size() < 140 * 1024)
        text += "; a line of the listing that came before the records\r\n";
    text += ":0200000041427B\r\n:00000001FF\r\n";
    for (const char* name : {"LONG.IHX", "LONG"}) {
        SCOPED_TRACE(name);
        int status = 0;
        std::string log;
        std::vector<uint8_t> chip = Program(name, text, status, log);
        EXPECT_EQ(status, 0) << log;
        EXPECT_EQ(chip[0], 'A');
        EXPECT_EQ(chip[1], 'B');
        EXPECT_TRUE(std::all_of(chip.begin() + 2, chip.end(), [](uint8_t b) { return b == 0xFF; }));
    }
}

// A JTAG vector file is no memory device's data, whatever reads it: an SVF file (read as a
// binary image of its text) and an XSVF file are refused as a JAM/STAPL file is.
TEST_F(FileFormatChoice, JtagVectorFilesNeverGoIntoAMemoryDevice) {
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"CHAIN.SVF", "TRST OFF;\r\nENDIR IDLE;\r\nSIR 8 TDI (FE);\r\n"},
        {"CHAIN.XVF", std::string("\x07\x00\x13\x00\x14\x00\x00\x00\x20\x01", 10)},
        {"CHAIN.JAM", "ACTION PROGRAM = DO_PROGRAM;\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        int status = 0;
        std::string log;
        const std::vector<uint8_t> chip = Program(c.file, c.text, status, log);
        EXPECT_EQ(status, 2);
        EXPECT_TRUE(Blank(chip)) << "the device was programmed";
        EXPECT_NE(log.find("not compatible with device"), std::string::npos) << log;
    }
}

} // namespace
