#pragma once
// The port's primitives over the parallel-port driver. Requests whose failure the caller
// cannot report itself show message 427 with the system's text.

#include "link/LinkTransport.h"
#include "link/PortDriver.h"

class CParallelTransport : public ILinkTransport {
public:
    // The driver stays owned by the port object; claimed tells whether the LPT is claimed.
    CParallelTransport(IPortDriver& driver, const int& claimed)
        : m_driver(driver), m_claimed(claimed) {}

    int GetPortClass() const override { return PORT_PARALLEL; }
    int PutC(uint8_t byte) override;
    int PutCFlush() override { return kPutOk; }
    int PutCtrlAndFlush(int code) override;
    int PutS(const char* text) override { return PutSByCharacter(text); }
    int GetC() override;
    int IsC() override;
    int PutBuf(const uint8_t* data, uint32_t& count) override;
    int GetBuf(uint8_t* data, uint32_t& count) override;
    int ClearChecksum() override;
    uint32_t GetChecksum() override;
    int IsReadyToSend() override;
    int RawReceive(uint8_t* data, uint32_t& count, uint32_t& received) override;
    int WritePortRegister(int reg, int value) override;
    int ReadPortRegister(int reg, int& value) override;

protected:
    int ReadyState() override;

private:
    IPortDriver& m_driver;
    const int& m_claimed;
};
