#pragma once
// The port object on the real usb library, loaded and bound as the program does it, with the
// programmer emulator behind an adapter of the emulator server.

#include "link/ComPort.h"
#include "link/UsbLibraryLink.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"
#include "tests/usb/UsbFixture.h"
#include "tools/qel-emulator/EmulatedAdapter.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kAdapterPath = "emu/garnet";
inline constexpr uint32_t kAdapterSerial = 0x00C0FFEE;

inline std::string Hex2(uint32_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

inline uint32_t ByteSum(uint32_t value) {
    return (value & 0xFF) + ((value >> 8) & 0xFF) + ((value >> 16) & 0xFF) + (value >> 24);
}

// A block that holds the escape byte and a carriage return among its data.
inline std::vector<uint8_t> Block() {
    std::vector<uint8_t> block(256);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(0x9B + i * 13);
    block[5] = '\r';
    return block;
}

class PortOverUsbFixture : public UsbFixture {
protected:
    void SetUp() override {
        UsbFixture::SetUp();
        m_adapter = std::make_shared<CEmulatedAdapter>(Model());
        ASSERT_TRUE(m_server->Plug(kAdapterPath, kAdapterSerial, m_adapter));
        UseLibraryIn(QEL_USB_LIBRARY_DIR);
        Shell().connectionMode = CONNECTION_ONLINE;
    }

    void TearDown() override {
        m_port.reset();
        SetUsbLinkLoader(nullptr);
        Shell().connectionMode = CONNECTION_NONE;
        UsbFixture::TearDown();
    }

    virtual int Model() const { return MODEL_GARNET; }

    static void UseLibraryIn(const std::string& folder) {
        SetUsbLinkLoader(
            [folder]() -> std::unique_ptr<IUsbLink> { return CUsbLibraryLink::Load(folder); });
    }

    // Loads the library into a fresh port and opens the adapter as the link selection does.
    void Connect() {
        m_port = std::make_unique<CComPort>();
        ASSERT_EQ(m_port->LoadUsbDll(), 1);
        ASSERT_EQ(m_port->IsUsbAvailable(), 1);
        ASSERT_EQ(CheckUsbDllVersion(*m_port->GetUsbLink()), 1);
        m_port->SetPortClass(PORT_USB);
        ASSERT_EQ(m_port->GetUsbLink()->GetQtyOfProgrammers(), 1);
        ASSERT_EQ(m_port->GetUsbLink()->Open(), 1);
    }

    // Sends a download header and its block; the reply to the checksum line decides.
    std::string Download(const std::vector<uint8_t>& block, uint32_t address) {
        char header[16];
        std::snprintf(header, sizeof header, "FP%06X%06X", static_cast<unsigned>(block.size()),
                      address);
        EXPECT_EQ(m_port->PutS(header), kPutOk);
        m_port->ClearChecksum();
        uint32_t count = static_cast<uint32_t>(block.size());
        EXPECT_EQ(m_port->PutBuf(block.data(), count), kBufOk);
        uint32_t sum = ByteSum(count) + ByteSum(address) + m_port->GetChecksum();
        std::string reply;
        EXPECT_EQ(m_port->SendCommand(Hex2(sum), &reply), 1);
        return reply;
    }

    std::shared_ptr<CEmulatedAdapter> m_adapter;
    std::unique_ptr<CComPort> m_port;
    CRecordingUi m_ui;
};
