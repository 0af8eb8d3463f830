// The typed-value windows with a Read button, offscreen over the emulated programmers with
// their sample devices: the block protection of the 24C65, the protect register of the
// NM93CS46 and the status and vector bytes of the 80C51s. Values typed (a wrong one refused
// and put back), written with Prog, read back from the device, and kept after closing.

#include "emulator/DeviceCatalogue.h"
#include "specials/Special23Dlg.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using GuiTest::Find;

namespace {

constexpr uint16_t k24c65 = 0x4065;     // family 14, 8K
constexpr uint16_t kNm93cs46 = 0x4946;  // family 15, 128 bytes: addresses up to 40h
constexpr uint16_t kP89c51rcp = 0x5A56; // family 23, variant 0: three bytes read back
constexpr uint16_t kP89c51rbp = 0x5A57; // family 23, variant 1: nothing read back
constexpr uint16_t kP89c51rd2 = 0x5A52; // family 23, variant 2: four bytes read back

void Type(QDialog& dialog, const char* box, const char* text) {
    auto* edit = Find<QLineEdit>(dialog, box);
    ASSERT_NE(edit, nullptr) << box;
    edit->selectAll();
    QTest::keyClicks(edit, text);
}
void Click(QDialog& dialog, const char* name) {
    auto* button = Find<QPushButton>(dialog, name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}
std::string Text(QDialog& dialog, const char* name) {
    auto* label = Find<QLabel>(dialog, name);
    return label ? label->text().toStdString() : "(none)";
}
std::string Box(QDialog& dialog, const char* name) {
    auto* edit = Find<QLineEdit>(dialog, name);
    return edit ? edit->text().toStdString() : "(none)";
}
bool Shown(QDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<QWidget*>(name);
    return widget && widget->isVisible();
}

class TypedValueWindow : public SpecialWindowFixture {};

} // namespace

TEST_F(TypedValueWindow, BlockProtectionIsWrittenAndReadBack) {
    UsePic("24C65", k24c65);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions");
        EXPECT_EQ(Box(dialog, "1138"), "15");
        EXPECT_EQ(Box(dialog, "1140"), "15");
        EXPECT_EQ(Box(dialog, "1139"), "0");
        EXPECT_FALSE(Find<QPushButton>(dialog, "1082")->isEnabled()) << "not before a read";
        EXPECT_FALSE(Find<QLabel>(dialog, "1165")->isEnabled());
        EXPECT_EQ(Text(dialog, "1166"), "-");
        GuiTest::Screenshot(dialog, "special146-24c65-opened");
        Click(dialog, "1098");
        EXPECT_TRUE(Find<QPushButton>(dialog, "1082")->isEnabled());
        EXPECT_TRUE(Find<QLabel>(dialog, "1165")->isEnabled());

        Type(dialog, "1138", "3");
        Click(dialog, "1082");
        EXPECT_EQ(Text(dialog, "1165"), "3");
        // Ten and seven pass the sixteen blocks: refused, the stored values back.
        Type(dialog, "1140", "10");
        Type(dialog, "1139", "7");
        Click(dialog, "1020");
        EXPECT_EQ(Ui().Errors(), std::vector<std::string>{"Invalid entry"});
        EXPECT_EQ(Box(dialog, "1140"), "15");
        EXPECT_EQ(Box(dialog, "1139"), "0");
        EXPECT_EQ(Text(dialog, "1166"), "15-30") << "nothing written";
        Type(dialog, "1140", "10");
        Type(dialog, "1139", "6");
        Click(dialog, "1020");
        EXPECT_EQ(Text(dialog, "1166"), "10-16");
        GuiTest::Screenshot(dialog, "special146-24c65-programmed");
        Click(dialog, "1");
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 3u);
    EXPECT_EQ(Ctrl().GetSpecialValue(1), 10u);
    EXPECT_EQ(Ctrl().GetSpecialValue(2), 6u);
    // The device holds each value with its high four bits set.
    EXPECT_EQ(Chip().Get(Size() + 2), 0xF3);
    EXPECT_EQ(Chip().Get(Size()), 0xFA);
    EXPECT_EQ(Chip().Get(Size() + 1), 0xF6);

    // Opened again: Read shows what the device holds; a wrong entry keeps Done from closing.
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Click(dialog, "1098");
        EXPECT_EQ(Text(dialog, "1165"), "3");
        EXPECT_EQ(Text(dialog, "1166"), "10-16");
        Type(dialog, "1138", "16");
        Click(dialog, "1");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Box(dialog, "1138"), "3");
        EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(dialog, "1138"));
        Click(dialog, "1");
    });
    ASSERT_EQ(Special().ran, 1);
}

