// The shell's small parts: the tip of the day going round its file, the recent-file list and
// the stored window placement.

#include "app/TipDlg.h"
#include "app/TipWindow.h"
#include "app/WindowPlacement.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"
#include "ui/RecentFiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

using GuiTest::Find;

namespace {

class TipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        m_data = std::make_unique<CScopedDataDir>(MakeTestFolder("tips"));
    }
    void WriteTips(const std::string& text) { WriteFileText(CTipDlg::TipsPath(), text); }
    void Stamp(time_t when) {
        utimbuf times{when, when};
        utime(CTipDlg::TipsPath().c_str(), &times);
    }
    CRecordingUi m_ui;
    std::unique_ptr<CScopedDataDir> m_data;
};

TEST_F(TipTest, TipsComeInTurnSkippingCommentsAndGoRound) {
    WriteTips("; a comment\n\nFirst tip\n  indented is a comment\nSecond tip\r\n\tthird is not\n");
    Stamp(1000000);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        CTipDlg tip; // each dialog built moves on by one tip
        shown.push_back(tip.GetTip());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"First tip", "Second tip", "First tip"}));
    CTipDlg tip;
    EXPECT_EQ(tip.GetTip(), "Second tip");
    tip.NextTip();
    EXPECT_EQ(tip.GetTip(), "First tip");
}

TEST_F(TipTest, AnEditedFileStartsAgainAtItsFirstTip) {
    WriteTips("One\nTwo\nThree\n");
    Stamp(1000000);
    { CTipDlg first; }
    { CTipDlg second; }
    Stamp(2000000);
    CTipDlg again;
    EXPECT_EQ(again.GetTip(), "One");
}

TEST_F(TipTest, TheFilesTimeIsKeptInTheLogsDateForm) {
    WriteTips("One\n");
    const time_t fifthOfJanuary = 4 * 86400 + 12 * 3600;
    Stamp(fifthOfJanuary);
    { CTipDlg tip; }
    std::tm local{};
    localtime_r(&fifthOfJanuary, &local);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%s Jan %2d %02d:%02d:%02d 1970",
                  local.tm_wday == 1   ? "Mon"
                  : local.tm_wday == 0 ? "Sun"
                                       : "Tue",
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_EQ(GetProfileString("Tip", "TimeStamp"), expected);
}

TEST_F(TipTest, FileWithoutTipsOrNoFileEndsQuietly) {
    WriteTips("; only comments\n\n  and blanks\n");
    CTipDlg empty;
    EXPECT_TRUE(empty.GetTip().empty());
    EXPECT_TRUE(m_ui.boxes.empty());
    std::remove(CTipDlg::TipsPath().c_str());
    CTipDlg missing;
    EXPECT_EQ(missing.GetTip(), "Tips file does not exist in the prescribed directory");
    EXPECT_FALSE(missing.CanShowNext());
}

TEST_F(TipTest, CloseKeepsTheStartUpChoiceEscDoesNot) {
    WriteTips("Only tip\n");
    {
        CTipDlg tip;
        CTipWindow window(tip);
        GuiTest::OnNextModal([](QDialog& dialog) {
            GuiTest::Screenshot(dialog, "tip-of-the-day");
            Find<QCheckBox>(dialog, "showOnStartup")->setChecked(false);
            Find<QPushButton>(dialog, "closeButton")->click();
        });
        window.exec();
    }
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
    {
        CTipDlg tip;
        EXPECT_FALSE(tip.ShowAtStartup());
        CTipWindow window(tip);
        GuiTest::OnNextModal([](QDialog& dialog) {
            Find<QCheckBox>(dialog, "showOnStartup")->setChecked(true);
            dialog.reject();
        });
        window.exec();
    }
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
}

TEST(RecentFiles, NewestFirstFourAtMostNoRepeats) {
    ResetSettings();
    CRecentFiles recent;
    for (const char* path : {"/a.hex", "/b.hex", "/c.hex", "/d.hex", "/b.hex", "/e.hex"})
        recent.Add(path);
    EXPECT_EQ(recent.Files(), (std::vector<std::string>{"/e.hex", "/b.hex", "/d.hex", "/c.hex"}));
    CRecentFiles reloaded;
    reloaded.Load();
    EXPECT_EQ(reloaded.Files(), recent.Files());
    reloaded.Remove("/d.hex");
    CRecentFiles again;
    again.Load();
    EXPECT_EQ(again.Files(), (std::vector<std::string>{"/e.hex", "/b.hex", "/c.hex"}));
}

TEST(RecentFiles, TwoProgramsSharingTheSettingsKeepEachOthersFiles) {
    // Two programs started with the same list; each then opens a file, one after the other.
    ResetSettings();
    CRecentFiles().Add("/old.hex");
    ReloadSettings();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    struct Program {
        const char* opens;
        std::vector<std::string> lists; // what its list shows afterwards
        int go[2];
        pid_t pid;
    };
    Program programs[] = {{"/a.hex", {"/a.hex", "/old.hex"}, {-1, -1}, -1},
                          {"/b.hex", {"/b.hex", "/a.hex", "/old.hex"}, {-1, -1}, -1}};
    for (Program& program : programs) {
        ASSERT_EQ(::pipe(program.go), 0);
        program.pid = ::fork();
        if (program.pid == 0) {
            CRecentFiles recent;
            recent.Load();
            char byte = 'L';
            if (::write(ready[1], &byte, 1) != 1 || ::read(program.go[0], &byte, 1) != 1)
                ::_exit(2);
            recent.Add(program.opens);
            ::_exit(recent.Files() == program.lists ? 0 : 1);
        }
        ASSERT_GT(program.pid, 0);
    }
    for (int loaded = 0; loaded < 2; ++loaded) {
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    }
    for (Program& program : programs) {
        ASSERT_EQ(::write(program.go[1], "G", 1), 1);
        int status = -1;
        ASSERT_EQ(::waitpid(program.pid, &status, 0), program.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program.opens;
        ::close(program.go[0]);
        ::close(program.go[1]);
    }
    ::close(ready[0]);
    ::close(ready[1]);
    ReloadSettings();
    CRecentFiles after;
    after.Load();
    EXPECT_EQ(after.Files(), (std::vector<std::string>{"/b.hex", "/a.hex", "/old.hex"}));
}

TEST(WindowPlacementText, TenNumbersOrNothing) {
    WindowPlacement p;
    p.flags = 2;
    p.showCommand = 3;
    p.left = 10;
    p.top = 20;
    p.right = 810;
    p.bottom = 620;
    const std::string text = p.Format();
    EXPECT_EQ(text, "2:3:-1:-1:-1:-1:10:20:810:620");
    const auto back = WindowPlacement::Parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->right, 810);
    EXPECT_EQ(back->flags, 2);
    EXPECT_FALSE(WindowPlacement::Parse("1:2:3"));
    EXPECT_FALSE(WindowPlacement::Parse(""));
    EXPECT_FALSE(WindowPlacement::Parse("1:2:3:4:5:6:7:8:9:10:11"));
}

} // namespace
