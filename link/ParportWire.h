#pragma once
// The emulated parallel port's socket protocol, between the port object's registers
// (CRemoteParport) and qel-emulator, which serves the port with an emulated Pelican on it. The
// frames are those of the usb library's emulator socket (usb/EmulatorWire.h): a type byte, a
// 32-bit little-endian payload length, the payload. Every frame of the client is answered by
// one frame of the server before the next goes; link/README.md lists them.

#include "usb/EmulatorWire.h"

#include <cstdint>

// The environment variable that names the server's socket; Qel then drives that port in
// place of ppdev's.
inline constexpr const char* kParportEmulatorVariable = "QEL_PARPORT_EMULATOR";

enum ParportWireType : uint8_t {
    // Client to server.
    kParportList = 'P',    // none: which LPTs there are
    kParportClaim = 'C',   // u32 LPT number 1..3
    kParportRelease = 'X', // none
    kParportRead = 'R',    // u32 register 0..2
    kParportWrite = 'W',   // u32 register 0..2, u8 value
    // Server to client.
    kParportPorts = 'N', // u32, a bit for each LPT (bit 0 LPT1)
    kParportValue = 'V', // u8, the register's value
    kParportDone = 'K',  // none
    kParportFail = 'F',  // u32 errno
};