TEST_F(TypedValueWindow, TheProtectRegisterIsWrittenClearedAndReadBack) {
    UsePic("NM93CS46", kNm93cs46);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Special Functions - Protect Register");
        EXPECT_EQ(Box(dialog, "1178"), "3F");
        EXPECT_EQ(Find<QPushButton>(dialog, "1020")->toolTip(), "SPECIAL MANUAL 2");
        EXPECT_EQ(Find<QCheckBox>(dialog, "1076")->toolTip(), "SPECIAL AUTO 3");
        for (const char* prog : {"1082", "1020", "1021"})
            EXPECT_FALSE(Find<QPushButton>(dialog, prog)->isEnabled()) << prog;
        Click(dialog, "1098");
        EXPECT_EQ(Text(dialog, "1179"), "3Fh") << "a register never written: all ones";
        Type(dialog, "1178", "20");
        Click(dialog, "1020");
        EXPECT_EQ(Text(dialog, "1179"), "20h");
        // Past half the device: refused, the stored address back.
        Type(dialog, "1178", "41");
        Click(dialog, "1020");
        EXPECT_EQ(Ui().Errors(), std::vector<std::string>{"Invalid entry"});
        EXPECT_EQ(Box(dialog, "1178"), "20");
        GuiTest::Screenshot(dialog, "special163-nm93cs46-written");
        // The Auto box is stored, not sent.
        const size_t mark = Mark();
        Find<QCheckBox>(dialog, "1075")->click();
        EXPECT_EQ(Since(mark), std::vector<std::string>{});
        Click(dialog, "1082");
        EXPECT_EQ(Text(dialog, "1179"), "3Fh");
        Click(dialog, "1");
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x20u);
    EXPECT_EQ(Ctrl().GetSpecialFlag(1), 1);
    EXPECT_EQ(Chip().performed[2], 1) << "cleared once";
}

TEST_F(TypedValueWindow, StatusAndVectorLockAndClockAreReadBack) {
    UsePic("P89C51RD2", kP89c51rd2);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_TRUE(Shown(dialog, "label5")) << "the clock row of variant 2";
        EXPECT_TRUE(Shown(dialog, "1439"));
        EXPECT_EQ(Box(dialog, "1428"), "00");
        EXPECT_EQ(Box(dialog, "1429"), "FC");
        Type(dialog, "1429", "g");
        Click(dialog, "1084");
        EXPECT_EQ(Ui().Errors(), std::vector<std::string>{"Invalid entry"});
        EXPECT_EQ(Box(dialog, "1429"), "FC");
        EXPECT_EQ(dialog.focusWidget(), Find<QLineEdit>(dialog, "1429"));
        Type(dialog, "1428", "5a");
        Type(dialog, "1429", "f0");
        Click(dialog, "1084");
        EXPECT_EQ(Text(dialog, "1433"), "5Ah");
        EXPECT_EQ(Text(dialog, "1435"), "F0h");
        Click(dialog, "1020"); // Lock 2
        Click(dialog, "1087"); // twelve clocks a cycle
        EXPECT_EQ(Text(dialog, "1437"), "FDh");
        EXPECT_EQ(Text(dialog, "1439"), "FEh");
        GuiTest::Screenshot(dialog, "special165-p89c51rd2-programmed");
        QTest::keyClick(&dialog, Qt::Key_F1);
        Click(dialog, "1");
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x5Au);
    EXPECT_EQ(Ctrl().GetSpecialValue(1), 0xF0u);
    EXPECT_EQ(Ui().helpContexts, std::vector<uint32_t>{256u + 6u});

    GuiTest::OnNextModal([&](QDialog& dialog) {
        Click(dialog, "35001");
        EXPECT_EQ(Text(dialog, "1433"), "5Ah");
        EXPECT_EQ(Text(dialog, "1437"), "FDh");
        Click(dialog, "1");
    });
    ASSERT_EQ(Special().ran, 1);
}

// Each variant shows the bytes its device gives back and no others: the variant that reads
// nothing leaves every value at "-" after a read that succeeded.
TEST_F(TypedValueWindow, OnlyTheBytesTheDeviceGaveAreShown) {
    const struct {
        const char* name;
        uint16_t code;
        std::vector<std::string> texts;
        bool clockShown;
    } cases[] = {
        {"P89C51RC+", kP89c51rcp, {"00h", "FCh", "FEh"}, false},
        {"P89C51RB+", kP89c51rbp, {"-", "-", "-"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsePic(c.name, c.code);
        GuiTest::OnNextModal([&](QDialog& dialog) {
            EXPECT_EQ(Shown(dialog, "label5"), c.clockShown);
            EXPECT_EQ(Shown(dialog, "1439"), c.clockShown);
            Click(dialog, "1084"); // status 00 and vector FC, the defaults
            Click(dialog, "1082"); // Lock 1
            EXPECT_EQ((std::vector<std::string>{Text(dialog, "1433"), Text(dialog, "1435"),
                                                Text(dialog, "1437")}),
                      c.texts);
            EXPECT_EQ(Find<QLabel>(dialog, "1433")->isEnabled(), c.texts[0] != "-");
            GuiTest::Screenshot(dialog, std::string("special165-") + c.name);
            Click(dialog, "1");
        });
        ASSERT_EQ(Special().ran, 1);
        EXPECT_EQ(Chip().Get(Size() + 1), 0xFC) << "written whatever is read back";
    }
}

TEST_F(TypedValueWindow, OneLockLevelAtATimeOnVariant1) {
    UsePic("P89C51RB+", kP89c51rbp);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        Find<QCheckBox>(dialog, "1083")->click();
        Find<QCheckBox>(dialog, "1075")->click();
        EXPECT_FALSE(Find<QCheckBox>(dialog, "1083")->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(dialog, "1075")->isChecked());
        Click(dialog, "1");
    });
    ASSERT_EQ(Special().ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialFlag(0), 0);
    EXPECT_EQ(Ctrl().GetSpecialFlag(1), 1);
    // The cleared flag reaches the programmer with the next programming run.
    EXPECT_TRUE(emulator->IsSpecialEnabled(1));
}

