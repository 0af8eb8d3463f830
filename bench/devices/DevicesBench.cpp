// Lookup by code and the device-list scan over a database of the size a full catalogue
// reaches: both run while the user waits, the scan once per filter change.

#include "bench/devices/BenchDatabase.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr uint32_t kVireoBit = 0x20000;

// A database of n records, every tenth one for the Vireo.
CBenchDatabase VireoTenth(int n) {
    return CBenchDatabase(n, [](int i, DeviceRecord& r) {
        r.ModelSupport = i % 10 == 0 ? kVireoBit : 0x40;
        r.Manufacturer = static_cast<uint16_t>(1 + i % 76);
        r.SetName("27C" + std::to_string(i));
    });
}

constexpr int kRecords = 20000;

void BM_SelectByCodeOfTheLastRecord(benchmark::State& state) {
    CBenchDatabase database = VireoTenth(kRecords);
    Shell().model = MODEL_VIREO;
    Shell().family = FAMILY_VIREO;
    CDeviceTypeDlg dlg;
    dlg.SetModel(MODEL_VIREO);
    dlg.SetFamily(FAMILY_VIREO);
    for (auto _ : state)
        benchmark::DoNotOptimize(dlg.SelectByCode(kRecords, 0));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SelectByCodeOfTheLastRecord)->Unit(benchmark::kMillisecond);

void BM_ScanWithNameFilter(benchmark::State& state) {
    CBenchDatabase database = VireoTenth(kRecords);
    Shell().model = MODEL_VIREO;
    Shell().family = FAMILY_VIREO;
    CDeviceTypeDlg dlg;
    dlg.SetModel(MODEL_VIREO);
    dlg.SetFamily(FAMILY_VIREO);
    CDeviceTypeDlg::Filters filters;
    filters.name = "27C1";
    dlg.SetFilters(filters);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dlg.Scan());
        benchmark::DoNotOptimize(dlg.GetMatches().size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ScanWithNameFilter)->Unit(benchmark::kMillisecond);

} // namespace
