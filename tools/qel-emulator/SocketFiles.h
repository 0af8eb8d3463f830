#pragma once
// A socket's device to and from an object file, through the document, readers and writers
// that Qel uses: any format Qel reads can be loaded, and the device saved in the format its
// file name's extension names. A device's bytes are those Qel sends and reads back, so a file
// goes in and comes out as Qel reads and writes it for a device of the data width given: a
// word-wide Intel hex file, say, has its byte pairs exchanged on the way, as in Qel's buffer.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEmulatedChip;
class CProgrammerEmulator;

// The defined bytes of a file, a run at a time at their addresses.
using ByteRun = std::function<void(uint32_t address, const std::vector<uint8_t>& bytes)>;
// Reads the file as Qel reads it for a device of the data width (0 bytes, 1 16-bit words,
// 2 32-bit words); limit: the bytes of a device that cannot grow (0: it grows). False with
// the reason, before any byte went, when the file cannot be read or does not fit.
bool ReadDeviceFile(const std::string& path, int width, uint32_t limit, const ByteRun& put,
                    std::string& error);
// Saves a device's memory in the format of the file name's extension, as Qel saves a buffer
// of the data width.
bool WriteDeviceFile(const std::vector<uint8_t>& memory, const std::string& path, int width,
                     std::string& error);

// Puts the file's defined bytes, read as for a device of the data width, into the device at
// their addresses (the device grows to hold them) and the device into its socket; false with
// the reason when the file cannot be read.
bool LoadDevice(CEmulatedChip& chip, const std::string& path, int width, std::string& error);
// Saves the device's memory; false with the reason when it cannot be written.
bool DumpDevice(const CEmulatedChip& chip, const std::string& path, int width, std::string& error);

// The data width of Qel's buffers for the programmer's device type; bytes while it knows none.
int DeviceDataWidth(const CProgrammerEmulator& emulator);
// The device in a socket (kCopySocket: a gang programmer's copy socket); null with the reason
// when the programmer has no such socket.
CEmulatedChip* SocketChip(CProgrammerEmulator& emulator, int socket, std::string& error);
