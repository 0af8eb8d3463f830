#pragma once
// The port's transport to an in-process emulated programmer. It can follow either medium's
// conventions: the usb library's (whole strings, no early-talk results) or the parallel
// port's (strings sent character by character while the programmer is ready, -3 and 11 as
// soon as the programmer has begun to talk). A download's data bytes go no faster than the
// programmer takes them: the transport waits on the program's clock, as a driver waits for
// the busy line. Once the programmer's adapter is pulled out every primitive fails.

#include "emulator/ProgrammerEmulator.h"
#include "link/LinkTransport.h"

#include <vector>

class CEmulatorTransport : public ILinkTransport {
public:
    CEmulatorTransport(CProgrammerEmulator& emulator, int portClass = PORT_USB)
        : m_emulator(emulator), m_portClass(portClass) {}

    int GetPortClass() const override { return m_portClass; }
    int PutC(uint8_t byte) override;
    int PutCFlush() override { return Failing() ? kPutFailed : kPutOk; }
    int PutCtrlAndFlush(int code) override;
    int PutS(const char* text) override;
    int GetC() override;
    int IsC() override { return !Failing() && m_emulator.OutputWaiting() != 0; }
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
    // Every byte that crossed the link, control codes included.
    uint64_t bytesToProgrammer = 0;
    uint64_t bytesFromProgrammer = 0;

protected:
    int ReadyState() override;

private:
    bool Parallel() const { return m_portClass == PORT_PARALLEL; }
    bool Failing() const { return failing || m_emulator.IsUnplugged(); }
    // Waits until the programmer takes data bytes; false when it stays busy for the link
    // timeout or the link fails meanwhile.
    bool WaitUntilTaken();

    CProgrammerEmulator& m_emulator;
    int m_portClass;
    uint32_t m_checksum = 0;
};
