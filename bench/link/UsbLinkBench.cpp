// Throughput of 1 MiB block transfers through the whole USB path: the port object, the usb
// library (libqelusb.so, loaded as the program loads it), the emulator socket and the adapter
// server with the emulated programmer behind it. The protocol's own bytes per 256-byte block
// count the escape bytes of the library's stream as they cross the socket. The work runs on
// the library's and the server's threads: the times are wall-clock times.

#include "bench/link/TransferCounters.h"
#include "controllers/HeadlessReport.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "link/UsbLibraryLink.h"
#include "platform/ShellState.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatedAdapter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSize = 1 << 20;
constexpr const char* kAdapterPath = "bench/adapter";

struct UsbLink {
    UsbLink() {
        char folder[] = "/tmp/qel-bench-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("no scratch folder");
        m_folder = folder;
        const std::string socket = m_folder + "/bus.sock";
        setenv("QEL_USB_EMULATOR", socket.c_str(), 1);
        server = std::make_unique<CAdapterServer>(socket);
        adapter = std::make_shared<CEmulatedAdapter>(MODEL_VIREO);
        adapter->With([](CProgrammerEmulator& emulator) { emulator.SetDeviceSize(kSize); });
        if (!server->Start() || !server->Plug(kAdapterPath, 1, adapter))
            throw std::runtime_error("no adapter server");
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> {
            return CUsbLibraryLink::Load(QEL_USB_LIBRARY_DIR);
        });
        Shell().connectionMode = CONNECTION_ONLINE;
        port = std::make_unique<CComPort>();
        port->LoadUsbDll();
        port->SetPortClass(PORT_USB);
        if (!port->GetUsbLink() || !port->GetUsbLink()->Open())
            throw std::runtime_error("the adapter does not open");
        prot.AttachPort(port.get());
        prot.SetTransferKind(0);
        data.resize(kSize);
        for (uint32_t i = 0; i < kSize; ++i)
            data[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    }
    ~UsbLink() {
        prot.AttachPort(nullptr);
        port.reset();
        SetUsbLinkLoader(nullptr);
        server->Stop();
        unsetenv("QEL_USB_EMULATOR");
        std::system(("rm -rf " + m_folder).c_str());
    }
    uint64_t WireBytes() {
        const CEmulatedAdapter::Traffic traffic = adapter->GetTraffic();
        return traffic.fromHost + traffic.toHost;
    }

    std::unique_ptr<CAdapterServer> server;
    std::shared_ptr<CEmulatedAdapter> adapter;
    std::unique_ptr<CComPort> port;
    CHostProt prot;
    std::vector<uint8_t> data;

private:
    std::string m_folder;
};

void BM_UsbDownload(benchmark::State& state) {
    UsbLink link;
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
    UsbLink link;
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
BENCHMARK_MAIN();
