/*
 * Wires the host protocol to a port object and the port to a transport that ends either in an
 * emulated programmer or in replies the test scripts. The emulator variant needs Connect before
 * its other helpers, because the emulator does not exist until then; the scripted variant is ready
 * after SetUp. Both switch the shared shell state to online for the test and back to none
 * afterwards. The transfer helpers run the protocol calls in order and fold a failed call and the
 * programmer's transfer result into one value.
 */
#pragma once
// A host connected to an emulated programmer through the port object, on a fake clock, with
// a recording user interface.

#include "controllers/HeadlessReport.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/link/ScriptedTransport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override { Shell().connectionMode = CONNECTION_ONLINE; }
    void TearDown() override { Shell().connectionMode = CONNECTION_NONE; }

    void Connect(int model, int portClass = PORT_USB) {
        emulator = std::make_unique<CProgrammerEmulator>(model);
        auto t = std::make_unique<CEmulatorTransport>(*emulator, portClass);
        // The plain pointer is taken before the move, which leaves t empty; from then on the port
        // owns the transport.
        transport = t.get();
        port.AttachTransport(std::move(t));
        prot.AttachPort(&port);
        // Family and socket count follow the emulated model, so that host and programmer agree on
        // them.
        prot.SetFamily(emulator->GetFamily());
        prot.SetSocketCount(GetSocketCount(model));
    }

    // A whole download: header, data, checksum line. The transfer result, or -1 when a call
    // failed.
    int Download(uint32_t address, const std::vector<uint8_t>& data, bool shortForm = false,
                 COperationReport* report = nullptr) {
        int result = -1;
        if (!prot.StartDownload(address, static_cast<uint32_t>(data.size()), result, shortForm))
            return -1;
        // A refused header ends the download here, before data is sent.
        if (result != XFER_OK)
            return result;
        // SendData answers 1 when the data went out; an abort is passed on as XFER_ABORTED, and
        // other values become -1.
        const int sent = prot.SendData(data.data(), static_cast<uint32_t>(data.size()), report,
                                       result, shortForm);
        if (sent != 1)
            return sent == XFER_ABORTED ? XFER_ABORTED : -1;
        if (result != XFER_OK)
            return result;
        if (!prot.EndDownload(result, shortForm))
            return -1;
        return result;
    }

    // A whole upload; result gets the transfer result, or -1 when the call failed.
    std::vector<uint8_t> Upload(uint32_t address, uint32_t count, int& result,
                                bool shortAllowed = false) {
        std::vector<uint8_t> back(count);
        prot.InitTransfer(count);
        if (!prot.Upload(address, count, back.data(), nullptr, result, shortAllowed, false))
            result = -1;
        // The buffer has the full count even after a failure, so check result before trusting its
        // bytes.
        return back;
    }

    // The last command line the programmer received.
    std::string LastLine() const {
        return emulator->Lines().empty() ? std::string() : emulator->Lines().back();
    }

    static std::string Msg(uint32_t id, const std::string& extra = {}) {
        return LoadString(id) + extra;
    }

    CRecordingUi ui;
    CScopedFakeClock clock;
    // Declared before the port, so it is destroyed after the port and the transport built on it.
    std::unique_ptr<CProgrammerEmulator> emulator;
    CEmulatorTransport* transport = nullptr;
    CComPort port;
    CHostProt prot;
};

class ScriptedFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Shell().connectionMode = CONNECTION_ONLINE;
        auto t = std::make_unique<CScriptedTransport>();
        script = t.get();
        port.AttachTransport(std::move(t));
        prot.AttachPort(&port);
    }
    void TearDown() override { Shell().connectionMode = CONNECTION_NONE; }

    static std::string Msg(uint32_t id, const std::string& extra = {}) {
        return LoadString(id) + extra;
    }

    CRecordingUi ui;
    CScopedFakeClock clock;
    // Owned by the port; kept here so that tests can queue replies and read what was sent.
    CScriptedTransport* script = nullptr;
    CComPort port;
    CHostProt prot;
};
