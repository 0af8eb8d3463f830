#pragma once
// A Vireo controller on the main frame's port, connected through the port object to an
// emulated Vireo in process, on a fake clock.

#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "platform/ShellState.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

class VireoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_ONLINE;
        Shell().family = FAMILY_VIREO;
        Shell().model = MODEL_VIREO;
        Shell().onLine = true;
        emulator = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
        auto t = std::make_unique<CEmulatorTransport>(*emulator, PORT_USB);
        transport = t.get();
        port.AttachTransport(std::move(t));
        SetMainComPort(&port);
        harness = std::make_unique<CVireoHarness>();
    }
    void TearDown() override {
        harness.reset();
        SetMainComPort(nullptr);
        Shell() = CShellState{};
    }

    CVireoCtrl& Ctrl() { return *harness->ctrl; }
    CRecordingUi& Ui() { return harness->ui; }
    CFakeDocumentShell& Docs() { return harness->shell; }
    CEmulatedChip& Chip() { return emulator->Chip(0); }

    // Connects on line and selects the device; the emulated chip takes the device's size
    // (fuse devices keep the whole chip for their fuse data).
    void ConnectWith(uint16_t code) {
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(code, 0), 1);
        const CDeviceTypeDlg& device = Ctrl().GetDeviceTypeDlg();
        ASSERT_EQ(device.GetDeviceCode(), code);
        if (!device.IsJedecOrPof())
            emulator->SetDeviceSize(device.GetDeviceInfo().Size);
        Ui().boxes.clear();
    }

    size_t Mark() const { return emulator->Lines().size(); }
    std::vector<std::string> Since(size_t mark) const { return LinesFrom(emulator->Lines(), mark); }

    CScopedFakeClock clock;
    std::unique_ptr<CProgrammerEmulator> emulator;
    CEmulatorTransport* transport = nullptr;
    CComPort port;
    std::unique_ptr<CVireoHarness> harness;
};
