// The Pelican's serial EEPROM bus on the program's real clock: a whole 24C16 read byte by byte
// (a random read each) through the port object, the ppdev driver layer and the emulated
// Pelican's registers, with the bus's clock levels held as a 24Cxx needs them.

#include "controllers/HeadlessReport.h"
#include "controllers/PelicanBus.h"
#include "emulator/PelicanParport.h"
#include "emulator/SerialEeprom.h"
#include "link/ComPort.h"
#include "link/PpdevDriver.h"
#include "platform/ShellState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSize = 2048;

void BM_PelicanRead24C16(benchmark::State& state) {
    Shell().connectionMode = CONNECTION_ONLINE;
    // A device folder that shows one parallel port.
    char folder[] = "/tmp/qel-pelican-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string devices = std::string(folder) + "/";
    std::ofstream(devices + "parport0").flush();
    CSerialEeprom eeprom(kSize);
    for (uint32_t i = 0; i < kSize; ++i)
        eeprom.Memory()[i] = static_cast<uint8_t>(i * 7);
    CComPort port;
    port.SetDriverFactory([&] {
        return std::make_unique<CPpdevDriver>(std::make_unique<CPelicanParport>(&eeprom), devices);
    });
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
    std::filesystem::remove_all(folder);
    if (back != eeprom.Memory() || eeprom.timingViolations)
        state.SkipWithError("the read differs, or the bus was too fast for the device");
    state.counters["bytes/s"] = benchmark::Counter(static_cast<double>(kSize) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PelicanRead24C16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
