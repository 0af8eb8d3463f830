// The special-function windows run for real offscreen: every switch-only dialog laid out for
// the programmer families and variants that change it, its buttons and boxes reaching the
// controller, and the Special command of a Halcyon worked through to the emulated sockets.

#include "app/MainFrame.h"
#include "controllers/ui/ReportWindows.h"
#include "devices/DeviceTypeDlg.h"
#include "emulator/EmulatorTransport.h"
#include "link/ModeSelectDlg.h"
#include "link/UsbLink.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "specials/SpecialLaunch.h"
#include "specials/SwitchSpecialDlg.h"
#include "specials/ui/QtSpecialWindows.h"
#include "specials/ui/SpecialWindow.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/ConnectedFrameTest.h"
#include "tests/support/GuiTest.h"
#include "tests/ui/SpecialWindowFixture.h"
#include "ui/CommandId.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>

using GuiTest::Find;

namespace {

using Lines = std::vector<std::string>;

// A controller that records what the dialogs ask of it.
class CRecordingSpecials : public ISpecialController {
public:
    int SpecialFamily() const override { return model; }
    CDeviceTypeDlg& SpecialDevice() override { return device; }
    int GetSpecialFlag(int index) const override {
        return index >= 0 && index < 5 ? flags[static_cast<size_t>(index)] : 0;
    }
    int SetSpecialEnable(int index, int on) override {
        flags[static_cast<size_t>(index)] = on;
        sent.push_back("HML" + std::to_string(index) + std::to_string(on ? 1 : 0));
        return 1;
    }
    void StoreSpecialFlag(int index, int on) override { flags[static_cast<size_t>(index)] = on; }
    uint32_t GetSpecialValue(int index) const override {
        return values[static_cast<size_t>(index)];
    }
    void SetSpecialValue(int index, uint32_t value) override {
        values[static_cast<size_t>(index)] = value;
    }
    int RunSpecialFunction(int index, uint32_t, const uint8_t*) override {
        sent.push_back("special " + std::to_string(index));
        return 1;
    }

    int model = 1;
    CDeviceTypeDlg device;
    std::array<int, 5> flags{};
    std::array<uint32_t, 5> values{};
    Lines sent;
};

class SpecialWindows : public ::testing::Test {
protected:
    std::unique_ptr<CSpecialDlg> Open(int idd, int model, int variant) {
        controller.model = model;
        std::unique_ptr<CSpecialDlg> dialog = CreateSpecialDialog(idd);
        dialog->SetDialogOwner(&controller);
        dialog->SetDialogKind(CSpecialDlg::KindOfColumn(FamilyRow(model).specialColumn));
        dialog->SetDialogVariant(variant);
        dialog->OnInitDialog();
        return dialog;
    }
    static std::vector<QString> Visible(QWidget& window, const char* type) {
        std::vector<QString> names;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->inherits(type) && w->isVisibleTo(&window))
                names.push_back(w->objectName());
        std::sort(names.begin(), names.end());
        return names;
    }

    CRecordingSpecials controller;
};

