// Throughput of 1 MiB block transfers through the whole USB path: the port object, the usb
// library (libqelusb.so, loaded as the program loads it), the emulator socket and the adapter
// server with the emulated programmer behind it. The protocol's own bytes per 256-byte block
// count the escape bytes of the library's stream as they cross the socket. The work runs on
// the library's and the server's threads: the times are wall-clock times.

#include "bench/link/TransferCounters.h"
#include "bench/link/UsbBenchLink.h"
#include "controllers/HeadlessReport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSize = 1 << 20;

void BM_UsbDownload(benchmark::State& state) {
    UsbLink link(kSize);
    const uint64_t before = link.WireBytes();
    for (auto _ : state) {
        int result = -1;
        CHeadlessReport report;
        link.prot.StartDownload(0, kSize, result, false);
        link.prot.SendData(link.data.data(), kSize, &report, result, false);
        link.prot.EndDownload(result, false);
        if (result != XFER_OK)
            state.SkipWithError("download refused");
        link.adapter->With([](CProgrammerEmulator& emulator) { emulator.Chip(0).Erase(); });
    }
    ReportTransfers(state, link.WireBytes() - before, kSize);
}

void BM_UsbUpload(benchmark::State& state) {
    UsbLink link(kSize);
    link.adapter->With([&](CProgrammerEmulator& emulator) { emulator.Chip(0).Fill(0, link.data); });
    std::vector<uint8_t> back(kSize);
    const uint64_t before = link.WireBytes();
    for (auto _ : state) {
        int result = -1;
        CHeadlessReport report;
        link.prot.InitTransfer(kSize);
        if (!link.prot.Upload(0, kSize, back.data(), &report, result, false, false) ||
            result != XFER_OK)
            state.SkipWithError("upload failed");
    }
    if (back != link.data)
        state.SkipWithError("upload differs");
    ReportTransfers(state, link.WireBytes() - before, kSize);
}

} // namespace

BENCHMARK(BM_UsbDownload)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_UsbUpload)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
