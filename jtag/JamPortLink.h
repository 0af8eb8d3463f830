#pragma once
// The pass-through of the programmer on the port object: "HJ000000" enters it, every clock
// is one pin byte, a TDO answer is awaited no longer than the link timeout, and control code
// 1 returns to command mode. A link that failed stays failed for the rest of the run, so its
// message is shown once; without a programmer on line (demo, off line) nothing is sent.

#include "jtag/JtagPinLink.h"

class CComPort;
class CHostProt;

class CJamPortLink : public IJtagPinLink {
public:
    CJamPortLink(CComPort& port, CHostProt& prot) : m_port(port), m_prot(prot) {}

    int JamStart() override;
    int JamEnd() override;
    int SendPinByte(uint8_t pins, int& tdo) override;
    int Flush() override;
    int LinkLost() override;

    bool HasFailed() const { return m_failed; }

private:
    int Fail();

    CComPort& m_port;
    CHostProt& m_prot;
    bool m_started = false;
    bool m_failed = false;
};
