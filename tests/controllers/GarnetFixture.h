#pragma once
// A Garnet controller on the main frame's port, connected through the port object to an
// emulated GarnetB in process, on a fake clock, with the operation dialogs scripted. The
// Vireo's harness gives it the data files, the document shell and the kept reports.

#include "controllers/GarnetCtrl.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "tests/controllers/ScriptedDialogs.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

class GarnetFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<uint8_t>;
    using Lines = std::vector<std::string>;
    using Outcome = CVireoHarness::Outcome;

    void SetUp() override {
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_ONLINE;
        Shell().family = FAMILY_GARNET;
        Shell().model = MODEL_GARNET_B;
        Shell().onLine = true;
        SetMainComPort(&port);
        harness = std::make_unique<CVireoHarness>();
        Use(MODEL_GARNET_B);
    }
    void TearDown() override {
        garnet.reset();
        harness.reset();
        SetMainComPort(nullptr);
        Shell() = CShellState{};
    }

    // A fresh emulated programmer of the model and a fresh controller, not yet connected.
    void Use(int model) {
        garnet.reset();
        harness->shell.Clear();
        emulator = std::make_unique<CProgrammerEmulator>(model);
        port.AttachTransport(std::make_unique<CEmulatorTransport>(*emulator, PORT_USB));
        garnet = std::make_unique<CGarnetCtrl>();
        garnet->SetModel(model);
        harness->frame = [this] { return garnet ? &garnet->GetFrame() : nullptr; };
    }
    // Connects on line and selects the device; a memory device's chip takes its size.
    void ConnectWith(uint16_t code) {
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(code), 1);
        ASSERT_EQ(Device().GetDeviceCode(), code);
        if (!Device().IsJedecOrPof())
            emulator->SetDeviceSize(Info().Size);
        Ui().boxes.clear();
    }

    CGarnetCtrl& Ctrl() { return *garnet; }
    const CDeviceTypeDlg& Device() { return garnet->GetDeviceTypeDlg(); }
    const DeviceInfo& Info() { return Device().GetDeviceInfo(); }
    CRecordingUi& Ui() { return harness->ui; }
    CFakeDocumentShell& Docs() { return harness->shell; }
    CEmulatedChip& Chip() { return emulator->Chip(0); }
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }

    // Need Blank Device answers these in turn, then Abort; before each answer the user may
    // change the device in the socket.
    void AnswerNeedBlank(std::vector<int> answers, std::function<void()> before = {}) {
        auto queue = std::make_shared<std::vector<int>>(std::move(answers));
        dialogs.onNeedBlank = [queue, before](CNeedBlankDlg& dialog) {
            if (before)
                before();
            const int answer = queue->empty() ? CNeedBlankDlg::RESULT_ABORT : queue->front();
            if (!queue->empty())
                queue->erase(queue->begin());
            switch (answer) {
            case CNeedBlankDlg::RESULT_OK: return dialog.OnOK();
            case CNeedBlankDlg::RESULT_IGNORE: return dialog.OnIgnore();
            default: return dialog.OnCancel();
            }
        };
    }
    // The append dialog's device range and file start typed in, then Program.
    static std::function<int(CAppendSpecDlg&)> Typed(uint32_t from, uint32_t to,
                                                     uint32_t fileFrom) {
        return [=](CAppendSpecDlg& dialog) {
            dialog.Edit(CLinkedRanges::FROM, Format("%X", from));
            dialog.Edit(CLinkedRanges::TO, Format("%X", to));
            dialog.Edit(CLinkedRanges::FILE_FROM, Format("%X", fileFrom));
            return dialog.OnOK() ? IDOK : IDCANCEL;
        };
    }

    size_t Mark() const { return emulator->Lines().size(); }
    Lines Since(size_t mark) const { return LinesFrom(emulator->Lines(), mark); }

    CScopedFakeClock clock;
    CComPort port;
    std::unique_ptr<CProgrammerEmulator> emulator;
    std::unique_ptr<CVireoHarness> harness;
    std::unique_ptr<CGarnetCtrl> garnet;
    CScriptedDialogs dialogs;
};
