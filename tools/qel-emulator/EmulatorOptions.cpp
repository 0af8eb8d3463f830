/*
 * Turns the command line into EmulatorOptions. One pass over the arguments fills the adapters,
 * starting a further one when an option repeats; a second pass adds the defaults and checks paths
 * against models, which needs each adapter complete. Later code counts on the result: at least one
 * adapter, each with a path, a model and a serial, and Pelicans only on LPT paths.
 */
#include "tools/qel-emulator/EmulatorOptions.h"

#include "link/ParportWire.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"

#include <cstdlib>
#include <ostream>
#include <strings.h>

const char* const kEmulatorUsage =
    "usage: qel-emulator [--socket PATH] [--parport PATH] [--speed instant|realistic|FACTOR]\n"
    "                    ADAPTER...\n"
    "       qel-emulator --help | --version\n"
    "  ADAPTER: [--adapter PATH] [--model NAME] [--serial N] [--unplugged] [--ram BYTES]\n"
    "           [--type CODE] [--load SOCKET:FILE]... [--dump SOCKET:FILE]... [--fault FAULT]...\n"
    "  The sockets default to $QEL_USB_EMULATOR and $QEL_PARPORT_EMULATOR; NAME is Vireo,\n"
    "  Garnet, GarnetA..C, Halcyon10..90 or Pelican (on lpt1..lpt3); SOCKET is a number\n"
    "  from 0 or copy; an option an adapter already has starts the next adapter.\n";

namespace {

// "SOCKET:FILE".
bool SocketFile(const std::string& text, std::pair<int, std::string>& out) {
    // The first colon separates, so a file name may hold more of them: "0:a:b.bin" is socket 0 and
    // file "a:b.bin". An empty file name is refused.
    const size_t colon = text.find(':');
    int socket = 0;
    if (colon == std::string::npos || colon + 1 >= text.size() ||
        !ParseSocketText(text.substr(0, colon), socket))
        return false;
    out = {socket, text.substr(colon + 1)};
    return true;
}

} // namespace

bool ParseSocketText(const std::string& text, int& socket) {
    uint64_t number = 0;
    if (text == "copy")
        socket = kCopySocket;
    else if (ParseNumberText(text, 15, number))
        socket = static_cast<int>(number);
    else
        return false;
    return true;
}

bool ParseNumberText(const std::string& text, uint64_t limit, uint64_t& value) {
    // strtoull would accept a minus sign and wrap the number round to a huge one.
    if (text.empty() || text[0] == '-')
        return false;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 0);
    // The whole text must be used up, so "12x" fails. A number too large for 64 bits comes back as
    // the highest value, which is above the limits used in this program. value is written even
    // when the result is false.
    return *end == 0 && value <= limit;
}

int ModelByName(const std::string& name) {
    for (const ProgrammerModelRow& row : ProgrammerModels()) {
        // Names must match exactly, including case; LptOfPath is looser and takes "LPT2" as well
        // as "lpt2".
        if (row.model != MODEL_NONE && (name == row.name || name == std::to_string(row.model)))
            return row.model;
    }
    return MODEL_NONE;
}

int LptOfPath(const std::string& path) {
    // The length is tested first, so path[3] exists and "lpt10" does not pass as LPT 1.
    if (path.size() != 4 || strncasecmp(path.c_str(), "lpt", 3) != 0 || path[3] < '1' ||
        path[3] > '3')
        return 0;
    return path[3] - '0';
}

unsigned ParportPorts(const EmulatorOptions& options) {
    unsigned ports = 0;
    for (const AdapterOptions& adapter : options.adapters)
        if (adapter.model == MODEL_PELICAN)
            ports |= 1u << (LptOfPath(adapter.path) - 1);
    return ports ? ports : 1u;
}

