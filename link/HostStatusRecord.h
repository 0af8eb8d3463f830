#pragma once
// The programmer's status after an operation: what the status line of "HK", "HL" and "HN"
// reports, also filled by the Garnet commands, the short-form transfers and the serial
// EEPROM bus, so that one report builder serves every family.

#include <cstdint>

struct HostStatusRecord {
    int header1 = 0;
    int header2 = 0;
    // Chooses the message of status 148: 1 "No device in socket", else "All sockets empty".
    int header3 = 0;
    uint16_t deviceCode = 0;
    int fieldE = 0;
    // HostStatusCode: -1 no status; without 0x80 the kind of the last operation; with 0x80 an
    // error of the whole programmer.
    int statusCode = -1;
    int socketCodes[16] = {};
    uint32_t socketValues[16] = {};
    uint32_t masterValues[8] = {};
};

// Status codes the host sets itself.
enum HostStatusCode : int {
    HSC_NONE = -1,
    HSC_NO_DEVICE = 148,
    HSC_NO_TYPE = 149,
    HSC_INAPPROPRIATE = 156,
    HSC_DEVICE_ERROR = 164,
};

// Socket result codes the host sets itself.
enum SocketResultCode : int {
    SRC_NONE = 0,
    SRC_EMPTY = 2,
    SRC_DONE = 3,
    SRC_BLANK_FAIL = 134,
    SRC_PROGRAM_FAIL = 135,
    SRC_DEVICE_ERROR = 142,
    // Set by the host, never by a programmer: the device's operation was broken off, by the
    // user's Abort or by a step the programmer refused, so it was not done to its end.
    SRC_ABORTED = 0xF0,
    SRC_REFUSED = 0xF1,
    // Set by the host: a step of the operation failed (its message shown) before the device
    // was done to its end.
    SRC_STOPPED = 0xF2,
};
