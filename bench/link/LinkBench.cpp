// Throughput of 1 MiB block transfers through the port object to the in-process emulated
// programmer, and the protocol's own bytes per 256-byte block.

#include "bench/link/TransferCounters.h"
#include "controllers/HeadlessReport.h"
#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSize = 1 << 20;

// The member order matters. Members are destroyed in reverse, so the protocol object goes before
// the port it points to, and the port before the emulator that its transport was built on.
struct Link {
    explicit Link(int portClass) : emulator(MODEL_VIREO) {
        Shell().connectionMode = CONNECTION_ONLINE;
        emulator.SetDeviceSize(kSize);
        auto t = std::make_unique<CEmulatorTransport>(emulator, portClass);
        // The plain pointer is taken before the move empties t. It is used later to read the byte
        // counters, so the port has to keep this transport attached.
        transport = t.get();
        port.AttachTransport(std::move(t));
        prot.AttachPort(&port);
        prot.SetTransferKind(0);
        data.resize(kSize);
        // The shifted term makes neighbouring 256-byte blocks differ: byte 0 is 0, while byte 256
        // is 7936 + 1, which is cut to 1. A block put in its neighbour's place therefore shows in
        // a comparison. The pattern repeats every 64 KiB.
        for (uint32_t i = 0; i < kSize; ++i)
            data[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    }
    // Called right before the timed loop, so that bytes sent during setup do not count as protocol
    // overhead.
    void Reset() { transport->bytesToProgrammer = transport->bytesFromProgrammer = 0; }

    CProgrammerEmulator emulator;
    CEmulatorTransport* transport = nullptr;
    CComPort port;
    CHostProt prot;
    std::vector<uint8_t> data;
};

void BM_Download(benchmark::State& state) {
    Link link(static_cast<int>(state.range(0)));
    link.Reset();
    for (auto _ : state) {
        int result = -1;
        CHeadlessReport report;
        // The three calls share one result, which is checked once after the transfer has been
        // ended.
        link.prot.StartDownload(0, kSize, result, false);
        link.prot.SendData(link.data.data(), kSize, &report, result, false);
        link.prot.EndDownload(result, false);
        if (result != XFER_OK)
            state.SkipWithError("download refused");
    }
    // Both directions are added up; ReportTransfers subtracts the data itself, and what remains is
    // the protocol's share.
    ReportTransfers(state, link.transport->bytesToProgrammer + link.transport->bytesFromProgrammer,
                    kSize);
}

void BM_Upload(benchmark::State& state) {
    Link link(static_cast<int>(state.range(0)));
    // The chip is filled directly in the emulator, so the upload has known contents to read
    // without a download first.
    link.emulator.Chip(0).Fill(0, link.data);
    std::vector<uint8_t> back(kSize);
    link.Reset();
    for (auto _ : state) {
        int result = -1;
        CHeadlessReport report;
        link.prot.InitTransfer(kSize);
        if (!link.prot.Upload(0, kSize, back.data(), &report, result, false, false) ||
            result != XFER_OK)
            state.SkipWithError("upload failed");
    }
    // Compared once after the loop to keep it out of the timing. Each round writes into the same
    // buffer, so this checks what the last one left.
    if (back != link.data)
        state.SkipWithError("upload differs");
    ReportTransfers(state, link.transport->bytesToProgrammer + link.transport->bytesFromProgrammer,
                    kSize);
}

} // namespace

// The argument reaches the transport as its port class, so each direction is measured once as USB
// and once as parallel.
BENCHMARK(BM_Download)->Arg(PORT_USB)->Arg(PORT_PARALLEL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload)->Arg(PORT_USB)->Arg(PORT_PARALLEL)->Unit(benchmark::kMillisecond);
