#pragma once
// The parallel-port driver as a user-space layer over Linux ppdev: the driver requests of the
// port object, run as a byte handshake over the port's registers. The handshake is described
// in link/README.md.

#include "link/ParportRegisters.h"
#include "link/PortDriver.h"

#include <memory>
#include <string>

class CPpdevDriver : public IPortDriver {
public:
    // The register requests' numbers beyond ppdev's own three (0 data, 1 status, 2
    // control): the Pelican's bus set-up register and bus register (on the data lines), its
    // bus enable (nAutoFd) and its supply (nSelectIn).
    enum : uint32_t { kRegBusEnable = 3, kRegBusSetup = 4, kRegBus = 5, kRegSupply = 7 };
    static constexpr uint8_t kBusDataBit = 0x10;
    static constexpr uint8_t kBusEnableBit = 0x02;
    static constexpr uint8_t kSupplyBit = 0x01;

    // Registers default to ppdev's; the device folder to /dev (tests point both elsewhere).
    explicit CPpdevDriver(std::unique_ptr<IParportRegisters> registers = nullptr,
                          std::string deviceFolder = "/dev/");

    bool Open() override;
    bool Close() override;
    bool GetVersion(uint32_t& version) override;
    bool GetPortList(uint32_t words[5]) override;
    bool Claim(uint32_t lptNumber, uint32_t force) override;
    bool Release() override;
    bool SendByte(uint8_t byte, uint32_t& status) override;
    bool SendControl(int code, uint32_t& status) override;
    bool ReceiveByte(int32_t& value) override;
    bool ByteWaiting(uint32_t& waiting) override;
    bool ReadyToSend(uint32_t& ready) override;
    bool SendBlock(const uint8_t* data, uint32_t count, uint32_t& status, uint32_t& sent) override;
    bool ReceiveBlock(uint8_t* data, uint32_t wanted, uint32_t& received) override;
    bool ClearChecksum() override;
    bool ReadChecksum(uint32_t& sum) override;
    bool RawReceive(uint8_t* data, uint32_t wanted, uint32_t& received) override;
    bool WriteRegister(uint32_t reg, uint32_t value) override;
    bool ReadRegister(uint32_t reg, uint32_t& value) override;

private:
    // Whether LPT index + 1 is there: as the registers list it, else by its device file.
    bool PortPresent(int index);
    bool Status(uint8_t& status);
    // Waits until (status & mask) == want, within the link timeout.
    bool WaitStatus(uint8_t mask, uint8_t want);
    bool Strobe(uint8_t byte, bool control);
    bool ReadNibble(uint8_t& nibble);
    bool ReadOne(uint8_t& byte);
    bool Waiting(bool& waiting);
    // Sets or clears one control line, keeping the others.
    bool SetControlBit(uint8_t bit, bool on);

    std::unique_ptr<IParportRegisters> m_registers;
    std::string m_deviceFolder;
    bool m_open = false;
    bool m_claimed = false;
    uint32_t m_checksum = 0;
};
