#include "platform/Log.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/ScopedSmallFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        fs::remove(LogPath());
        // 2026-12-12 05:03:32 UTC, a Saturday.
        CLog::SetTimeSource([] { return std::time_t{1797051812}; });
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        CLog::SetTimeSource({});
        CLog::SetActiveFileSource({});
    }
    static std::string LogPath() { return GetStateFolder() + "qel_log.txt"; }
    static std::string LogText() { return ReadFileText(LogPath()); }
};

TEST_F(LogTest, OpeningWritesTheStartBlock) {
    CLog log;
    ASSERT_TRUE(log.IsEnabled());
    EXPECT_EQ(log.GetPath(), LogPath());
    const std::string text = LogText();
    EXPECT_EQ(
        text.rfind("-----\r\nOSTRAVIX Release V1.00\r\nSat Dec 12 05:03:32 2026\r\nWinver = ", 0),
        0u)
        << text;
    EXPECT_NE(text.find("\r\nOsver = "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(LogTest, DateLinePadsTheDayWithABlank) {
    EXPECT_EQ(CLog::DateLine(1797051812 - 11 * 86400), "Tue Dec  1 05:03:32 2026");
}

TEST_F(LogTest, WriteModes) {
    struct Case {
        int mode;
        const char* message;
        const char* written;
    };
    const Case cases[] = {
        {LOG_LINE, "> Prog Button", "> Prog Button\r\n"},
        {LOG_CONTINUE, "HI", " HI"},
        {LOG_CONTINUE, "", " "},
        {LOG_BLOCK, "a\r\nb\r\n", "a\r\nb\r\n"},
        {LOG_TRIMMED, "Y0000 \t \r", "Y0000\r\n"},
        {LOG_CONTINUE_TRIMMED, "N5   ", " N5\r\n"},
        {LOG_TRIMMED, "   ", "\r\n"},
        {99, "other", "other\r\n"},
    };
    CLog log;
    for (const Case& c : cases) {
        const size_t before = LogText().size();
        log.Write(c.message, c.mode);
        EXPECT_EQ(LogText().substr(before), c.written) << c.mode << " " << c.message;
    }
}

TEST_F(LogTest, SwitchedOffAtStartTheLogIsNeverTouched) {
    WriteProfileInt("Settings", "Logging", 0);
    CLog log;
    EXPECT_FALSE(log.IsEnabled());
    log.Write("> Prog Button");
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_EQ(log.GetPath(), "");
}

TEST_F(LogTest, AnyNonZeroSwitchEnablesLogging) {
    WriteProfileInt("Settings", "Logging", 2);
    CLog log;
    EXPECT_TRUE(log.IsEnabled());
    EXPECT_TRUE(fs::exists(LogPath()));
}

TEST_F(LogTest, SwitchingOffAndOnAgain) {
    CLog log;
    log.Write("> Switching logging OFF");
    log.Open(0);
    log.Write("lost");
    log.Open(1);
    const std::string text = LogText();
    EXPECT_EQ(text.find("lost"), std::string::npos);
    size_t off = text.find("> Switching logging OFF\r\n");
    ASSERT_NE(off, std::string::npos);
    EXPECT_EQ(text.find("-----\r\n", off), off + 25);
}

TEST_F(LogTest, QuietLogWritesDotsInPlaceOfMessages) {
    CLog log;
    log.SetQuiet(true);
    const size_t before = LogText().size();
    log.Write("secret", LOG_CONTINUE);
    EXPECT_EQ(LogText().substr(before), "...\r\n");
    log.SetQuiet(false);
    log.Write("open");
    EXPECT_EQ(LogText().substr(before), "...\r\nopen\r\n");
}

TEST_F(LogTest, CurrentFileOrNoFile) {
    CLog log;
    size_t before = LogText().size();
    log.LogCurrentFile();
    EXPECT_EQ(LogText().substr(before), "<no file>\r\n");
    CLog::SetActiveFileSource([](std::string& title, std::string& settings) {
        title = "rom.hex";
        settings = "Format: Intel Hex\r\n";
        return true;
    });
    before = LogText().size();
    log.LogCurrentFile();
    EXPECT_EQ(LogText().substr(before), "File: rom.hex\r\nFormat: Intel Hex\r\n");
}

// The file is tested before the new text is added: at exactly the threshold nothing is cut,
// one byte more and the oldest lines go, about 50000 bytes of them: the kept part starts with a
// whole line, whether the cut falls inside a line or right after one. A log without line ends
// is cut at 50000. No temporary file is left beside the log.
TEST_F(LogTest, TrimAtTheThreshold) {
    // Lines of 10 bytes ("00000012\r\n"): byte 50000 starts line 5000.
    const auto lines = [](size_t size, size_t shift) {
        std::string text(shift, '-');
        for (size_t i = 0; text.size() < size; ++i)
            text += Format("%08u\r\n", static_cast<unsigned>(i));
        return text.substr(0, size);
    };
    struct Case {
        const char* name;
        std::string old;
        size_t keptFrom; // npos: nothing cut
    };
    const Case cases[] = {
        {"at the threshold", lines(100000, 0), std::string::npos},
        {"a byte over, the cut at a line's start", lines(100001, 0), 50000},
        {"the cut inside a line", lines(100001, 4), 50004},
        {"no line ends", std::string(100001, 'a'), 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLog log;
        WriteFileText(LogPath(), c.old);
        log.Write("123456789", LOG_BLOCK);
        const std::string kept = c.keptFrom == std::string::npos ? c.old : c.old.substr(c.keptFrom);
        EXPECT_EQ(LogText(), kept + "123456789");
        for (const auto& entry : fs::directory_iterator(GetStateFolder()))
            EXPECT_EQ(entry.path().filename().string().find("qel_log.txt."), std::string::npos)
                << entry.path();
    }
}

TEST_F(LogTest, ATrimThatCannotCompleteKeepsTheWholeLog) {
    CLog log;
    std::string old(100500, 'x');
    WriteFileText(LogPath(), old);
    // No new file can be made in the folder; the log itself can still be written.
    fs::permissions(GetStateFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        CScopedNoDacOverride held;
        log.Write("line");
    }
    fs::permissions(GetStateFolder(), fs::perms::owner_all);
    EXPECT_EQ(LogText(), old + "line\r\n");
}

// A log that cannot be cut (its folder read-only) says why once, not at every line, and is not
// read whole again at every write: the trim is tried again once the log has grown by the part
// a trim cuts. One that worked starts the count again: the next failure says why again.
TEST_F(LogTest, ALogThatCannotBeCutSaysWhyOnceAndWaitsToGrowBeforeItIsTriedAgain) {
    CRecordingUi ui;
    CLog log;
    const std::string old(100500, 'x');
    WriteFileText(LogPath(), old);
    const std::string why =
        LoadString(IDS_LOG_NOT_TRIMMED) + LogPath() + " (" + FileErrorText(EACCES) + ")";
    fs::permissions(GetStateFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        CScopedNoDacOverride held;
        for (int i = 0; i < 3; ++i)
            log.Write("line");
    }
    fs::permissions(GetStateFolder(), fs::perms::owner_all);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{why});
    std::string expected = old + "line\r\nline\r\nline\r\n";
    EXPECT_EQ(LogText(), expected);

    // The folder may be written again, but the log has not grown enough to be tried again.
    log.Write("more");
    expected += "more\r\n";
    EXPECT_EQ(LogText(), expected);
    // Grown by as much as a trim cuts since the failure: the next write cuts it.
    const std::string block(CLog::kTrimThreshold - CLog::kTrimKeepFrom, 'y');
    log.Write(block, LOG_BLOCK);
    expected += block;
    EXPECT_EQ(LogText(), expected);
    log.Write("cut");
    EXPECT_EQ(LogText(),
              expected.substr(expected.find('\n', CLog::kTrimKeepFrom - 1) + 1) + "cut\r\n");
    EXPECT_EQ(ui.Errors().size(), 1u);

    // A trim that fails after one that worked says why again.
    WriteFileText(LogPath(), old);
    fs::permissions(GetStateFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        CScopedNoDacOverride held;
        log.Write("again");
    }
    fs::permissions(GetStateFolder(), fs::perms::owner_all);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{why, why}));
    EXPECT_EQ(LogText(), old + "again\r\n");
}

// A log kept elsewhere through a link stays a link when it is trimmed.
TEST_F(LogTest, ALogReachedThroughALinkStaysALinkWhenTrimmed) {
    const std::string elsewhere = MakeTestFolder("log-elsewhere") + "qel_log.txt";
    { CLog log; }
    fs::rename(LogPath(), elsewhere);
    fs::create_symlink(elsewhere, LogPath());
    const std::string old(100500, 'y');
    WriteFileText(elsewhere, old);
    CLog log;
    const std::string before = ReadFileText(elsewhere);
    ASSERT_GT(before.size(), old.size());
    log.Write("line");
    EXPECT_TRUE(fs::is_symlink(LogPath()));
    // The kept part starts with the first whole line after the cut.
    EXPECT_EQ(ReadFileText(elsewhere), before.substr(before.find('\n', 49999) + 1) + "line\r\n");
}

// A record that does not fit on the disk is taken back whole, never left cut for the next one
// to be joined to: the log holds whole lines only, and once there is room again the next
// record starts on a line of its own. The disk fills up for real where a file system of the
// test's own can be mounted; a limit on the file's size stands for it everywhere.
TEST_F(LogTest, ARecordThatDoesNotFitIsTakenBackWhole) {
    std::string block;
    for (int i = 0; i < 400; ++i)
        block += Format("datawidth=0 mtfill = %d\r\n", i);
    const auto tryDisk = [&](const std::function<void()>& fill, const std::function<void()>& free) {
        CLog log;
        ASSERT_TRUE(log.IsEnabled());
        log.Write("> Prog Button");
        const std::string before = LogText();
        fill();
        log.Write(block, LOG_BLOCK);
        EXPECT_EQ(LogText(), before);
        free();
        log.Write("> Read Button");
        EXPECT_EQ(LogText(), before + "> Read Button\r\n");
    };
    {
        SCOPED_TRACE("a limit on the file's size");
        std::optional<CScopedFileSizeLimit> limit;
        tryDisk([&] { limit.emplace(fs::file_size(LogPath()) + 100); }, [&] { limit.reset(); });
    }
    CScopedSmallFileSystem small(GetStateFolder(), 64 * 1024);
    if (!small.Mounted()) {
        GTEST_SKIP() << CScopedSmallFileSystem::kSkipped;
    }
    SCOPED_TRACE("a disk that fills up");
    tryDisk([&] { small.Fill(); }, [&] { small.Free(); });
}

TEST_F(LogTest, ALogDeletedWhileRunningIsNotRecreatedAndNothingFails) {
    CLog log;
    fs::remove(LogPath());
    log.Write("> Prog Button");
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_TRUE(log.IsEnabled());
}

TEST_F(LogTest, ALogThatCannotBeOpenedSwitchesLoggingOff) {
    fs::create_directories(LogPath()); // a folder where the file should be
    CLog log;
    EXPECT_FALSE(log.IsEnabled());
    log.Write("x");
    fs::remove_all(LogPath());
}

TEST_F(LogTest, NoInstalledLogMeansNothingIsWritten) {
    SetEventLog(nullptr);
    EventLog().Write("> Prog Button");
    EXPECT_FALSE(fs::exists(LogPath()));
    CLog log;
    SetEventLog(&log);
    EventLog().Write("> Read Button");
    EXPECT_NE(LogText().find("> Read Button\r\n"), std::string::npos);
    SetEventLog(nullptr);
}

} // namespace
