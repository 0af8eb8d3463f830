// The windows of the dialogs the device operations open, run for real offscreen: the append
// and send-data ranges typed in, the need-blank answers, manual programming with its error
// state; and an append of the Vireo chosen in its window, end to end against the emulator.

#include "controllers/ui/OperationDialogWindows.h"
#include "controllers/AppendSpecDlg.h"
#include "controllers/ControllerMessages.h"
#include "controllers/NeedBlankDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/FakeDialogTargets.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using GuiTest::Find;

namespace {

constexpr uint32_t kVireoBit = 0x20000;
constexpr uint16_t kCode = 0x1234;

// Replaces an edit's text the way a user does: all of it selected, then typed over.
void TypeOver(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class OperationDialogWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        InstallOperationDialogs();
        ConnectModel(device, MODEL_VIREO);
    }
    void TearDown() override { SetOperationDialogs(nullptr); }
    void Select(uint32_t size, int dataBits) {
        DeviceRecord r = MakeRecord(kCode, kVireoBit, "DEVICE");
        r.Size = size;
        r.DataBits = static_cast<uint8_t>(dataBits);
        data.WriteDatabase({r});
        device.OpenDatabase();
        ASSERT_NE(device.SelectByCode(kCode, 0), 0);
    }

    CRecordingUi ui;
    CScopedDataFolder data{"dialog-windows"};
    CDeviceTypeDlg device;
};

TEST_F(OperationDialogWindows, AppendRangesTakesTheRangeTyped) {
    Select(0x10000, 16);
    CAppendTarget target(device);
    target.count = 0x200;
    target.fileStart = 0x80;
    CAppendSpecDlg dialog;
    dialog.SetController(&target, 7);
    GuiTest::OnNextModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Append Program Ranges");
        EXPECT_EQ(Find<QLabel>(d, "helpText")->text().toStdString(),
                  LoadString(CAppendSpecDlg::kHelpTextId));
        auto* to = Find<QLineEdit>(d, "toEdit");
        EXPECT_EQ(Find<QLineEdit>(d, "fromEdit")->text(), "00000000");
        EXPECT_EQ(to->text(), "000000FF");
        EXPECT_EQ(Find<QLineEdit>(d, "fileFromEdit")->text(), "00000040");
        TypeOver(to, "10");
        EXPECT_EQ(to->text(), "10");
        EXPECT_EQ(Find<QLineEdit>(d, "fileToEdit")->text(), "00000050");
        // Emptied, the edit stays empty while the user is in it, and keeps the value.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kPatienceMs));
        to->setFocus();
        to->selectAll();
        QTest::keyClick(to, Qt::Key_Backspace);
        EXPECT_EQ(to->text(), "");
        QTest::keyClick(to, 'x');
        EXPECT_EQ(to->text(), "");
        Find<QLineEdit>(d, "fromEdit")->setFocus();
        EXPECT_EQ(to->text(), "00000010");
        GuiTest::Screenshot(d, "append-range");
        // A range past the device is refused; the window stays for the user to mend it.
        TypeOver(to, "FFFFFF");
        Find<QPushButton>(d, "programButton")->click();
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{LoadString(IDS_CTRL_OUTSIDE_RANGE)});
        EXPECT_TRUE(d.isVisible());
        TypeOver(to, "1f");
        Find<QPushButton>(d, "programButton")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(target.start, 0u);
    EXPECT_EQ(target.count, 0x40u);
    EXPECT_EQ(target.fileStart, 0x80u);
    EXPECT_EQ(target.codes, std::vector<int>{7});
}

TEST_F(OperationDialogWindows, NeedBlankDeviceEndsWithTheButtonsResult) {
    const struct {
        const char* button; // null: Escape
        int result;
    } cases[] = {{"okButton", CNeedBlankDlg::RESULT_OK},
                 {"ignoreButton", CNeedBlankDlg::RESULT_IGNORE},
                 {"abortButton", CNeedBlankDlg::RESULT_ABORT},
                 {nullptr, CNeedBlankDlg::RESULT_ABORT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button ? c.button : "Escape");
        GuiTest::OnNextModal([&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Need Blank Device");
            EXPECT_TRUE(
                Find<QLabel>(d, "needBlankText")->text().startsWith("The device is not blank."));
            if (c.result == CNeedBlankDlg::RESULT_OK)
                GuiTest::Screenshot(d, "need-blank-device");
            if (c.button)
                Find<QPushButton>(d, c.button)->click();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
        });
        CNeedBlankDlg dialog;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.IsAborted(), c.result == CNeedBlankDlg::RESULT_ABORT);
    }
}

