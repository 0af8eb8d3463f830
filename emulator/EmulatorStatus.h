#pragma once
// The emulated programmer's status record: what its status line ("HK", "HL", "HN") reports
// after an operation.

#include <cstdint>
#include <string>

struct EmulatorStatus {
    int header3 = 1;
    int statusCode = 0;
    int socketCodes[16] = {};
    uint32_t socketValues[16] = {};
    uint32_t masters[8] = {};

    // Clears the operation result, the masters included.
    void Reset();
    // Clears the socket results for a new operation.
    void ClearSockets();
    // The status line after "Y": headers, device code, status, 16 sockets, 8 masters.
    std::string Line(uint16_t deviceCode) const;
};

// Status codes the programmer reports.
enum : int {
    ES_PROGRAM = 1,
    ES_VERIFY = 2,
    ES_BLANK = 5,
    ES_CHECKSUM = 6,
    ES_READ = 7,
    ES_ERASE = 9,
    ES_IDENTIFY = 11,
    ES_SPECIAL = 37,
    ES_NO_IDENTIFY = 145,   // no device to identify
    ES_UNKNOWN_TYPE = 146,  // type not recognised
    ES_MIXED_TYPES = 147,   // mixture of types to identify
    ES_NO_DEVICE = 148,     // no device in socket / all sockets empty
    ES_NO_TYPE = 149,       // no type set
    ES_COPY_EMPTY = 151,    // copy socket empty
    ES_SHORT_OF_RAM = 152,  // not enough buffer RAM
    ES_ROM_MASTER = 153,    // cannot read while a ROM is the master
    ES_ABORTED = 154,       // last operation aborted
    ES_INAPPROPRIATE = 156, // operation inappropriate for this device
    ES_DEVICE_ERROR = 164,
    ES_BAD_MASTER_SUM = 167, // invalid master checksum
};

// Socket result codes.
enum : int {
    SOCKET_IDLE = 0,
    SOCKET_EMPTY = 2,
    SOCKET_DONE = 3,
    SOCKET_SEND_AGAIN = 20, // the programmer asks for the download it had once more
    SOCKET_BLANK_FAIL = 134,
    SOCKET_PROG_FAIL = 135,
    SOCKET_VERIFY_HIGH_FAIL = 136,
    SOCKET_VERIFY_LOW_FAIL = 137,
    SOCKET_VERIFY_FAIL = 138,
    SOCKET_ERASE_FAIL = 141,
    SOCKET_DEVICE_ERROR = 142,
    SOCKET_LOCKED = 150,
};
