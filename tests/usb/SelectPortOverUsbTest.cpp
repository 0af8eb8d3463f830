// The link selection over the real usb library with emulated programmers behind emulated
// adapters: a stored USB connection is found at once, a second adapter sends the user back
// to the Mode Selection dialog, and going off line closes the adapter for the next search.

#include "link/ComPort.h"
#include "link/LinkMessages.h"
#include "link/UsbLibraryLink.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/TestEnvironment.h"
#include "tests/usb/PortOverUsbFixture.h"

namespace {

using Events = std::vector<std::string>;
using Windows = CScriptedConnectionWindows;

class SelectPortOverUsb : public PortOverUsbFixture {
protected:
    void SetUp() override {
        PortOverUsbFixture::SetUp();
        ResetSettings();
        // No parallel port on this machine, and nobody to ask about it.
        WriteProfileInt("Communications", "GotParallelPort", 0);
        WriteProfileInt("Communications", "ComMode", CONNECTION_ONLINE);
        WriteProfileInt("Communications", "PortClass", PORT_USB);
        m_port = std::make_unique<CComPort>();
    }

    CUsbLibraryLink& Library() { return static_cast<CUsbLibraryLink&>(*m_port->GetUsbLink()); }

    Windows m_windows;
    uint32_t m_probe = 1;
};

TEST_F(SelectPortOverUsb, StoredUsbFindsTheProgrammerAndGoingOffLineLetsItGo) {
    ASSERT_EQ(m_port->SelectPort(m_probe), CONNECTION_ONLINE);
    EXPECT_EQ(m_probe, 0u);
    EXPECT_EQ(m_windows.events, Events{"looking on USB"});
    std::string reply;
    ASSERT_EQ(m_port->SendCommand("D", &reply), 1);
    EXPECT_EQ(reply, "YGarnet\r\n");

    EXPECT_EQ(m_port->GoOffLine(), CONNECTION_OFFLINE);
    EXPECT_EQ(Library().GetIndexOpenAdapter(), -1);
    EXPECT_EQ(GetProfileInt("Communications", "ComMode", 0), CONNECTION_OFFLINE);

    // The next selection asks, and the adapter opens again.
    m_windows.modeSelect = {Windows::Press(CONNECTION_ONLINE)};
    ASSERT_EQ(m_port->SelectPort(m_probe), CONNECTION_ONLINE);
    EXPECT_EQ(m_windows.events, (Events{"looking on USB", "mode selection", "looking on USB"}));
    ASSERT_EQ(m_port->SendCommand("D", &reply), 1);
    EXPECT_EQ(reply, "YGarnet\r\n");
    EXPECT_TRUE(m_ui.boxes.empty());
}

TEST_F(SelectPortOverUsb, ASecondAdapterSendsTheUserBackToTheDialog) {
    ASSERT_TRUE(
        m_server->Plug("emu/vireo", 0x2222, std::make_shared<CEmulatedAdapter>(MODEL_VIREO)));
    m_port->LoadUsbDll();
    ASSERT_TRUE(WaitFor([&] { return Library().GetQtyOfProgrammers() == 2; }));
    // The user unplugs the programmer not meant, then connects again.
    m_windows.modeSelect = {[&](CModeSelectDlg& dialog) {
        EXPECT_EQ(dialog.GetCheckedRadio(), CModeSelectDlg::RADIO_USB);
        ASSERT_TRUE(m_server->Unplug("emu/vireo"));
        ASSERT_TRUE(WaitFor([&] { return Library().GetQtyOfProgrammers() == 1; }));
        dialog.Choose(CONNECTION_ONLINE);
    }};
    ASSERT_EQ(m_port->SelectPort(m_probe), CONNECTION_ONLINE);
    EXPECT_EQ(m_ui.Errors(), std::vector<std::string>{LoadString(IDS_MANY_USB_PROGRAMMERS)});
    EXPECT_EQ(m_windows.events, (Events{"looking on USB", "mode selection", "looking on USB"}));
    std::string reply;
    ASSERT_EQ(m_port->SendCommand("D", &reply), 1);
    EXPECT_EQ(reply, "YGarnet\r\n");
}

} // namespace
