#pragma once
// The emulated programmer at the parallel port's registers: the programmer's side of the
// ppdev byte handshake described in link/README.md, so that CPpdevDriver and everything
// above it run against the emulator without a port.

#include "emulator/ProgrammerEmulator.h"
#include "link/ParportRegisters.h"

class CEmulatorParport : public IParportRegisters {
public:
    explicit CEmulatorParport(CProgrammerEmulator& emulator) : m_emulator(emulator) {}

    bool Claim(int lptNumber) override;
    bool Release() override;
    bool Read(uint32_t reg, uint8_t& value) override;
    bool Write(uint32_t reg, uint8_t value) override;

    int GetClaimedLpt() const { return m_claimed; }

private:
    void ControlChanged(uint8_t previous, uint8_t value);
    uint8_t NibbleStatus() const;
    uint8_t IdleStatus() const;

    CProgrammerEmulator& m_emulator;
    int m_claimed = 0;
    uint8_t m_data = 0;
    uint8_t m_control = 0;
    uint8_t m_current = 0; // the byte being read out, nibble by nibble
    bool m_taken = false;  // a strobed byte was latched and the strobe is still up
    bool m_ack = false;    // a nibble is on the status lines
    int m_nibble = 0;      // 0 low, 1 high
};
