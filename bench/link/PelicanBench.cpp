// The Pelican's serial EEPROM bus on the program's real clock: a whole 24C16 read byte by byte
// (a random read each) through the port object, the ppdev driver layer and the emulated
// Pelican's registers, with the bus's clock levels held as a 24Cxx needs them: in process, and
// through the socket of the parallel port that qel-emulator serves (one exchange a register
// access), as make run drives it.

#include "controllers/HeadlessReport.h"
#include "controllers/PelicanBus.h"
#include "emulator/PelicanParport.h"
#include "emulator/SerialEeprom.h"
#include "link/ComPort.h"
#include "link/PpdevDriver.h"
#include "link/RemoteParport.h"
#include "platform/ShellState.h"
#include "tools/qel-emulator/EmulatedPelican.h"
#include "tools/qel-emulator/ParportServer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSize = 2048;

void BM_PelicanRead24C16(benchmark::State& state, bool served) {
    Shell().connectionMode = CONNECTION_ONLINE;
    // A device folder that shows one parallel port, and the served port's socket.
    char folder[] = "/tmp/qel-pelican-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string devices = std::string(folder) + "/";
    std::ofstream(devices + "parport0").flush();
    auto pelican = std::make_shared<CEmulatedPelican>(kSize);
    CParportServer server(devices + "lpt.sock");
    if (served && (!server.Start() || !server.Plug(1, pelican))) {
        state.SkipWithError("no parallel port server");
        return;
    }
    std::vector<uint8_t> memory(kSize);
    for (uint32_t i = 0; i < kSize; ++i)
        memory[i] = static_cast<uint8_t>(i * 7);
    CComPort port;
    port.SetDriverFactory([&]() -> std::unique_ptr<IPortDriver> {
        if (served)
            return std::make_unique<CPpdevDriver>(
                std::make_unique<CRemoteParport>(server.SocketPath()));
        std::unique_ptr<IParportRegisters> registers;
        pelican->With([&](CPelicanParport&, CSerialEeprom& device) {
            registers = std::make_unique<CPelicanParport>(&device);
        });
        return std::make_unique<CPpdevDriver>(std::move(registers), devices);
    });
    pelican->With([&](CPelicanParport&, CSerialEeprom& device) { device.Memory() = memory; });
    port.LoadDrivers();
    port.SetLptIndex(0);
    uint32_t probe = 0;
    if (!port.FindProgrammer(probe)) {
        state.SkipWithError("no Pelican found");
        return;
    }
    CPelicanBus bus;
    bus.AttachPort(&port);
    bus.ResetStatus();
    bus.PowerUp();
    std::vector<uint8_t> back(kSize);
    for (auto _ : state) {
        CHeadlessReport report;
        bus.InitTransfer(kSize);
        bus.ReadBlock(0, kSize, back.data(), &report);
    }
    bus.PowerDown();
    port.ReleaseIfClaimed();
    server.Stop();
    std::filesystem::remove_all(folder);
    int violations = 0;
    pelican->With(
        [&](CPelicanParport&, CSerialEeprom& device) { violations = device.timingViolations; });
    if (back != memory || violations)
        state.SkipWithError("the read differs, or the bus was too fast for the device");
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(kSize) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(BM_PelicanRead24C16, InProcess, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PelicanRead24C16, Served, true)->Unit(benchmark::kMillisecond)->Iterations(3);
