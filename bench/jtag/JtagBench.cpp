// JTAG clocks per second of the JAM player against the emulated chain: in process (the port
// object on the emulator's transport) and through the whole USB path (the usb library, the
// emulator socket and the adapter server). Each round scans the chain's 64 IDCODE bits twice,
// once reading TDO on every clock and once without reading: only the reads wait for answers.

#include "bench/link/UsbBenchLink.h"
#include "emulator/EmulatorTransport.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamPortHost.h"
#include "jtag/JamPortLink.h"

#include <benchmark/benchmark.h>

namespace {

const std::string kProgram = "BOOLEAN Z[64];\n"
                             "BOOLEAN ID[64];\n"
                             "INTEGER I;\n"
                             "FOR I = 1 TO 100;\n"
                             "DRSCAN 64, Z[0..63], CAPTURE ID[0..63];\n"
                             "DRSCAN 64, Z[0..63];\n"
                             "NEXT I;\n"
                             "EXIT 0;\n";

void Play(benchmark::State& state, CComPort& port, CHostProt& prot) {
    CJamPortLink link(port, prot);
    CJamPortHost host(link);
    CJamPlayer player(host);
    for (auto _ : state) {
        int32_t exit = -1;
        if (link.JamStart() != 0 ||
            player.JamExecute(kProgram.data(), static_cast<int32_t>(kProgram.size()), nullptr,
                              nullptr, 1, nullptr, &exit, nullptr) != 0 ||
            link.JamEnd() != 0 || exit != 0)
            state.SkipWithError("the run failed");
    }
    state.counters["clocks/s"] =
        benchmark::Counter(static_cast<double>(host.GetClockCount()), benchmark::Counter::kIsRate);
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(host.GetReadCount()), benchmark::Counter::kIsRate);
}

void BM_JtagInProcess(benchmark::State& state) {
    Shell().connectionMode = CONNECTION_ONLINE;
    CProgrammerEmulator emulator(MODEL_VIREO);
    CComPort port;
    port.AttachTransport(std::make_unique<CEmulatorTransport>(emulator, PORT_USB));
    CHostProt prot;
    prot.AttachPort(&port);
    Play(state, port, prot);
}

void BM_JtagUsb(benchmark::State& state) {
    UsbLink link(0x10000);
    Play(state, *link.port, link.prot);
}

} // namespace

BENCHMARK(BM_JtagInProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_JtagUsb)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