// ---- The Halcyon: the rows are plain switches --------------------------------------------------

using HalcyonTypedValueWindow = WithSpecialWindows<HalcyonFixture>;

TEST_F(HalcyonTypedValueWindow, BlockProtectionRowsAreSwitches) {
    ConnectWith(k24c65);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_FALSE(Shown(dialog, "1098"));
        EXPECT_FALSE(Shown(dialog, "1138"));
        EXPECT_FALSE(Shown(dialog, "1233"));
        EXPECT_TRUE(Find<QPushButton>(dialog, "1020")->isEnabled());
        GuiTest::Screenshot(dialog, "special146-halcyon");
        const size_t mark = Mark();
        Click(dialog, "1020");
        EXPECT_TRUE(HasLine(Since(mark), "HS01010002")) << ::testing::PrintToString(Since(mark));
        Click(dialog, "1");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(Ctrl().OnSpecial(), 1);
    for (int socket = 0; socket < Sockets(); ++socket)
        EXPECT_EQ(emulator->Chip(socket).performed[1], 1) << "socket " << socket;
}

TEST_F(HalcyonTypedValueWindow, StatusAndVectorAreKeptButNotSent) {
    ConnectWith(kP89c51rd2);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_FALSE(Shown(dialog, "35001"));
        EXPECT_EQ(Box(dialog, "1429"), "00") << "the Halcyon's default vector";
        Type(dialog, "1428", "12");
        const size_t mark = Mark();
        Click(dialog, "1084");
        EXPECT_TRUE(HasLine(Since(mark), "HS01030004")) << ::testing::PrintToString(Since(mark));
        GuiTest::Screenshot(dialog, "special165-halcyon");
        Click(dialog, "1");
    });
    EXPECT_EQ(Ctrl().OnSpecial(), 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x12u);
}

// ---- The Garnet: no Auto boxes, and Clear and Write swap codes ---------------------------------

using GarnetTypedValueWindow = WithSpecialWindows<GarnetFixture>;

TEST_F(GarnetTypedValueWindow, TheProtectRegisterThroughTheGarnet) {
    // The Garnet's read request has the bytes of its erase command: the emulated programmer
    // takes it as a special function only for a type it cannot erase.
    emulator->SetCatalogue(std::make_shared<CDeviceList>(std::vector<EmulatedDeviceType>{
        {kNm93cs46, kNm93cs46, "NM93CS46", 128, 0xFF, 15, 0, false}}));
    ConnectWith(kNm93cs46);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        EXPECT_FALSE(Shown(dialog, "1474"));
        EXPECT_FALSE(Shown(dialog, "1083"));
        EXPECT_TRUE(Find<QLabel>(dialog, "1086")->text().startsWith("Click on 'Read'"));
        Click(dialog, "1098");
        ASSERT_TRUE(Find<QPushButton>(dialog, "1082")->isEnabled());
        // The Garnet's answer carries no address: nothing is shown as read.
        EXPECT_EQ(Text(dialog, "1179"), "-");
        Type(dialog, "1178", "1a");
        size_t mark = Mark();
        Click(dialog, "1020");
        EXPECT_TRUE(HasLine(Since(mark), "S0301001A001E")) << ::testing::PrintToString(Since(mark));
        mark = Mark();
        Click(dialog, "1082");
        EXPECT_TRUE(HasLine(Since(mark), "S01020003")) << ::testing::PrintToString(Since(mark));
        GuiTest::Screenshot(dialog, "special163-garnet");
        Click(dialog, "1");
    });
    EXPECT_EQ(Run([&] { return Ctrl().OnSpecial(); }).ran, 1);
    EXPECT_EQ(Ctrl().GetSpecialValue(0), 0x1Au);
    EXPECT_EQ(Chip().performed[1], 1);
    EXPECT_EQ(Chip().performed[2], 1);
}
