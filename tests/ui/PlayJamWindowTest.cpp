// The Play JAM File window, run for real offscreen, and the Vireo's JAM/STAPL and XSVF runs
// and its automatic type selection end to end against the emulator with their operation
// reports on screen.

#include "controllers/OperationDialogs.h"
#include "controllers/ui/ReportWindows.h"
#include "devices/DeviceWindows.h"
#include "devices/ui/QtDeviceWindows.h"
#include "jtag/PlayJamDlg.h"
#include "jtag/ui/QtPlayJamWindows.h"
#include "platform/StringTable.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/jtag/XsvfBuilder.h"
#include "tests/support/GuiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using GuiTest::Find;

namespace {

using JamBytes = std::vector<uint8_t>;

constexpr uint16_t kJamDevice = 0x8733;
constexpr uint16_t kXsvfDevice = 0x8936;
// The IDCODEs of the emulator's chain, the device nearest TDO first.
constexpr uint64_t kIdcodes = (uint64_t{0x25A1778B} << 32) | 0x10C4278B;

const std::string kStapl = "NOTE \"DEVICE\" \"EPM7032S\";\n"
                           "ACTION PROGRAM \"program the device\" = P;\n"
                           "ACTION VERIFY = V;\n"
                           "PROCEDURE P;\nPRINT \"programmed\";\nENDPROC;\n"
                           "PROCEDURE V;\nPRINT \"verified\";\nEXIT 11;\nENDPROC;\n";

class PlayJamWindowTest : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        InstallReportWindows();
        InstallPlayJamWindows();
    }
    void TearDown() override {
        SetPlayJamWindows(nullptr);
        SetOperationDialogs(nullptr);
        VireoFixture::TearDown();
    }
    // Looks at the report once its body has finished, then closes it with OK.
    void CloseReportAfterBody(const std::string& screenshot,
                              const std::function<void(QDialog&)>& check = {}) {
        GuiTest::OnNextModal([screenshot, check](QDialog& report) {
            auto* ok = Find<QPushButton>(report, "okButton");
            ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
            if (check)
                check(report);
            GuiTest::Screenshot(report, screenshot);
            ok->click();
        });
    }
};

} // namespace

TEST_F(PlayJamWindowTest, TheActionsOfTheProgramAreOfferedAndTheChoicePlayed) {
    ConnectWith(kJamDevice);
    harness->OpenImage(JamBytes(kStapl.begin(), kStapl.end()), 0, "epm7032s.jam");
    GuiTest::OnNextModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Play JAM File");
        EXPECT_EQ(Find<QLabel>(d, "explanation")->text().toStdString(),
                  LoadString(CPlayJamDlg::kExplanation));
        auto* action = Find<QComboBox>(d, "action");
        ASSERT_EQ(action->count(), 2);
        EXPECT_EQ(action->itemText(0), "PROGRAM");
        EXPECT_EQ(action->itemText(1), "VERIFY");
        EXPECT_EQ(action->currentText(), "PROGRAM");
        EXPECT_TRUE(action->isEnabled());
        for (const CPlayJamDlg::Procedure& p : CPlayJamDlg::Procedures())
            EXPECT_EQ(Find<QCheckBox>(d, p.name)->isChecked(), p.ticked) << p.name;
        GuiTest::Screenshot(d, "play-jam-file");
        action->setCurrentIndex(1);
        Find<QCheckBox>(d, "DO_ERASE")->click();
        CloseReportAfterBody("play-jam-report", [](QDialog& report) {
            EXPECT_EQ(Find<QLabel>(report, "statusLine")->text(), "Verify failure");
        });
        Find<QPushButton>(d, "playButton")->click();
    });
    EXPECT_EQ(Ctrl().PlayJam(CVireoCtrl::JAM_INTERACTIVE), 1);
}

TEST_F(PlayJamWindowTest, AProgramWithoutActionsPlaysItsDefaultFlow) {
    ConnectWith(kJamDevice);
    const std::string program = "PRINT \"nothing to choose\";\nEXIT 0;\n";
    harness->OpenImage(JamBytes(program.begin(), program.end()), 0, "flow.jam");
    GuiTest::OnNextModal([&](QDialog& d) {
        auto* action = Find<QComboBox>(d, "action");
        EXPECT_EQ(action->count(), 1);
        EXPECT_EQ(action->currentText(), "Default");
        EXPECT_FALSE(action->isEnabled());
        GuiTest::Screenshot(d, "play-jam-file-default");
        CloseReportAfterBody("play-jam-report-pass");
        Find<QPushButton>(d, "playButton")->click();
    });
    EXPECT_EQ(Ctrl().PlayJam(CVireoCtrl::JAM_INTERACTIVE), 1);
}

