// qel-emulator: programmers behind emulated USB adapters, served on a Unix socket for the usb
// library's emulator backend (QEL_USB_EMULATOR=<socket>). Adapters are plugged and unplugged
// by commands on standard input:
//   plug [path] [serial]   unplug [path]   list   quit
// The server runs until "quit", SIGINT or SIGTERM.

#include "platform/ShellState.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatedAdapter.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

struct Options {
    std::string socketPath;
    int model = MODEL_VIREO;
    std::string adapter = "qel-emulator/adapter-0";
    uint32_t serial = 1;
    bool plugged = true;
};

int ModelByName(const std::string& name) {
    for (int model = MODEL_VIREO; model < MODEL_PELICAN; ++model) {
        if (name == GetModelName(model) || name == std::to_string(model))
            return model;
    }
    return MODEL_NONE;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: qel-emulator [--socket PATH] [--model NAME] [--adapter PATH] "
                 "[--serial N] [--unplugged]\n"
                 "  PATH defaults to $QEL_USB_EMULATOR; NAME is Vireo, Garnet, GarnetA..C or "
                 "Halcyon10..90.\n");
}

bool Parse(int argc, char** argv, Options& options) {
    if (const char* env = std::getenv("QEL_USB_EMULATOR"))
        options.socketPath = env;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--socket" && hasValue) {
            options.socketPath = argv[++i];
        } else if (arg == "--model" && hasValue) {
            options.model = ModelByName(argv[++i]);
            if (options.model == MODEL_NONE)
                return false;
        } else if (arg == "--adapter" && hasValue) {
            options.adapter = argv[++i];
        } else if (arg == "--serial" && hasValue) {
            options.serial = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (arg == "--unplugged") {
            options.plugged = false;
        } else {
            return false;
        }
    }
    return !options.socketPath.empty();
}

// Set by the console when "quit" ended it.
std::atomic<bool> g_quit{false};

// Reads the commands; a fresh emulator stands behind every plugged adapter.
void Console(CAdapterServer& server, const Options& options) {
    std::map<std::string, uint32_t> plugged;
    if (options.plugged && server.Plug(options.adapter, options.serial,
                                       std::make_shared<CEmulatedAdapter>(options.model)))
        plugged[options.adapter] = options.serial;
    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, path;
        uint32_t serial = options.serial;
        words >> command >> path >> serial;
        if (path.empty())
            path = options.adapter;
        if (command == "plug") {
            bool ok = server.Plug(path, serial, std::make_shared<CEmulatedAdapter>(options.model));
            if (ok)
                plugged[path] = serial;
            std::printf("%s %s\n", ok ? "plugged" : "already plugged:", path.c_str());
        } else if (command == "unplug") {
            bool ok = server.Unplug(path);
            if (ok)
                plugged.erase(path);
            std::printf("%s %s\n", ok ? "unplugged" : "not plugged:", path.c_str());
        } else if (command == "list") {
            for (const auto& [name, number] : plugged)
                std::printf("%s serial %u\n", name.c_str(), number);
        } else if (command == "quit") {
            quit = true;
        } else if (!command.empty()) {
            std::printf("commands: plug [path] [serial], unplug [path], list, quit\n");
        }
        std::fflush(stdout);
    }
    // Without a console (end of input) the server runs on until a signal.
    if (quit) {
        g_quit.store(true);
        kill(getpid(), SIGTERM);
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CAdapterServer server(options.socketPath);
    if (!server.Start()) {
        std::fprintf(stderr, "qel-emulator: cannot listen on %s: %s\n", options.socketPath.c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::printf("listening on %s\n", options.socketPath.c_str());
    std::fflush(stdout);
    std::thread console([&] { Console(server, options); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    if (g_quit.load()) {
        console.join();
        server.Stop();
        return 0;
    }
    // Stopped by a signal while the console may still wait for input: leave it waiting.
    server.Stop();
    std::fflush(stdout);
    _exit(0);
}
