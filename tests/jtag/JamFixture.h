#pragma once
// A JAM/STAPL run end to end: the player, its host over the port object, and the emulated
// Vireo with its JTAG chain behind the pass-through, on a fake clock.

#include "controllers/HeadlessReport.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamPortHost.h"
#include "jtag/JamPortLink.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"
#include "tests/jtag/RecordingHost.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct JamRun {
    int status = -1;
    int32_t line = 0;
    int32_t exit = -1;
    int version = -1;
};

class JamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Shell().connectionMode = CONNECTION_ONLINE;
        auto t = std::make_unique<CEmulatorTransport>(emulator, PORT_USB);
        transport = t.get();
        port.AttachTransport(std::move(t));
        prot.AttachPort(&port);
        prot.SetFamily(emulator.GetFamily());
    }
    void TearDown() override { Shell().connectionMode = CONNECTION_NONE; }

    // Plays a program as the Vireo's JAM run frames it: into the pass-through, the run, back
    // to command mode.
    JamRun Play(const std::string& program, const char* action = nullptr,
                std::vector<std::string> init = {}) {
        std::vector<const char*> list;
        for (const std::string& entry : init)
            list.push_back(entry.c_str());
        list.push_back(nullptr);
        JamRun run;
        const int started = link.JamStart();
        if (started != 0) {
            run.status = started;
            return run;
        }
        run.status = player.JamExecute(program.data(), static_cast<int32_t>(program.size()), action,
                                       init.empty() ? nullptr : list.data(), 1, &run.line,
                                       &run.exit, &run.version);
        endStatus = link.JamEnd();
        return run;
    }

    // What PRINT and EXPORT showed.
    const std::vector<std::string>& Lines() const { return report.logLines; }

    CRecordingUi ui;
    CScopedFakeClock clock;
    CProgrammerEmulator emulator{MODEL_VIREO};
    CEmulatorTransport* transport = nullptr;
    CComPort port;
    CHostProt prot;
    CJamPortLink link{port, prot};
    CHeadlessReport report;
    CJamPortHost host{link, &report};
    CJamPlayer player{host};
    int endStatus = -1;
};
