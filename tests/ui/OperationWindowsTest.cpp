// The windows of the operation dialogs: Append Program Specification, Manual Programming and
// Need Blank Device, run for real offscreen through the windows the program installs, and
// pictured for a look.

#include "controllers/ui/OperationWindows.h"
#include "controllers/NeedBlankDlg.h"
#include "platform/StringTable.h"
#include "tests/controllers/OperationDialogFakes.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr uint16_t kBytes = 0x1256; // 27C256
constexpr uint16_t kWords = 0x6054; // PIC16C54

class OperationWindows : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetOperationWindows(&m_windows); }
    void TearDown() override {
        SetOperationWindows(m_previous);
        Shell() = CShellState{};
    }

    // Types over the whole text of an edit, as the user would select it and type.
    static void Type(QLineEdit* edit, const char* text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    CRecordingUi m_ui;
    CQtOperationWindows m_windows;
    IOperationWindows* m_previous = nullptr;
};

TEST_F(OperationWindows, AppendSpecificationKeepsTheRangesAlikeAndProgramsWhatFits) {
    FakeAppendOwner owner(kWords);
    owner.start = 0x100;
    owner.length = 0x300;
    CAppendSpecDlg dialog(owner, 7);
    bool shown = false;
    GuiTest::OnNextModal([&](QDialog& window) {
        shown = true;
        EXPECT_EQ(window.windowTitle(), "Append Program Specification");
        auto* deviceFrom = GuiTest::Find<QLineEdit>(window, "deviceFrom");
        auto* deviceTo = GuiTest::Find<QLineEdit>(window, "deviceTo");
        auto* fileFrom = GuiTest::Find<QLineEdit>(window, "fileFrom");
        auto* fileTo = GuiTest::Find<QLineEdit>(window, "fileTo");
        ASSERT_TRUE(deviceFrom && deviceTo && fileFrom && fileTo);
        EXPECT_EQ(deviceFrom->text(), "00000080");
        EXPECT_EQ(deviceTo->text(), "000001FF");
        EXPECT_EQ(fileTo->text(), "0000017F");
        GuiTest::Screenshot(window, "append-spec");
        // Typing in capitals; the file range follows.
        Type(fileFrom, "40");
        Type(deviceTo, "8f");
        EXPECT_EQ(deviceTo->text(), "8F");
        EXPECT_EQ(fileTo->text(), "0000004F");
        // A range beyond the device is refused and the window stays.
        Type(deviceFrom, "FFFFF");
        Type(deviceTo, "FFFFF");
        GuiTest::Find<QPushButton>(window, "program")->click();
        EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(126)});
        EXPECT_TRUE(window.isVisible());
        Type(deviceFrom, "80");
        Type(deviceTo, "8F");
        GuiTest::Find<QPushButton>(window, "program")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner.start, 0x100u);
    EXPECT_EQ(owner.length, 0x20u);
    EXPECT_EQ(owner.file, 0x80u);
    EXPECT_EQ(owner.ran, std::vector<int>{7});
}

TEST_F(OperationWindows, AppendSpecificationCancelledStoresNothing) {
    FakeAppendOwner owner(kBytes);
    CAppendSpecDlg dialog(owner, 7);
    GuiTest::OnNextModal(
        [](QDialog& window) { GuiTest::Find<QPushButton>(window, "cancel")->click(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(owner.stores, 0);
    EXPECT_TRUE(owner.ran.empty());
}

TEST_F(OperationWindows, ManualProgrammingStepsProgramsAndWaitsForResetAfterAnError) {
    FakeProgrammer programmer(kWords);
    programmer.memory = {{0, 0x30}, {1, 0x7F}, {2, 0x00}, {3, 0x00}};
    CManualProgDlg dialog(programmer);
    GuiTest::OnNextModal([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Manual Programming");
        auto* address = GuiTest::Find<QLineEdit>(window, "address");
        auto* data = GuiTest::Find<QLineEdit>(window, "data");
        auto* reset = GuiTest::Find<QPushButton>(window, "reset");
        auto* prog = GuiTest::Find<QPushButton>(window, "prog");
        auto* status = GuiTest::Find<QLabel>(window, "status");
        ASSERT_TRUE(address && data && reset && prog && status);
        EXPECT_EQ(address->text(), "000000");
        EXPECT_EQ(data->text(), "307F");
        EXPECT_FALSE(reset->isVisible());
        GuiTest::Screenshot(window, "manual-prog");
        GuiTest::Find<QPushButton>(window, "up")->click();
        EXPECT_EQ(address->text(), "000001");
        EXPECT_EQ(data->text(), "0000");
        // The location refuses: the error state.
        programmer.refuse = true;
        Type(data, "ffff");
        prog->click();
        EXPECT_EQ(status->text(), "Programming Error");
        EXPECT_TRUE(reset->isVisible());
        EXPECT_FALSE(prog->isEnabled());
        GuiTest::Screenshot(window, "manual-prog-error");
        reset->click();
        EXPECT_FALSE(reset->isVisible());
        EXPECT_TRUE(prog->isEnabled());
        EXPECT_EQ(status->text(), "");
        programmer.refuse = false;
        Type(address, "5");
        Type(data, "1234");
        prog->click();
        EXPECT_EQ(data->text(), "1234");
        GuiTest::Find<QPushButton>(window, "done")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(programmer.resets, 1);
    EXPECT_EQ(programmer.memory[10], 0x12);
    EXPECT_EQ(programmer.memory[11], 0x34);
}

TEST_F(OperationWindows, NeedBlankDeviceAnswersOkIgnoreOrAbort) {
    const struct {
        const char* button;
        int result;
        bool aborted;
    } cases[] = {{"ok", CNeedBlankDlg::RESULT_OK, false},
                 {"ignore", CNeedBlankDlg::RESULT_IGNORE, false},
                 {"abort", CNeedBlankDlg::RESULT_ABORT, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        CNeedBlankDlg dialog;
        GuiTest::OnNextModal([&](QDialog& window) {
            EXPECT_EQ(window.windowTitle(), "Need Blank Device");
            auto* text = GuiTest::Find<QLabel>(window, "text");
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->text().startsWith("The device is not blank."));
            if (c.result == CNeedBlankDlg::RESULT_OK)
                GuiTest::Screenshot(window, "need-blank");
            GuiTest::Find<QPushButton>(window, c.button)->click();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.IsAborted(), c.aborted);
    }
    // Escape is Abort.
    CNeedBlankDlg dialog;
    GuiTest::OnNextModal([](QDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), CNeedBlankDlg::RESULT_ABORT);
    EXPECT_TRUE(dialog.IsAborted());
}

} // namespace