TEST_F(PlayJamWindowTest, AnActionNameLongerThan20CharactersIsRefused) {
    ConnectWith(kJamDevice);
    harness->OpenImage(JamBytes(kStapl.begin(), kStapl.end()), 0, "epm7032s.jam");
    GuiTest::OnNextModal([&](QDialog& d) {
        auto* edit = Find<QComboBox>(d, "action")->lineEdit();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "AN_ACTION_OF_21_CHARS");
        Find<QPushButton>(d, "playButton")->click();
        EXPECT_TRUE(d.isVisible()) << "the window stays for the user to mend the name";
        EXPECT_EQ(Ui().boxes.size(), 1u);
        Find<QPushButton>(d, "cancelButton")->click();
    });
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().PlayJam(CVireoCtrl::JAM_INTERACTIVE), 0);
    EXPECT_TRUE(Since(mark).empty()) << "cancelled: nothing played";
}

TEST_F(PlayJamWindowTest, AnXsvfRunShowsItsOutcomeInTheReport) {
    ConnectWith(kXsvfDevice);
    CXsvfBuilder s;
    s.Sir(14, (uint64_t{1} << 6) | 1).SdrSize(64).TdoMask(~uint64_t{0}).SdrTdo(0, 0x1234);
    s.Complete();
    harness->OpenImage(s.Data(), 0, "xc9536.xvf");
    CloseReportAfterBody("play-xsvf-report");
    EXPECT_EQ(Ctrl().OnPlayXsvf(), 1);
}

// The report's Stats count every device played: Repeat plays the file again, on a chain whose
// TDO is now stuck, and the counts of the two runs add up.
TEST_F(PlayJamWindowTest, TheXsvfReportCountsEachRunInItsStats) {
    ConnectWith(kXsvfDevice);
    CXsvfBuilder s;
    s.Sir(14, (uint64_t{1} << 6) | 1).SdrSize(64).TdoMask(~uint64_t{0}).SdrTdo(0, kIdcodes);
    s.Complete();
    harness->OpenImage(s.Data(), 0, "xc9536.xvf");
    const auto expectStats = [](QDialog& report, const char* good, const char* bad) {
        EXPECT_EQ(Find<QLabel>(report, "goodCount")->text(), good);
        EXPECT_EQ(Find<QLabel>(report, "badCount")->text(), bad);
        EXPECT_TRUE(Find<QLabel>(report, "goodCount")->isVisible());
    };
    GuiTest::OnNextModal([&](QDialog& report) {
        auto* ok = Find<QPushButton>(report, "okButton");
        ASSERT_TRUE(GuiTest::WaitUntil([&] { return ok->isEnabled(); }));
        expectStats(report, "Good: 1", "Bad: 0");
        emulator->Jtag().stuckTdo = 1;
        CloseReportAfterBody("play-xsvf-report-stats", [&](QDialog& again) {
            EXPECT_EQ(Find<QLabel>(again, "statusLine")->text(), "ERROR:  TDO mismatch");
            expectStats(again, "Good: 1", "Bad: 1");
        });
        Find<QPushButton>(report, "repeatButton")->click();
    });
    EXPECT_EQ(Ctrl().OnPlayXsvf(), 1);
}

TEST_F(PlayJamWindowTest, AutoTypeSelectsTheDeviceInTheSocket) {
    InstallDeviceWindows();
    ConnectWith(0x2010);
    Chip().deviceCode = 0x1256;
    GuiTest::OnNextModal([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "typeBySignature");
        GuiTest::Screenshot(d, "auto-type-signature");
        CloseReportAfterBody("auto-type-report", [](QDialog& report) {
            EXPECT_FALSE(Find<QLabel>(report, "deviceLine")->text().isEmpty());
        });
        auto* buttons = d.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(Ctrl().AutoTypeSelect(), 1);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), 0x1256);
    SetDeviceWindows(nullptr);
}
