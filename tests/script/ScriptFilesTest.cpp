// The files a Vireo script names, end to end against the emulated programmer: each statement
// that takes a file name acts on the file as the script writes it, or on its one match in
// another case, and refuses several matches; a folder or a FIFO where a file is expected is
// refused at once; a read cut short leaves the file named as it was; and a controller's own
// box that ends the run goes to the event log, as the run's own errors do.

#include "platform/Log.h"
#include "tests/script/FamilyStatementsTest.h"
#include "tests/support/ScopedFileFailures.h"

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace family_statements {
namespace {

namespace fs = std::filesystem;

class ScriptFilesTest : public StatementsTest<VireoStatements> {
protected:
    void SetUp() override {
        StatementsTest<VireoStatements>::SetUp();
        log.emplace();
        SetEventLog(&*log);
        other = TestPattern(kImageSize, 77);
    }
    void TearDown() override {
        SetEventLog(nullptr);
        StatementsTest<VireoStatements>::TearDown();
    }
    std::string LogText() const { return ReadFileText(log->GetPath()); }
    int Status() const { return ScriptExitStatus(runner.result); }
    bool Exists(const std::string& name) const { return fs::exists(runner.Path(name)); }

    std::optional<CLog> log;
    Bytes other;
};

TEST_F(ScriptFilesTest, EveryStatementTakesTheFileAsTheScriptWritesIt) {
    // image.bin beside IMAGE.BIN (the pattern of the fixture); data.bin beside Data.bin.
    runner.WriteFile("image.bin", other);
    runner.WriteFile("data.bin", image);
    runner.WriteFile("Data.bin", other);
    runner.WriteFile("only.bin", other);
    const auto chipHolds = [this](const Bytes& bytes, uint32_t at = 0) {
        return [this, bytes, at] {
            EXPECT_EQ(ChipBytes(at, static_cast<uint32_t>(bytes.size())), bytes);
        };
    };
    const Bytes firstHalf(other.begin(), other.begin() + 0x100);
    const std::vector<StatementCase> cases = {
        {"PROGKEY of the lower-case twin",
         {"PROGKEY NOSTOP image.bin"},
         {},
         0,
         0,
         chipHolds(other)},
        {"PROGKEY of the upper-case twin",
         {"PROGKEY NOSTOP IMAGE.BIN"},
         {},
         0,
         0,
         chipHolds(image)},
        {"PROGKEY of the one match in another case",
         {"PROGKEY NOSTOP Only.Bin"},
         {},
         0,
         0,
         chipHolds(other)},
        {"VERIFYKEY against the twin the script names",
         {"VERIFYKEY NOSTOP image.bin"},
         [this] { Chip().Fill(0, other); },
         0,
         0,
         {}},
        {"APPEND from the twin the script names",
         {"APPEND NOSTOP 100 1FF image.bin 0"},
         {},
         0,
         0,
         chipHolds(firstHalf, 0x100)},
        {"READKEY into a new file keeps the name's case",
         {"READKEY NOSTOP Read.bin"},
         [this] { Chip().Fill(0, other); },
         0,
         0,
         [this] {
             EXPECT_TRUE(Exists("Read.bin"));
             EXPECT_FALSE(Exists("READ.BIN"));
             const Bytes read = runner.ReadFile("Read.bin");
             ASSERT_GE(read.size(), kImageSize);
             EXPECT_EQ(Bytes(read.begin(), read.begin() + kImageSize), other);
         }},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Chip() = CEmulatedChip(0x20000);
        if (c.arrange)
            c.arrange();
        const CScriptState& state = Run(c.lines);
        EXPECT_EQ(ranToEnd, 1) << ::testing::PrintToString(BoxTexts(Ui()));
        EXPECT_EQ(state.ErrorLevel, c.errorLevel);
        if (c.check)
            c.check();
        Ui().boxes.clear();
    }

    // Several matches and none as written: an error that names them, status 2, and nothing
    // done to the device or the files.
    const char* const refused[] = {
        "PROGKEY NOSTOP DATA.BIN",       "VERIFYKEY NOSTOP DATA.BIN", "READKEY NOSTOP DATA.BIN",
        "APPEND NOSTOP 0 FF DATA.BIN 0", "PLAY_JAM DATA.BIN",         "SER_NO FILE DATA.BIN",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        Chip() = CEmulatedChip(0x20000);
        Run({line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_EQ(Status(), 2);
        EXPECT_FALSE(runner.report.IsSettingsShown());
        const std::vector<std::string> boxes = BoxTexts(Ui());
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Several files match the name in other cases, none as written: "
                                 "DATA.BIN (Data.bin, data.bin), line 2",
                                 0),
                  0u)
            << boxes[0];
        EXPECT_EQ(ChipBytes(0, 4), Bytes(4, 0xFF));
        EXPECT_EQ(runner.ReadFile("data.bin"), image);
        EXPECT_EQ(runner.ReadFile("Data.bin"), other);
        Ui().boxes.clear();
    }
}

TEST_F(ScriptFilesTest, AFolderOrAFifoWhereAFileIsExpectedIsRefusedAtOnce) {
    ASSERT_EQ(::mkdir(runner.Path("FOLDER.BIN").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(runner.Path("FIFO.BIN").c_str(), 0600), 0);
    struct Case {
        const char* line;
        const char* why;
    };
    // Each would have programmed a blank image, waited for ever on the FIFO, or replaced it.
    const Case cases[] = {
        {"PROGKEY NOSTOP FOLDER.BIN", "FOLDER.BIN: Is a folder"},
        {"PROGKEY NOSTOP \"FIFO.BIN\"", "FIFO.BIN: Not a regular file"},
        {"VERIFYKEY NOSTOP FIFO.BIN", "FIFO.BIN: Not a regular file"},
        {"APPEND NOSTOP 0 FF FOLDER.BIN 0", "FOLDER.BIN: Is a folder"},
        {"READKEY NOSTOP FIFO.BIN", "FIFO.BIN: Not a regular file"},
        {"READKEY NOSTOP FOLDER.BIN", "FOLDER.BIN: Is a folder"},
        {"PLAY_JAM FIFO.BIN", "FIFO.BIN: Not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Chip() = CEmulatedChip(0x20000);
        Run({c.line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_EQ(Status(), 2);
        const std::vector<std::string> boxes = BoxTexts(Ui());
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind(std::string("Can't open file: ") + c.why + ", line 2", 0), 0u)
            << boxes[0];
        EXPECT_EQ(ChipBytes(0, 4), Bytes(4, 0xFF));
        EXPECT_TRUE(fs::is_directory(runner.Path("FOLDER.BIN")));
        EXPECT_TRUE(fs::is_fifo(runner.Path("FIFO.BIN")));
        Ui().boxes.clear();
    }
}

// A file READKEY cannot save into (its folder missing, or one the user may not write) is found
// before the device is read: the run ends with the reason, and no report runs.
TEST_F(ScriptFilesTest, AFileThatCannotBeSavedIntoIsFoundBeforeTheDeviceIsRead) {
    ASSERT_EQ(::mkdir(runner.Path("LOCKED").c_str(), 0500), 0);
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"READKEY NOSTOP \"missing/OUT.BIN\"", "missing/OUT.BIN (No such file or directory)"},
        {"READKEY NOSTOP \"LOCKED/OUT.BIN\"", "LOCKED/OUT.BIN (Permission denied)"},
    };
    CScopedNoDacOverride held;
    if (!held.HoldsBack())
        GTEST_SKIP() << "root may write any folder here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Chip().Fill(0, image);
        Run({c.line, "STATUS ON"});
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_EQ(Status(), 2);
        EXPECT_FALSE(outcome.reported);
        const std::vector<std::string> boxes = BoxTexts(Ui());
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_EQ(
            boxes[0].rfind(std::string("Can't open file to save into: ") + c.why + ", line 2", 0),
            0u)
            << boxes[0];
        Ui().boxes.clear();
    }
}

TEST_F(ScriptFilesTest, AReadCutShortLeavesTheFileAsItWas) {
    Chip().Fill(0, image);
    runner.WriteFile("KEPT.BIN", other);
    for (const char* line : {"READKEY NOSTOP NEW.BIN", "READKEY NOSTOP KEPT.BIN"}) {
        SCOPED_TRACE(line);
        // The operator presses Abort while the device's bytes come in.
        harness->AbortAfterPolls(2);
        Run({line, "STATUS ON"});
        EXPECT_TRUE(CControllerHarness::Failed(outcome));
        // The run ends there, as aborted.
        EXPECT_EQ(ranToEnd, 0);
        EXPECT_TRUE(runner.report.IsAborted());
        EXPECT_FALSE(runner.report.IsSettingsShown());
        EXPECT_FALSE(Exists("NEW.BIN"));
        EXPECT_EQ(runner.ReadFile("KEPT.BIN"), other);
        Ui().boxes.clear();
    }
    // A whole read is saved.
    harness->AbortAfterPolls(-1);
    Ui().answers.push_back(IDYES);
    EXPECT_EQ(Run({"READKEY NOSTOP KEPT.BIN"}).ErrorLevel, 0);
    const Bytes read = runner.ReadFile("KEPT.BIN");
    ASSERT_GE(read.size(), kImageSize);
    EXPECT_EQ(Bytes(read.begin(), read.begin() + kImageSize), image);
}

TEST_F(ScriptFilesTest, AControllersBoxThatEndsTheRunIsLoggedAndFailsIt) {
    struct Case {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        {"APPEND NOSTOP 200 100 IMAGE.BIN 0", "Script error: Outside address range"},
        {"PROGKEY NOSTOP MISSING.BIN", "Script error: "},
    };
    for (const bool abortDuringBox : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (abortDuringBox ? ", Abort during its box" : ""));
            // Abort, or the program's end, comes while the box is up.
            if (abortDuringBox)
                Ui().onBox = [this](const CRecordingUi::Box&) { runner.report.Stop(); };
            const size_t mark = LogText().size();
            Run({c.line, "STATUS ON"});
            Ui().onBox = nullptr;
            EXPECT_EQ(ranToEnd, 0);
            EXPECT_EQ(Status(), 2);
            EXPECT_NE(LogText().substr(mark).find(c.logged), std::string::npos)
                << LogText().substr(mark);
            Ui().boxes.clear();
        }
    }
}

} // namespace
} // namespace family_statements