TEST_F(SpecialWindows, EverySwitchDialogShowsItsRowsForEachProgrammerAndVariant) {
    const struct {
        int idd;
        int model;
        int variant;
        Lines labels;
        std::vector<QString> progs, autos;
        // clang-format off
    } cases[] = {
        {132, 1, 0, {"Lock Device"}, {"35009"}, {"1074"}},
        {132, 3, 0, {"Lock Device"}, {"35009"}, {}},
        {135, 1, 0, {"Unlock Device", "Lock Device"}, {"1020", "1082"}, {"1075", "1083"}},
        {135, 1, 1, {"Unlock Device", "Lock Device"}, {}, {"1075", "1083"}},
        {135, 3, 0, {"Unlock Device", "Lock Device"}, {"1020", "1082"}, {}},
        {136, 2, 0, {"Lock 1", "Lock 2"}, {"1020", "1082"}, {"1075", "1083"}},
        {145, 3, 0, {"Lock 1", "Lock 2", "Lock 3"}, {"1020", "1021", "1082"}, {}},
        {153, 1, 0, {"MOVC restrict", "Lock"}, {"1020", "1082"}, {"1075", "1083"}},
        {154, 1, 0, {"Active Low"}, {"1082"}, {"1083"}},
        {154, 2, 1, {"Active Low", "Active High"}, {"1020", "1082"}, {"1075", "1083"}},
        {155, 2, 0, {"EPROM Lock", "RAM Lock", "4K ROM select"}, {"1020", "1021", "1082"},
         {"1075", "1076", "1083"}},
        {156, 1, 0, {"Configuration bytes", "Encryption Table", "Lock 1", "Lock 2", "Lock 3"},
         {"1021", "1084", "1087"}, {"1075", "1076", "1083", "1085", "1088"}},
        {162, 1, 0, {"Lock Device", "Low Noise", "WDT Enable", "Test Mode"},
         {"1020", "1082", "1084", "1087"}, {"1075", "1083", "1085", "1088"}},
        {162, 2, 2, {"RAM Protect", "RC Osc", "EPROM Protect"}, {"1020", "1021", "1082"},
         {"1075", "1076", "1083"}},
        {178, 1, 0, {"Lock Device", "Lock Bottom", "Lock Top"}, {"1020", "1021", "1082"},
         {"1075", "1076", "1083"}},
        {178, 1, 1, {"Unlock Device", "Lock Device", "Lock Bottom", "Lock Top"},
         {"1020", "1021", "1082", "1084"}, {"1075", "1076", "1083", "1085"}},
        {187, 1, 0, {"Ram Access"}, {"1082"}, {"1083"}},
        {252, 2, 0, {"Lock 1", "Lock 2", "Lock 3"}, {"1020", "1021", "1082"},
         {"1075", "1076", "1083"}},
        {138, 1, 0, {"Lock 1", "Lock 2", "Encryption Table"}, {"1020", "1082"},
         {"1075", "1076", "1083"}},
        {138, 2, 0, {"Lock 1", "Lock 2", "Encryption Table"}, {"1020", "1021", "1082"},
         {"1075", "1076", "1083"}},
        {138, 3, 0, {"Lock 1", "Lock 2"}, {"1020", "1082"}, {}},
        {139, 2, 1, {"Lock 1", "Lock 2", "Lock 3"}, {"1020", "1021", "1082"},
         {"1075", "1076", "1083"}},
        {139, 1, 2, {"Lock 1", "Lock 2", "Lock 3", "Encryption Table", "6-Clock"},
         {"1020", "1021", "1082", "1087"}, {"1075", "1076", "1083", "1085", "1088"}},
        {139, 2, 0, {"Lock 1", "Lock 2", "Lock 3", "Encryption Table"},
         {"1020", "1021", "1082", "1084"}, {"1075", "1076", "1083", "1085"}},
        {140, 3, 0, {"Lock 1", "Lock 2"}, {"1020", "1082"}, {}},
        {141, 2, 0, {"Lock 1", "Lock 2", "Lock 3", "Serial Enable", "Serial Disable"},
         {"1020", "1021", "1082", "1084", "1087"}, {"1075", "1076", "1083", "1085", "1088"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.idd << " model " << c.model << " variant " << c.variant);
        auto dialog = Open(c.idd, c.model, c.variant);
        CSpecialWindow window(*dialog);
        window.show();
        GuiTest::Screenshot(window, "special-" + std::to_string(c.idd) + "-m" +
                                        std::to_string(c.model) + "-v" + std::to_string(c.variant));
        Lines labels;
        for (int row = 1; row <= 5; ++row)
            if (auto* label = window.findChild<QLabel*>(QString("label%1").arg(row)))
                labels.push_back(label->text().toStdString());
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(Visible(window, "QPushButton"), [&] {
            std::vector<QString> names = c.progs;
            names.push_back("1"); // Done
            std::sort(names.begin(), names.end());
            return names;
        }());
        EXPECT_EQ(Visible(window, "QCheckBox"), c.autos);
        EXPECT_EQ(window.windowTitle().toStdString(), dialog->Caption());
        ASSERT_NE(Find<QLabel>(window, "1086"), nullptr);
        EXPECT_FALSE(Find<QLabel>(window, "1086")->text().isEmpty());
    }
}

TEST_F(SpecialWindows, ButtonsAndBoxesReachTheController) {
    // IDD 135 variant 1 on a Halcyon: one special shown as an exclusive pair.
    auto dialog = Open(135, 2, 1);
    CSpecialWindow window(*dialog);
    window.show();
    auto* unlock = Find<QCheckBox>(window, "1083");
    auto* lock = Find<QCheckBox>(window, "1075");
    ASSERT_TRUE(unlock && lock);
    EXPECT_TRUE(unlock->isChecked());
    lock->click();
    EXPECT_FALSE(unlock->isChecked());
    EXPECT_EQ(controller.flags[0], 1);
    EXPECT_EQ(controller.sent, Lines{"HML01"});

    // IDD 252: checking one box clears the others, on the Vireo without a command.
    controller.sent.clear();
    controller.flags = {1, 1, 0, 0, 0};
    dialog = Open(252, 1, 0);
    CSpecialWindow exclusive(*dialog);
    exclusive.show();
    Find<QCheckBox>(exclusive, "1076")->click();
    EXPECT_EQ(controller.flags, (std::array<int, 5>{0, 0, 1, 0, 0}));
    EXPECT_FALSE(Find<QCheckBox>(exclusive, "1083")->isChecked());
    EXPECT_EQ(controller.sent, Lines{"HML21"});

    // IDD 141: "Serial Enable" clears "Serial Disable"; both flags go out, in that order.
    controller.sent.clear();
    controller.flags = {0, 0, 0, 0, 1};
    dialog = Open(141, 2, 0);
    CSpecialWindow serial(*dialog);
    serial.show();
    Find<QCheckBox>(serial, "1085")->click();
    EXPECT_FALSE(Find<QCheckBox>(serial, "1088")->isChecked());
    EXPECT_EQ(controller.sent, (Lines{"HML31", "HML40"}));

    // IDD 139 on the Vireo: Auto 1 is stored without a command, Auto 2 sends one; on the
    // Garnet Prog 3 sends index 3.
    controller.sent.clear();
    controller.flags = {};
    dialog = Open(139, 1, 0);
    CSpecialWindow options(*dialog);
    options.show();
    Find<QCheckBox>(options, "1083")->click();
    Find<QCheckBox>(options, "1075")->click();
    EXPECT_EQ(controller.flags[0], 1);
    EXPECT_EQ(controller.sent, Lines{"HML11"});
    controller.sent.clear();
    dialog = Open(139, 3, 0);
    CSpecialWindow garnet(*dialog);
    garnet.show();
    Find<QPushButton>(garnet, "1021")->click();
    EXPECT_EQ(controller.sent, Lines{"special 3"});

    // IDD 178 variant 1: "Lock Top" sends index 3; variant 0 index 2.
    for (int variant : {1, 0}) {
        controller.sent.clear();
        dialog = Open(178, 1, variant);
        CSpecialWindow range(*dialog);
        range.show();
        Find<QPushButton>(range, "1021")->click();
        EXPECT_EQ(controller.sent, Lines{"special " + std::to_string(variant == 1 ? 3 : 2)});
    }

    // IDD 187: a stored size no button has becomes 32K; the sizes follow the Auto box.
    controller.sent.clear();
    controller.values[0] = 4096;
    controller.flags = {};
    dialog = Open(187, 1, 0);
    CSpecialWindow cartridge(*dialog);
    cartridge.show();
    EXPECT_EQ(controller.values[0], 32768u);
    auto* k32 = Find<QRadioButton>(cartridge, "1343");
    auto* k128 = Find<QRadioButton>(cartridge, "1344");
    ASSERT_TRUE(k32 && k128);
    EXPECT_TRUE(k32->isChecked());
    EXPECT_FALSE(k128->isEnabled());
    Find<QCheckBox>(cartridge, "1083")->click();
    EXPECT_TRUE(k128->isEnabled());
    k128->click();
    EXPECT_EQ(controller.values[0], 131072u);
    EXPECT_EQ(controller.flags[0], 1);
    EXPECT_TRUE(controller.sent.empty());
}

// ---- The Special command of a Halcyon
// ------------------------------------------------------------

using HalcyonSpecialWindows = WithSpecialWindows<HalcyonFixture>;

TEST_F(HalcyonSpecialWindows, ProgAndAutoReachEverySocket) {
    constexpr uint16_t kAt89c51 = 0x5951; // family 11
    ConnectWith(kAt89c51);
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "special-145-halcyon");
        auto* autoLock2 = Find<QCheckBox>(dialog, "1075");
        ASSERT_NE(autoLock2, nullptr);
        autoLock2->click();
        EXPECT_TRUE(emulator->IsSpecialEnabled(1));
        // Prog runs the special in the gang report (headless here) over the dialog.
        Find<QPushButton>(dialog, "1082")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().OnSpecial(), 1);
    EXPECT_EQ(Ctrl().GetSpecialEnable(1), 1);
    EXPECT_TRUE(HasLine(Since(mark), "HS01000001")) << ::testing::PrintToString(Since(mark));
    for (int socket = 0; socket < Sockets(); ++socket)
        EXPECT_EQ(emulator->Chip(socket).performed[0], 1) << "socket " << socket;
}

