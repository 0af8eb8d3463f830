#pragma once
// The three registers of one parallel port: data (0), status (1) and control (2), bits as
// Linux ppdev presents them (PARPORT_STATUS_*, PARPORT_CONTROL_*). CPpdevDriver runs its
// byte handshake over this interface; tests put a simulated programmer behind it.

#include <cstdint>

enum ParportRegister : uint32_t { PP_REG_DATA = 0, PP_REG_STATUS = 1, PP_REG_CONTROL = 2 };

// Status register bits.
constexpr uint8_t kPpStatusError = 0x08;  // nFault
constexpr uint8_t kPpStatusSelect = 0x10; // Select
constexpr uint8_t kPpStatusPaperOut = 0x20;
constexpr uint8_t kPpStatusAck = 0x40;  // nAck
constexpr uint8_t kPpStatusBusy = 0x80; // reads 1 while the Busy line is low
// Control register bits.
constexpr uint8_t kPpControlStrobe = 0x01;
constexpr uint8_t kPpControlAutoFd = 0x02;
constexpr uint8_t kPpControlInit = 0x04;
constexpr uint8_t kPpControlSelect = 0x08; // nSelectIn

class IParportRegisters {
public:
    virtual ~IParportRegisters() = default;
    // The LPTs these registers reach, a bit each (bit 0 LPT1), when they know them themselves;
    // false: the driver looks for the ports' device files.
    virtual bool ListPorts(unsigned& mask) {
        mask = 0;
        return false;
    }
    // Opens and claims LPT n (1..3); false with errno set.
    virtual bool Claim(int lptNumber) = 0;
    virtual bool Release() = 0;
    virtual bool Read(uint32_t reg, uint8_t& value) = 0;
    virtual bool Write(uint32_t reg, uint8_t value) = 0;
};

// ppdev's registers of /dev/parport<n-1>.
class CPpdevRegisters : public IParportRegisters {
public:
    ~CPpdevRegisters() override;
    bool Claim(int lptNumber) override;
    bool Release() override;
    bool Read(uint32_t reg, uint8_t& value) override;
    bool Write(uint32_t reg, uint8_t value) override;

private:
    int m_fd = -1;
};