TEST_F(OperationDialogWindows, ManualProgrammingWritesAndWaitsForResetAfterAnError) {
    Select(0x100, 8);
    CManualTarget target(device);
    target.memory[1] = 0x0F;
    CManualProgDlg dialog;
    dialog.SetController(&target);
    GuiTest::OnNextModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Manual Programming");
        auto* address = Find<QLineEdit>(d, "addressEdit");
        auto* data = Find<QLineEdit>(d, "dataEdit");
        auto* prog = Find<QPushButton>(d, "progButton");
        auto* reset = Find<QPushButton>(d, "resetButton");
        EXPECT_EQ(address->text(), "000000");
        EXPECT_EQ(data->text(), "FF");
        EXPECT_FALSE(reset->isVisible());
        GuiTest::Screenshot(d, "manual-programming");
        TypeOver(data, "5a");
        prog->click();
        EXPECT_EQ(target.Byte(0), 0x5A);
        EXPECT_EQ(data->text(), "5A");
        Find<QPushButton>(d, "upButton")->click();
        EXPECT_EQ(address->text(), "000001");
        EXPECT_EQ(data->text(), "0F");
        // A bit that cannot be programmed back: the error state until Reset.
        TypeOver(data, "F0");
        prog->click();
        auto* status = Find<QLabel>(d, "statusText");
        EXPECT_EQ(status->text(), "Programming Error");
        EXPECT_TRUE(reset->isVisible());
        EXPECT_FALSE(prog->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(d, "upButton")->isEnabled());
        EXPECT_EQ(data->text(), "00");
        GuiTest::Screenshot(d, "manual-programming-error");
        reset->click();
        EXPECT_EQ(target.resets, 1);
        EXPECT_FALSE(reset->isVisible());
        EXPECT_TRUE(prog->isEnabled());
        EXPECT_TRUE(status->text().isEmpty());
        // An address typed past the device goes to its last location.
        TypeOver(address, "FFFF");
        EXPECT_EQ(address->text(), "0000FF");
        Find<QPushButton>(d, "doneButton")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(target.ends, 1);
    EXPECT_EQ(dialog.GetAddress(), 0xFFu);
}

// ---- The Vireo, end to end ------------------------------------------------------------------

class VireoDialogWindows : public VireoFixture {
protected:
    void SetUp() override {
        VireoFixture::SetUp();
        InstallOperationDialogs();
    }
    void TearDown() override {
        SetOperationDialogs(nullptr);
        VireoFixture::TearDown();
    }
};

TEST_F(VireoDialogWindows, AnAppendChosenInItsWindowProgramsTheRange) {
    ConnectWith(0x1256);
    const uint32_t size = Ctrl().GetDeviceTypeDlg().GetDeviceInfo().Size;
    const std::vector<uint8_t> file = TestPattern(size, 21);
    harness->OpenImage(file);
    GuiTest::OnNextModal([&](QDialog& d) {
        TypeOver(Find<QLineEdit>(d, "fromEdit"), "100");
        TypeOver(Find<QLineEdit>(d, "toEdit"), "1FF");
        TypeOver(Find<QLineEdit>(d, "fileFromEdit"), "100");
        Find<QPushButton>(d, "programButton")->click();
    });
    const auto append = harness->Run([&] { return Ctrl().AppendProgram(); });
    ASSERT_TRUE(CVireoHarness::Passed(append)) << ::testing::PrintToString(append.errors);
    EXPECT_EQ(append.report.titleId, IDS_TITLE_APPEND);
    for (uint32_t a = 0; a < size; ++a)
        ASSERT_EQ(Chip().Get(a), a >= 0x100 && a <= 0x1FF ? file[a] : 0xFF) << a;
}

// ---- Manual programming typed key by key, end to end ------------------------------------------

// Selects the whole address box and types the text over it one key at a time, as a user
// does; after each key the box holds exactly what was typed so far (letters in upper case).
void TypeKeyByKey(QLineEdit* edit, const std::string& text) {
    edit->setFocus();
    edit->selectAll();
    std::string typed;
    for (char c : text) {
        QTest::keyClick(edit, c);
        typed += ToUpperAscii(std::string(1, c));
        ASSERT_EQ(edit->text().toStdString(), typed);
        ASSERT_EQ(edit->cursorPosition(), static_cast<int>(typed.size()));
    }
}

