#pragma once
// The command line of qel-emulator:
//
//   qel-emulator [--socket PATH] [--parport PATH] [--speed SPEED] ADAPTER...
//   ADAPTER: [--adapter PATH] [--model NAME] [--serial N] [--unplugged] [--ram BYTES]
//            [--type CODE] [--load SOCKET:FILE]... [--dump SOCKET:FILE]... [--fault FAULT]...
//
// An option of an adapter that the adapter already has (--adapter, --model, --serial,
// --unplugged, --ram, --type) starts the next adapter. SOCKET is a number from 0, or "copy"
// for a gang programmer's copy socket.
//
// A Pelican (--model Pelican) sits on an emulated parallel port, "lpt1" to "lpt3" as its
// path (default lpt1), served on the --parport socket; its --type is the 24Cxx in its socket
// (default a 24C02), its socket 0. Adapters without a path are called
// "qel-emulator/adapter-N" and get serial number N + 1 (N counts from 0).

#include "emulator/EmulatorSpeed.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AdapterOptions {
    std::string path;
    int model = 0;
    std::optional<uint32_t> serial;
    bool unplugged = false;
    std::optional<uint32_t> ram;
    // The device type the programmer starts with, by its device code.
    std::optional<uint16_t> type;
    // Socket (kCopySocket for the copy socket) and file: loaded at start, dumped at the end.
    std::vector<std::pair<int, std::string>> loads, dumps;
    std::vector<std::string> faults;
};

struct EmulatorOptions {
    std::string socketPath;
    // The emulated parallel port's socket, for the Pelicans.
    std::string parportPath;
    CEmulatorSpeed speed = CEmulatorSpeed::Instant();
    std::vector<AdapterOptions> adapters;
};

// Reads the arguments after the program name (the socket paths default to $QEL_USB_EMULATOR
// and $QEL_PARPORT_EMULATOR); false with the reason on err.
bool ParseEmulatorOptions(const std::vector<std::string>& args, EmulatorOptions& options,
                          std::ostream& err);
// The copy socket of a gang programmer, where a socket number is asked for.
constexpr int kCopySocket = -1;
// A socket as loads, dumps and faults name it: a number from 0 to 15, or "copy".
bool ParseSocketText(const std::string& text, int& socket);
// A number in decimal, or in hexadecimal after "0x", of at most limit.
bool ParseNumberText(const std::string& text, uint64_t limit, uint64_t& value);
// The model of a name (Vireo, Garnet, GarnetA to GarnetC, Halcyon10 to Halcyon90, Pelican) or
// of its number; 0 for none.
int ModelByName(const std::string& name);
// The LPT (1 to 3) of a Pelican's path "lpt1" to "lpt3"; 0 for another path.
int LptOfPath(const std::string& path);
// The LPTs the emulated parallel port serves, a bit each (bit 0 LPT1): those of the command
// line's Pelicans, LPT1 without any.
unsigned ParportPorts(const EmulatorOptions& options);
extern const char* const kEmulatorUsage;
