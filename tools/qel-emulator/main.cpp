// qel-emulator: programmers behind emulated USB adapters, served on a Unix socket for the usb
// library's emulator backend (QEL_USB_EMULATOR=<socket>), and Pelicans on an emulated parallel
// port, served on another for the port object (QEL_PARPORT_EMULATOR=<socket>). The command
// line sets up the adapters (EmulatorOptions.h); commands on standard input plug and unplug
// them, load and dump their devices and provoke faults (EmulatorConsole.h). The servers run
// until "quit", SIGINT or SIGTERM.

#include "platform/Folders.h"
#include "platform/InfoOptions.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatorConsole.h"
#include "tools/qel-emulator/EmulatorOptions.h"
#include "tools/qel-emulator/ParportServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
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
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AnswerInfoOption(args, "qel-emulator", kEmulatorUsage, std::cout))
        return 0;
    EmulatorOptions options;
    if (!ParseEmulatorOptions(args, options, std::cerr)) {
        std::cerr << kEmulatorUsage;
        return 2;
    }
    // A dump is written by the program's own document code, which reads the settings: the
    // emulator takes the folders of the Qel it serves, or, without them, private ones that go
    // with it, never the user's own.
    for (const char* folder : {"QEL_CONFIG_DIR", "QEL_STATE_DIR"})
        if (!std::getenv(folder))
            ::setenv(folder, (GetTempFolder() + folder).c_str(), 1);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CAdapterServer server(options.socketPath);
    std::unique_ptr<CParportServer> parport;
    if (!options.parportPath.empty())
        parport = std::make_unique<CParportServer>(options.parportPath, ParportPorts(options));
    for (const auto& [path, listening] :
         {std::pair{options.socketPath, !options.socketPath.empty() && server.Start()},
          std::pair{options.parportPath, parport && parport->Start()}}) {
        if (!path.empty() && !listening) {
            std::fprintf(stderr, "qel-emulator: cannot listen on %s: %s\n", path.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    CEmulatorConsole console(server, options, std::cout, parport.get());
    if (!console.Start()) {
        server.Stop();
        return 2;
    }
    for (const std::string& path : {options.socketPath, options.parportPath})
        if (!path.empty())
            std::cout << "listening on " << path << std::endl;
    std::thread reader([&] { Console(console); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    console.Finish();
    if (g_quit.load()) {
        reader.join();
        server.Stop();
        return 0;
    }
    // Stopped by a signal while the console may still wait for input: leave it waiting. The
    // private folder goes first, as the exit that runs no exit handlers would leave it.
    server.Stop();
    DropTempFolder();
    std::cout.flush();
    _exit(0);
}
