#pragma once
// The port's transport to an in-process emulated programmer. It can follow either medium's
// conventions: the usb library's (whole strings, no early-talk results) or the parallel
// port's (strings sent character by character while the programmer is ready, -3 and 11 as
// soon as the programmer has begun to talk).

#include "emulator/ProgrammerEmulator.h"
#include "link/LinkTransport.h"

#include <vector>

class CEmulatorTransport : public ILinkTransport {
public:
    CEmulatorTransport(CProgrammerEmulator& emulator, int portClass = PORT_USB)
        : m_emulator(emulator), m_portClass(portClass) {}

    int GetPortClass() const override { return m_portClass; }
    int PutC(uint8_t byte) override;
    int PutCFlush() override { return failing ? kPutFailed : kPutOk; }
    int PutCtrlAndFlush(int code) override;
    int PutS(const char* text) override;
    int GetC() override;
    int IsC() override { return m_emulator.OutputWaiting() != 0; }
    int PutBuf(const uint8_t* data, uint32_t& count) override;
    int GetBuf(uint8_t* data, uint32_t& count) override;
    int ClearChecksum() override {
        m_checksum = 0;
        return 1;
    }
    uint32_t GetChecksum() override { return m_checksum; }
    int IsReadyToSend() override { return ReadyState() > 0; }
    int SetBackgroundReading(int on) override {
        backgroundReading = on;
        return 1;
    }

    // The link fails: every send reports failure.
    bool failing = false;
    // The sizes of the blocks PutBuf was given, in order.
    std::vector<uint32_t> blocks;
    int backgroundReading = 0;

protected:
    int ReadyState() override;

private:
    bool Parallel() const { return m_portClass == PORT_PARALLEL; }

    CProgrammerEmulator& m_emulator;
    int m_portClass;
    uint32_t m_checksum = 0;
};
