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
        transport = t.get();
        port.AttachTransport(std::move(t));
        prot.AttachPort(&port);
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
        if (result != XFER_OK)
            return result;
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
    std::unique_ptr<CProgrammerEmulator> emulator;
    CEmulatorTransport* transport = nullptr;
    CComPort port;
    CHostProt prot;
};

// A programmer that says exactly what the test scripts: each reply is queued and handed out
// when the host ends a line (control code 1), or at once with Feed. A reset (control code 0)
// is answered with a line feed.
class CScriptedTransport : public ILinkTransport {
public:
    explicit CScriptedTransport(int portClass = PORT_USB) : m_portClass(portClass) {}
    int GetPortClass() const override { return m_portClass; }
    int PutC(uint8_t byte) override {
        sent.push_back(static_cast<char>(byte));
        return kPutOk;
    }
    int PutCFlush() override { return kPutOk; }
    int PutCtrlAndFlush(int code) override {
        controls.push_back(code);
        if (code == 0)
            Feed("\n");
        if (code == 1 && !replies.empty()) {
            Feed(replies.front());
            replies.pop_front();
        }
        return 1;
    }
    int PutS(const char* text) override { return PutSUntilReturn(text); }
    int GetC() override {
        if (m_in.empty())
            return -1;
        int c = static_cast<uint8_t>(m_in.front());
        m_in.pop_front();
        return c;
    }
    int IsC() override { return !m_in.empty(); }
    int PutBuf(const uint8_t* data, uint32_t& count) override {
        for (uint32_t i = 0; i < count; ++i) {
            sent.push_back(static_cast<char>(data[i]));
            m_sum += data[i];
        }
        return kBufOk;
    }
    int GetBuf(uint8_t* data, uint32_t& count) override {
        uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_in.size()));
        n = std::min<uint32_t>(n, trickle);
        for (uint32_t i = 0; i < n; ++i) {
            data[i] = static_cast<uint8_t>(m_in.front());
            m_sum += data[i];
            m_in.pop_front();
        }
        count = n;
        return kBufOk;
    }
    int ClearChecksum() override {
        m_sum = 0;
        return 1;
    }
    uint32_t GetChecksum() override { return m_sum; }

    void Feed(const std::string& bytes) { m_in.insert(m_in.end(), bytes.begin(), bytes.end()); }

    std::deque<std::string> replies;
    std::string sent;
    std::vector<int> controls;
    // The most bytes one GetBuf hands out.
    uint32_t trickle = 256;

private:
    int m_portClass;
    std::deque<char> m_in;
    uint32_t m_sum = 0;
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
    CScriptedTransport* script = nullptr;
    CComPort port;
    CHostProt prot;
};
