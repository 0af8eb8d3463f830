// A file goes to a device as what it is, or not at all: a script's PROGKEY or VERIFYKEY of a
// file that holds no data of its format (plain text named as S-records, a header and an end
// record only) ends the run with status 2 and leaves the device alone; an S-record file under a
// name that no extension list holds (.s19, .s28, .srec) is programmed with its records' data,
// never its text; a JTAG vector file never goes into a memory device. Against the emulated
// Vireo, what the chip holds is compared with srec_cat's reading of the same file.

#include "app/MainFrame.h"
#include "controllers/ScriptController.h"
#include "controllers/VireoCtrl.h"
#include "emulator/ProgrammerEmulator.h"
#include "platform/Log.h"
#include "tests/formats/FormatTestSupport.h"
#include "tests/support/RecordFileMaker.h"
#include "tests/support/ScriptFrameTest.h"

#include <algorithm>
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
        const size_t mark = LogText().size();
        status = ScriptExitStatus(m_scripts.Run(frame->Vireo()));
        log = LogText().substr(mark);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(folder + c.file, c.text);
        int status = 0;
        std::string log;
        const std::vector<uint8_t> chip = RunStatement(c.statement, status, log);
        EXPECT_EQ(status, 2);
        EXPECT_NE(log.find("The file was not loaded whole"), std::string::npos) << log;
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
// comment first, a first data record whose checksum is wrong) are read as records under every
// name that no list holds, with what their listed name gives: the same bytes in the chip or
// the same refusal, never the file's text. Intel hex likewise under a name of its own.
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
         0},
        {"a comment first",
         "# Saved by the build\r\n" + data + end,
         "C.S",
         {"C.S19", "C.SREC", "C"},
         0},
        {"a first data record whose checksum is wrong",
         "S1130000000102030405060708090A0B0C0D0E0F75\r\n" + end,
         "D.S",
         {"D.S19", "D.S28", "D"},
         2},
        {"Intel hex with an empty first record",
         ":00000000FF\r\n:0200000041427B\r\n:00000001FF\r\n",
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