// ---- The Special button of the main window ------------------------------------------------------

class MainFrameSpecials : public ConnectedFrameTest {
protected:
    void SetUp() override {
        ConnectedFrameTest::SetUp();
        InstallSpecialWindows();
    }
    void TearDown() override {
        SetSpecialWindows(nullptr);
        ConnectedFrameTest::TearDown();
    }
};

TEST_F(MainFrameSpecials, TheSpecialButtonOpensTheDialogOfTheSelectedDevice) {
    CProgrammerEmulator emulator(MODEL_VIREO);
    auto frame = Connect(emulator);
    QAction* special = frame->Action(ID_BAR_SPECIAL);
    ASSERT_NE(special, nullptr);
    // A device without special functions leaves the button disabled.
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x1064, 0));
    frame->UpdateCommands();
    EXPECT_FALSE(special->isEnabled());
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x5951, 0)); // family 11
    frame->UpdateCommands();
    EXPECT_TRUE(special->isEnabled());
    bool opened = false;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        opened = true;
        EXPECT_EQ(dialog.windowTitle(), "Special Functions - Locking");
        GuiTest::Screenshot(dialog, "special-145-vireo-main-window");
        Find<QCheckBox>(dialog, "1083")->click();
        Find<QPushButton>(dialog, "1")->click();
    });
    const size_t mark = ReadFileText(EventLog().GetPath()).size();
    frame->RunCommand(ID_BAR_SPECIAL);
    EXPECT_TRUE(opened);
    EXPECT_NE(ReadFileText(EventLog().GetPath()).substr(mark).find("> Special Button"),
              std::string::npos);
    EXPECT_TRUE(emulator.IsSpecialEnabled(0));
    EXPECT_EQ(frame->Vireo().GetAutoSpecial(1), 1);

    // A data-driven dialog: its rows from the family's items, its caption the device's name.
    ASSERT_TRUE(frame->Vireo().SetDeviceTypeByCode(0x5932, 0)); // family 43, variant 4
    frame->UpdateCommands();
    QStringList labels;
    GuiTest::OnNextModal([&](QDialog& dialog) {
        GuiTest::Screenshot(dialog, "special-253-vireo-main-window");
        EXPECT_EQ(dialog.windowTitle(), "Special Functions P89LPC932");
        for (const char* name : {"label1", "label2", "label3"})
            if (auto* label = dialog.findChild<QLabel*>(name))
                labels << label->text();
        Find<QPushButton>(dialog, "1")->click();
    });
    frame->RunCommand(ID_BAR_SPECIAL);
    EXPECT_EQ(labels, (QStringList{"Secondary Block", "Option Bytes"}));
}

} // namespace
