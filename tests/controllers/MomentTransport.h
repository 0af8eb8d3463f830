#pragma once
// The port's transport to the emulated programmer with one moment marked: right after a block
// of data (or, when asked, a command line) went out while `when` holds, `then` runs, once. Tests
// put a kill, an Abort, a lost link or a refusal at the moment it hurts most.

#include "emulator/EmulatorTransport.h"
#include "link/ComPort.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

class CMomentTransport : public CEmulatorTransport {
public:
    CMomentTransport(CProgrammerEmulator& emulator, std::function<bool()> when,
                     std::function<void()> then)
        : CEmulatorTransport(emulator), m_when(std::move(when)), m_then(std::move(then)) {}
    int PutBuf(const uint8_t* data, uint32_t& count) override {
        const int sent = CEmulatorTransport::PutBuf(data, count);
        Look();
        return sent;
    }
    // A command line ends with a control code.
    int PutCtrlAndFlush(int code) override {
        const int sent = CEmulatorTransport::PutCtrlAndFlush(code);
        if (afterLines)
            Look();
        return sent;
    }

    // The moment is looked for after command lines too, not only after data.
    bool afterLines = false;

private:
    void Look() {
        if (m_then && m_when()) {
            const std::function<void()> then = std::move(m_then);
            m_then = nullptr;
            then();
        }
    }

    std::function<bool()> m_when;
    std::function<void()> m_then;
};

// The transport that marks the moment, attached in place of the port's.
inline CMomentTransport& AttachMoment(CComPort& port, CProgrammerEmulator& emulator,
                                      std::function<bool()> when, std::function<void()> then) {
    auto transport = std::make_unique<CMomentTransport>(emulator, std::move(when), std::move(then));
    CMomentTransport& attached = *transport;
    port.AttachTransport(std::move(transport));
    return attached;
}

// The moment the programmer's last line is this one, with `before` just before it when given
// (a transfer header after the transfer kind that directs it).
inline std::function<bool()> LastLineIs(const CProgrammerEmulator& emulator,
                                        const std::string& line, const std::string& before = "") {
    return [&emulator, line, before] {
        const std::vector<std::string>& lines = emulator.Lines();
        return !lines.empty() && lines.back() == line &&
               (before.empty() || (lines.size() > 1 && lines[lines.size() - 2] == before));
    };
}
