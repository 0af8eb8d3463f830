#pragma once
// The emulated Pelican at the parallel port's registers, as ppdev presents them: it answers
// the programmer search's raw probe with four bytes (the nibble handshake of link/README.md),
// then carries the serial EEPROM bus of its socket on the port's lines:
//
//   data bit 5 (D5)          the clock line as the PC drives it (1 released)
//   data bit 4 (D4)          the data line as the PC drives it (1 released)
//   status Select (0x10)     the data line as it is: the PC's level and the device's
//   control nSelectIn (0x08) the socket's supply
//   control nAutoFd (0x02)   the bus buffers: while clear the socket sees both lines released
//                            and Select reads 1
//
// With no device in the socket, or the supply off, the data line reads as the PC leaves it,
// so a released line reads 1. Everything happens on the program's clock, which the device
// uses to judge the bus timing and the supply's settling.

#include "emulator/SerialEeprom.h"
#include "link/ParportRegisters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CPelicanParport : public IParportRegisters {
public:
    // The four bytes the Pelican answers the probe with.
    static constexpr std::array<uint8_t, 4> kProbe{0x50, 0x4C, 0x43, 0x4E};

    // The device in the socket (not owned); null: the socket is empty.
    explicit CPelicanParport(CSerialEeprom* device = nullptr) : m_device(device) {}

    bool Claim(int lptNumber) override;
    bool Release() override;
    bool Read(uint32_t reg, uint8_t& value) override;
    bool Write(uint32_t reg, uint8_t value) override;

    int GetClaimedLpt() const { return m_claimed; }
    // A device into the socket (one in a socket whose supply is on is powered from then on),
    // or, with null, an empty socket.
    void Insert(CSerialEeprom* device);
    bool IsFitted() const { return m_device != nullptr; }
    bool IsPowered() const { return (m_control & kPpControlSelect) != 0; }
    bool IsBusEnabled() const { return (m_control & kPpControlAutoFd) != 0; }

    // Every register access from the PC, in order, when traced.
    struct Access {
        bool write;
        uint32_t reg;
        uint8_t value;
        uint64_t us; // the program's clock
    };
    void EnableTrace(size_t limit) {
        m_traceLimit = limit;
        trace.clear();
    }
    std::vector<Access> trace;

private:
    void Record(bool write, uint32_t reg, uint8_t value);
    void ControlChanged(uint8_t previous);
    // The lines as the socket sees them, passed on to the device.
    void DriveDevice();
    uint8_t ProbeNibbleStatus() const;
    uint8_t BusStatus() const;

    CSerialEeprom* m_device;
    int m_claimed = 0;
    uint8_t m_data = 0;
    uint8_t m_control = 0;
    size_t m_probeLeft = 0; // probe bytes still to give
    bool m_nibbleShown = false;
    int m_nibble = 0; // 0 low, 1 high
    size_t m_traceLimit = 0;
};
