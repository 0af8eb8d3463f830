#pragma once
// The programmer's pass-through played by the emulated JTAG chain alone, for the JTAG fuzz
// targets: no port, no host protocol, no programmer to build for every input, and each pin
// byte clocks the chain at once. Clocks beyond a budget fail the link, as a dead programmer
// would, so no input clocks for long.

#include "emulator/JtagChain.h"
#include "jtag/JamTypes.h"
#include "jtag/JtagPinLink.h"

#include <cstdint>
#include <optional>

class CChainPinLink : public IJtagPinLink {
public:
    CChainPinLink(CJtagChain& chain, uint64_t mostClocks) : m_chain(chain), m_most(mostClocks) {}

    int JamStart() override { return JAMC_SUCCESS; }
    int JamEnd() override { return JAMC_SUCCESS; }
    int SendPinByte(uint8_t pins, int& tdo) override {
        tdo = 0;
        if (++m_clocks > m_most)
            return JAMC_LINK_FAILURE;
        if (const std::optional<uint8_t> bit = m_chain.PinByte(pins))
            tdo = *bit & 1;
        return JAMC_SUCCESS;
    }
    int Flush() override { return JAMC_SUCCESS; }

private:
    CJtagChain& m_chain;
    uint64_t m_most;
    uint64_t m_clocks = 0;
};
