#pragma once
// The parallel-port driver: the requests 0 to 17, 21 and 22 the port object makes of it.
// Each call answers whether the request itself went through (false: errno tells why); the
// outputs carry the request's answer. On Linux the driver is a user-space layer over ppdev
// (CPpdevDriver); tests put a programmer behind the same requests.

#include <cstdint>

class IPortDriver {
public:
    virtual ~IPortDriver() = default;

    // Makes the driver usable (the device file is there); false when it is not.
    virtual bool Open() = 0;
    virtual bool Close() = 0;

    virtual bool GetVersion(uint32_t& version) = 0;                          // 0
    virtual bool GetPortList(uint32_t words[5]) = 0;                         // 2
    virtual bool Claim(uint32_t lptNumber, uint32_t force) = 0;              // 3
    virtual bool Release() = 0;                                              // 4
    virtual bool SendByte(uint8_t byte, uint32_t& status) = 0;               // 5
    virtual bool SendControl(int code, uint32_t& status) = 0;                // 6
    virtual bool ReceiveByte(int32_t& value) = 0;                            // 7
    virtual bool ByteWaiting(uint32_t& waiting) = 0;                         // 8
    virtual bool ReadyToSend(uint32_t& ready) = 0;                           // 11
    virtual bool SendBlock(const uint8_t* data, uint32_t count, uint32_t& status,
                           uint32_t& sent) = 0;                              // 12
    virtual bool ReceiveBlock(uint8_t* data, uint32_t wanted, uint32_t& received) = 0; // 13
    virtual bool ClearChecksum() = 0;                                        // 14
    virtual bool ReadChecksum(uint32_t& sum) = 0;                            // 15
    virtual bool RawReceive(uint8_t* data, uint32_t wanted, uint32_t& received) = 0; // 16
    virtual bool WriteRegister(uint32_t reg, uint32_t value) = 0;            // 21
    virtual bool ReadRegister(uint32_t reg, uint32_t& value) = 0;            // 22
};

// Status words of the send requests.
constexpr uint32_t kDriverStatusFailed = 2;
constexpr uint32_t kDriverStatusPeerTalking = 3;
// The driver version this program requires (the NT family's value).
constexpr uint32_t kDriverVersion = 0x102;
