// The serial-number file the settings name is read when the programmer connects, and a file
// that cannot be used is reported then, once. The programmer bar only reads the state when
// it paints: no box opens from painting, which must not crash either.

#include "app/MainFrame.h"
#include "app/ProgBar.h"
#include "controllers/SerialNumDlg.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ModeSelectDlg.h"
#include "platform/Profile.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QPushButton>

#include <cstdlib>

using Windows = CScriptedConnectionWindows;

namespace {

class SerialFileAtStart : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        // No parallel port and no usb library: only the emulator the test attaches answers.
        WriteProfileInt("Communications", "GotParallelPort", 0);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
    }
    void TearDown() override {
        SetUsbLinkLoader(nullptr);
        Shell() = CShellState{};
    }

    CRecordingUi m_ui;
    CScopedFakeClock m_clock;
    Windows m_windows;
};

TEST_F(SerialFileAtStart, IsReportedAtConnectionNeverWhenPainting) {
    const std::string folder = MakeTestFolder("serial-at-start");
    WriteFileText(folder + "damaged.sno", "not a serial-number file");
    CSerialNumDlg armed;
    armed.NewFile();
    armed.SetAutoProgram(true);
    ASSERT_TRUE(armed.SaveFileAs(folder + "armed"));
    const struct {
        const char* name;
        std::string file;
        uint32_t message; // 0: none
        bool lit;
    } cases[] = {
        {"missing", folder + "missing.sno", 407, false},
        {"not a control file", folder + "damaged.sno", 115, false},
        {"armed", armed.GetFileName(), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shell() = CShellState{};
        Shell().model = MODEL_VIREO;
        {
            CRegistryKey key;
            ASSERT_EQ(key.OpenForModel("Serial Numbering"), 0);
            key.SetString("Filename", c.file);
        }
        Shell() = CShellState{};
        m_ui.boxes.clear();
        CProgrammerEmulator emulator(MODEL_VIREO);
        CMainFrame frame;
        frame.GetComPort().AttachTransport(std::make_unique<CEmulatorTransport>(emulator));
        m_windows.modeSelect.push_back(
            Windows::Press(CONNECTION_ONLINE, CModeSelectDlg::RADIO_USB));
        frame.show();
        ASSERT_EQ(frame.ConnectProgrammer(), CONNECTION_ONLINE);
        ASSERT_EQ(m_ui.boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(m_ui.boxes[0].text.rfind(LoadString(c.message), 0), 0u) << m_ui.boxes[0].text;
        }
        ASSERT_EQ(frame.Vireo().SetDeviceTypeByCode(0x1256, 0), 1);

        CProgBar& bar = frame.ProgrammerBar();
        for (int i = 0; i < 3; ++i)
            bar.repaint();
        const QImage image = bar.grab().toImage();
        EXPECT_EQ(m_ui.boxes.size(), c.message ? 1u : 0u);
        // The strip left of the serial-numbering button: yellow when lit, else grey.
        const QPushButton* button = bar.Button(35008);
        const QPoint at = button->mapTo(&bar, QPoint(-5, button->height() / 2));
        const QColor strip = image.pixelColor(at * image.devicePixelRatio());
        const bool yellow = strip.red() > 200 && strip.green() > 200 && strip.blue() < 64;
        const bool grey =
            std::abs(strip.red() - strip.blue()) < 16 && strip.red() > 96 && strip.red() < 160;
        EXPECT_TRUE(c.lit ? yellow : grey) << strip.name().toStdString();
    }
}

} // namespace
