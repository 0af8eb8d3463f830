// A 27C512 programmed and then verified from a file, on a Vireo and on a GarnetB, through the
// program's whole USB path: the controller, the port object, the usb library (libqelusb.so,
// loaded as the program loads it), the emulator socket and the adapter server, with the
// programmer at its instant speed. The programmer takes no time, so what is measured is what
// the link and the program spend around its work. The times are wall-clock times; the counter
// "lines" is the command lines and transfer headers of one cycle.

#include "controllers/GarnetCtrl.h"
#include "link/ComPort.h"
#include "link/UsbLibraryLink.h"
#include "platform/ShellState.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/support/TestEnvironment.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatedAdapter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint16_t k27C512 = 0x1512;
constexpr uint32_t kSize = 0x10000;

// One programmer of the model behind an emulated adapter, its controller connected over USB
// with the 27C512 selected and a file of the device's size as the active window.
class Bench {
public:
    explicit Bench(int model) {
        const std::string socket = MakeTestFolder("bus") + "adapters.sock";
        setenv("QEL_USB_EMULATOR", socket.c_str(), 1);
        m_server = std::make_unique<CAdapterServer>(socket);
        adapter = std::make_shared<CEmulatedAdapter>(model);
        adapter->With([](CProgrammerEmulator& emulator) { emulator.SetDeviceSize(kSize); });
        if (!m_server->Start() || !m_server->Plug("bench/programmer", 1, adapter))
            throw std::runtime_error("no adapter server");
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> {
            return CUsbLibraryLink::Load(QEL_USB_LIBRARY_DIR);
        });
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_ONLINE;
        Shell().onLine = true;
        Shell().model = model;
        Shell().family = model == MODEL_VIREO ? FAMILY_VIREO : FAMILY_GARNET;
        m_port.LoadUsbDll();
        m_port.SetPortClass(PORT_USB);
        if (!m_port.GetUsbLink() || !m_port.GetUsbLink()->Open())
            throw std::runtime_error("the adapter does not open");
        SetMainComPort(&m_port);
        m_harness = std::make_unique<CVireoHarness>();
        if (model == MODEL_VIREO) {
            CVireoCtrl& vireo = *m_harness->ctrl;
            Connect([&] { return vireo.Connect() == CONNECTION_ONLINE; },
                    [&] { return vireo.SetDeviceTypeByCode(k27C512, 0); });
            program = [&vireo] { return vireo.ProgramDevice(); };
            verify = [&vireo] { return vireo.VerifyDevice(0); };
        } else {
            m_garnet = std::make_unique<CGarnetCtrl>();
            m_garnet->SetModel(model);
            CGarnetCtrl& garnet = *m_garnet;
            Connect([&] { return garnet.Connect() == CONNECTION_ONLINE; },
                    [&] { return garnet.SetDeviceTypeByCode(k27C512); });
            program = [&garnet] { return garnet.ProgramDevice(); };
            verify = [&garnet] { return garnet.VerifyDevice(0); };
        }
        std::vector<uint8_t> file(kSize);
        for (uint32_t i = 0; i < kSize; ++i)
            file[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
        if (!m_harness->OpenImage(file))
            throw std::runtime_error("no file");
    }
    ~Bench() {
        m_garnet.reset();
        m_harness.reset();
        SetMainComPort(nullptr);
        m_port.GoOffLine();
        SetUsbLinkLoader(nullptr);
        m_server->Stop();
        unsetenv("QEL_USB_EMULATOR");
        Shell() = CShellState{};
    }

    // Runs a command; true when its report passed.
    bool Passed(const std::function<int()>& command) {
        return CVireoHarness::Passed(m_harness->Run(command));
    }
    size_t Lines() {
        size_t lines = 0;
        adapter->With([&](CProgrammerEmulator& emulator) { lines = emulator.Lines().size(); });
        return lines;
    }

    std::shared_ptr<CEmulatedAdapter> adapter;
    std::function<int()> program, verify;

private:
    void Connect(const std::function<bool()>& connect, const std::function<int()>& select) {
        if (!connect() || select() != 1)
            throw std::runtime_error("the programmer does not take the 27C512");
    }

    std::unique_ptr<CAdapterServer> m_server;
    CComPort m_port;
    std::unique_ptr<CVireoHarness> m_harness;
    std::unique_ptr<CGarnetCtrl> m_garnet;
};

void BM_ProgramAndVerify27C512(benchmark::State& state, int model) {
    Bench bench(model);
    size_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.adapter->With([](CProgrammerEmulator& emulator) { emulator.Chip(0).Erase(); });
        const size_t before = bench.Lines();
        state.ResumeTiming();
        if (!bench.Passed(bench.program) || !bench.Passed(bench.verify)) {
            state.SkipWithError("the program or the verify did not pass");
            break;
        }
        lines = bench.Lines() - before;
    }
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK_CAPTURE(BM_ProgramAndVerify27C512, Vireo, int{MODEL_VIREO})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProgramAndVerify27C512, GarnetB, int{MODEL_GARNET_B})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// The controllers' settings, data files and temporary files live in a scratch folder of the
// run's own.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!EnterScratchFolder())
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LeaveScratchFolder();
    return 0;
}