// Types each address key by key and programs a value there through the real window; the
// addresses the programmer was told to write, by their download commands.
struct ManualCase {
    const char* typed;
    uint32_t address;
    uint8_t value;
};

void ProgramTypedAddresses(QDialog& d, const std::vector<ManualCase>& cases) {
    // The keyboard focus moves as the user moves it.
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, kPatienceMs));
    auto* address = Find<QLineEdit>(d, "addressEdit");
    auto* data = Find<QLineEdit>(d, "dataEdit");
    auto* prog = Find<QPushButton>(d, "progButton");
    for (const ManualCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TypeKeyByKey(address, c.typed);
        TypeOver(data, Format("%02X", c.value).c_str());
        prog->click();
        EXPECT_EQ(data->text().toStdString(), Format("%02X", c.value));
    }
    // An emptied box stays empty while the user types; leaving it shows the address again.
    address->setFocus();
    address->selectAll();
    QTest::keyClick(address, Qt::Key_Backspace);
    EXPECT_EQ(address->text(), "");
    prog->setFocus();
    EXPECT_EQ(address->text().toStdString(), Format("%06X", cases.back().address));
    // A key that is no hexadecimal digit is refused where it was typed.
    TypeKeyByKey(address, "12");
    address->setCursorPosition(1);
    QTest::keyClick(address, 'x');
    EXPECT_EQ(address->text(), "12");
    EXPECT_EQ(address->cursorPosition(), 1);
    Find<QPushButton>(d, "doneButton")->click();
}

const std::vector<ManualCase> kManualCases = {
    {"000200", 0x200, 0xA5}, {"1234", 0x1234, 0x5A}, {"ff", 0xFF, 0x3C}, {"7", 0x7, 0x11}};

TEST_F(VireoDialogWindows, ManualProgrammingProgramsTheAddressTypedKeyByKey) {
    ConnectWith(0x1256);
    const size_t mark = Mark();
    GuiTest::OnNextModal([&](QDialog& d) { ProgramTypedAddresses(d, kManualCases); });
    const auto manual = harness->Run([&] { return Ctrl().ManualProgram(); });
    EXPECT_EQ(manual.ran, 1);
    std::vector<std::string> writes;
    for (const std::string& line : Since(mark))
        if (line.rfind("FXP", 0) == 0)
            writes.push_back(line);
    ASSERT_EQ(writes.size(), kManualCases.size()) << ::testing::PrintToString(Since(mark));
    for (size_t i = 0; i < kManualCases.size(); ++i) {
        // "FXP", flags, the length (one byte), then the address.
        EXPECT_EQ(writes[i].substr(0, 23), Format("FXP0004%08X%08X", 1, kManualCases[i].address));
        EXPECT_EQ(Chip().Get(kManualCases[i].address), kManualCases[i].value);
    }
    // Nothing went anywhere else: the addresses the stale text made of them stay blank.
    for (uint32_t wrong : {0x2000u, 0x1342u, 0xF0u})
        EXPECT_EQ(Chip().Get(wrong), 0xFF) << wrong;
}

class GarnetDialogWindows : public GarnetFixture {
protected:
    void SetUp() override {
        GarnetFixture::SetUp();
        m_scripted = SetOperationDialogs(nullptr);
        InstallOperationDialogs();
    }
    void TearDown() override {
        SetOperationDialogs(m_scripted);
        GarnetFixture::TearDown();
    }
    IOperationDialogs* m_scripted = nullptr;
};

TEST_F(GarnetDialogWindows, ManualProgrammingProgramsTheAddressTypedKeyByKey) {
    ConnectWith(0x1256);
    GuiTest::OnNextModal([&](QDialog& d) { ProgramTypedAddresses(d, kManualCases); });
    EXPECT_EQ(Run([&] { return Ctrl().ManualProgram(); }).ran, 1);
    for (const ManualCase& c : kManualCases)
        EXPECT_EQ(emulator->Chip(0).Get(c.address), c.value) << c.typed;
    for (uint32_t wrong : {0x2000u, 0x1342u, 0xF0u})
        EXPECT_EQ(emulator->Chip(0).Get(wrong), 0xFF) << wrong;
}

} // namespace