bool ParseEmulatorOptions(const std::vector<std::string>& args, EmulatorOptions& options,
                          std::ostream& err) {
    // The environment is read before the arguments, so --socket and --parport override it.
    if (const char* env = std::getenv("QEL_USB_EMULATOR"))
        options.socketPath = env;
    if (const char* env = std::getenv(kParportEmulatorVariable))
        options.parportPath = env;
    // One adapter exists from the start, so a command line without adapter options still gets one.
    options.adapters.assign(1, AdapterOptions());
    // The adapter the next option belongs to; a second option of its kind starts the next.
    auto current = [&](bool taken) -> AdapterOptions& {
        // In "--model Garnet --serial 5 --model Vireo" the second --model finds a model set and
        // adds an adapter; serial 5 stays with the first.
        if (taken)
            options.adapters.emplace_back();
        return options.adapters.back();
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Handled ahead of the others because it takes no value and may be the last argument.
        if (arg == "--unplugged") {
            current(options.adapters.back().unplugged).unplugged = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "qel-emulator: unknown option or missing value: " << arg << '\n';
            return false;
        }
        const std::string& value = args[++i];
        // Fetched anew for each option, and not to be used after current(), which can grow the
        // vector and move its elements.
        AdapterOptions& last = options.adapters.back();
        uint64_t number = 0;
        std::pair<int, std::string> socketFile;
        bool ok = true;
        if (arg == "--socket") {
            options.socketPath = value;
        } else if (arg == "--parport") {
            options.parportPath = value;
        } else if (arg == "--speed") {
            ok = CEmulatorSpeed::Parse(value, options.speed);
        } else if (arg == "--adapter") {
            current(!last.path.empty()).path = value;
        } else if (arg == "--model") {
            const int model = ModelByName(value);
            ok = model != MODEL_NONE;
            current(last.model != MODEL_NONE).model = model;
        } else if (arg == "--serial") {
            ok = ParseNumberText(value, 0xFFFFFFFF, number);
            current(last.serial.has_value()).serial = static_cast<uint32_t>(number);
        } else if (arg == "--ram") {
            ok = ParseNumberText(value, 0x10000000, number);
            current(last.ram.has_value()).ram = static_cast<uint32_t>(number);
        } else if (arg == "--type") {
            // Code 0 is refused, as the console shows it as "none".
            ok = ParseNumberText(value, 0xFFFF, number) && number != 0;
            current(last.type.has_value()).type = static_cast<uint16_t>(number);
        } else if (arg == "--load" || arg == "--dump") {
            // Loads, dumps and faults may repeat, so they go to the latest adapter and do not
            // start another.
            ok = SocketFile(value, socketFile);
            (arg == "--load" ? last.loads : last.dumps).push_back(socketFile);
        } else if (arg == "--fault") {
            last.faults.push_back(value);
        } else {
            err << "qel-emulator: unknown option " << arg << '\n';
            return false;
        }
        if (!ok) {
            err << "qel-emulator: bad value for " << arg << ": " << value << '\n';
            return false;
        }
    }
    bool usb = false, parallel = false;
    for (size_t n = 0; n < options.adapters.size(); ++n) {
        AdapterOptions& adapter = options.adapters[n];
        const bool pelican = adapter.model == MODEL_PELICAN;
        // n counts all adapters, also those with a path: the second one defaults to
        // "qel-emulator/adapter-1" and serial 2.
        if (adapter.path.empty())
            adapter.path = pelican ? "lpt1" : "qel-emulator/adapter-" + std::to_string(n);
        if (adapter.model == MODEL_NONE)
            adapter.model = MODEL_VIREO;
        if (!adapter.serial)
            adapter.serial = static_cast<uint32_t>(n + 1);
        // Both sides must agree: a Pelican needs an LPT path, and any other model must not have
        // one.
        if (pelican != (LptOfPath(adapter.path) != 0)) {
            err << "qel-emulator: " << adapter.path
                << (pelican ? ": a Pelican sits on lpt1, lpt2 or lpt3\n"
                            : ": lpt1 to lpt3 are for Pelicans\n");
            return false;
        }
        (pelican ? parallel : usb) = true;
    }
    // A socket path is demanded only for the kind of adapter in use, so Pelicans alone need no USB
    // socket.
    if (usb && options.socketPath.empty()) {
        err << "qel-emulator: no socket (--socket or QEL_USB_EMULATOR)\n";
        return false;
    }
    if (parallel && options.parportPath.empty()) {
        err << "qel-emulator: no parallel port socket (--parport or " << kParportEmulatorVariable
            << ")\n";
        return false;
    }
    return true;
}
