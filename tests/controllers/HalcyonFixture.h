#pragma once
// A Halcyon controller on the main frame's port, connected through the port object to an
// emulated Halcyon of a chosen model in process, on a fake clock, with scripted RAM dialogs.

#include "controllers/HalcyonCtrl.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "tests/controllers/ControllerHarness.h"
#include "tests/controllers/ScriptedHalcyonWindows.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class CHalcyonHarness : public CControllerHarness {
public:
    CHalcyonHarness() : ctrl(std::make_unique<CHalcyonCtrl>()) {
        frame = [this] { return ctrl ? &ctrl->GetFrame() : nullptr; };
    }
    ~CHalcyonHarness() override { ctrl.reset(); }

    std::unique_ptr<CHalcyonCtrl> ctrl;
};

class HalcyonFixture : public ::testing::Test {
protected:
    void SetUp() override { Use(MODEL_HALCYON40); }
    void TearDown() override {
        harness.reset();
        SetMainComPort(nullptr);
        Shell() = CShellState{};
    }

    // A fresh controller and an emulated programmer of the model, on line; nothing sent yet.
    void Use(int model, int mode = CONNECTION_ONLINE) {
        harness.reset();
        Shell() = CShellState{};
        Shell().connectionMode = mode;
        Shell().family = FAMILY_HALCYON;
        Shell().model = model;
        Shell().onLine = mode == CONNECTION_ONLINE || mode == CONNECTION_DEMO;
        auto programmer = std::make_unique<CProgrammerEmulator>(model);
        port.AttachTransport(std::make_unique<CEmulatorTransport>(*programmer, PORT_USB));
        emulator = std::move(programmer);
        SetMainComPort(&port);
        harness = std::make_unique<CHalcyonHarness>();
        Ctrl().SetModel(model);
    }
    // Connects and selects the device; the emulated sockets take the device's size.
    void ConnectWith(uint16_t code) {
        ASSERT_EQ(Ctrl().Connect(), GetConnectionMode());
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(code), 1);
        ASSERT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), code);
        emulator->SetDeviceSize(Size());
        Ui().boxes.clear();
    }

    // A programmer setting of the model as the registry holds it.
    static void StoreSetting(const char* name, uint32_t value) {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Programmer Settings"), 0);
        key.SetDword(name, value);
    }

    CHalcyonCtrl& Ctrl() { return *harness->ctrl; }
    CRecordingUi& Ui() { return harness->ui; }
    CFakeDocumentShell& Docs() { return harness->shell; }
    uint32_t Size() { return Ctrl().GetDeviceTypeDlg().GetDeviceInfo().Size; }
    int Sockets() const { return emulator->GetSocketCount(); }

    size_t Mark() const { return emulator->Lines().size(); }
    std::vector<std::string> Since(size_t mark) const { return LinesFrom(emulator->Lines(), mark); }

    CScopedFakeClock clock;
    std::unique_ptr<CProgrammerEmulator> emulator;
    CComPort port;
    CScriptedHalcyonWindows windows;
    std::unique_ptr<CHalcyonHarness> harness;
};
