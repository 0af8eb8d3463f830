#pragma once
// The main window's tests that connect it to a programmer: fresh settings, no parallel port
// and no usb library (only the transport a test attaches answers), a fake clock, recorded
// boxes and scripted connection dialogs. Header only: the window tests that use it link the
// program's windows and the emulator, which the support libraries do not.

#include "app/MainFrame.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ModeSelectDlg.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "tests/link/ScriptedConnectionWindows.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

class ConnectedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        WriteProfileInt("Communications", "GotParallelPort", 0);
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> { return nullptr; });
    }
    void TearDown() override {
        SetUsbLinkLoader(nullptr);
        Shell() = CShellState{};
    }

    // A main window connected on line to the emulated programmer, its commands updated.
    std::unique_ptr<CMainFrame> Connect(CProgrammerEmulator& emulator) {
        return Connect(std::make_unique<CEmulatorTransport>(emulator));
    }
    // The same through a transport of the test's own, which sees the commands go.
    std::unique_ptr<CMainFrame> Connect(std::unique_ptr<ILinkTransport> transport) {
        auto frame = std::make_unique<CMainFrame>();
        frame->GetComPort().AttachTransport(std::move(transport));
        m_windows.modeSelect.push_back(CScriptedConnectionWindows::Press(CONNECTION_ONLINE));
        EXPECT_EQ(frame->ConnectProgrammer(), CONNECTION_ONLINE);
        frame->UpdateCommands();
        return frame;
    }

    CRecordingUi m_ui;
    CScopedFakeClock m_clock;
    CScriptedConnectionWindows m_windows;
};
