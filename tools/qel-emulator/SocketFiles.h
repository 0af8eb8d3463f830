#pragma once
// A socket's device to and from an object file, through the document, readers and writers
// that Qel uses: any format Qel reads can be loaded, and the device saved in the format its
// file name's extension names. A device's bytes are those Qel sends and reads back, so a file
// goes in and comes out as Qel reads and writes it for a device of the data width given: a
// word-wide Intel hex file, say, has its byte pairs exchanged on the way, as in Qel's buffer.

#include <string>

class CEmulatedChip;
class CProgrammerEmulator;

// Puts the file's defined bytes into the device at their addresses (the device grows to hold
// them) and the device into its socket; false with the reason when the file cannot be read. width: the data width of Qel's
// buffers for the device (0 bytes, 1 16-bit words, 2 32-bit words).
bool LoadDevice(CEmulatedChip& chip, const std::string& path, int width, std::string& error);
// Saves the device's memory; false with the reason when it cannot be written.
bool DumpDevice(const CEmulatedChip& chip, const std::string& path, int width,
                std::string& error);

// The data width of Qel's buffers for the programmer's device type; bytes while it knows none.
int DeviceDataWidth(const CProgrammerEmulator& emulator);
// The device in a socket (kCopySocket: a gang programmer's copy socket); null with the reason
// when the programmer has no such socket.
CEmulatedChip* SocketChip(CProgrammerEmulator& emulator, int socket, std::string& error);
