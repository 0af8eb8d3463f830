// qel-emulator: programmers behind emulated USB adapters, served on a Unix socket for the usb
// library's emulator backend (QEL_USB_EMULATOR=<socket>). The command line sets up the
// adapters (EmulatorOptions.h); commands on standard input plug and unplug them, load and
// dump their devices and provoke faults (EmulatorConsole.h). The server runs until "quit",
// SIGINT or SIGTERM.

#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatorConsole.h"
#include "tools/qel-emulator/EmulatorOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Set by the console when "quit" ended it.
std::atomic<bool> g_quit{false};

void Console(CEmulatorConsole& console) {
    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line))
        quit = !console.Command(line);
    // Without a console (end of input) the server runs on until a signal.
    if (quit) {
        g_quit.store(true);
        kill(getpid(), SIGTERM);
    }
}

} // namespace

int main(int argc, char** argv) {
    EmulatorOptions options;
    if (!ParseEmulatorOptions(std::vector<std::string>(argv + 1, argv + argc), options,
                              std::cerr)) {
        std::cerr << kEmulatorUsage;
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
    CEmulatorConsole console(server, options, std::cout);
    if (!console.Start()) {
        server.Stop();
        return 2;
    }
    std::cout << "listening on " << options.socketPath << std::endl;
    std::thread reader([&] { Console(console); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    console.Finish();
    if (g_quit.load()) {
        reader.join();
        server.Stop();
        return 0;
    }
    // Stopped by a signal while the console may still wait for input: leave it waiting.
    server.Stop();
    std::cout.flush();
    _exit(0);
}
