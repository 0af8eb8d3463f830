// Lookup by code and the device-list scan over a database of the size a full catalogue
// reaches: both run while the user waits, the scan once per filter change.

#include "devices/DeviceRecord.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kVireoBit = 0x20000;

// Writes a database of n records (every tenth one for the Vireo) into a private folder.
class CBenchDatabase {
public:
    explicit CBenchDatabase(int n) {
        char pattern[] = "/tmp/qeldevbench-XXXXXX";
        m_folder = mkdtemp(pattern);
        setenv("QEL_DATA_DIR", m_folder.c_str(), 1);
        std::ofstream out(m_folder + "/QED.BIN", std::ios::binary);
        uint8_t bytes[DeviceRecord::kSize];
        EncodeDatabaseHeader(bytes);
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        for (int i = 1; i <= n; ++i) {
            DeviceRecord r;
            r.DeviceCode = static_cast<uint16_t>(i);
            r.ModelSupport = i % 10 == 0 ? kVireoBit : 0x40;
            r.Manufacturer = static_cast<uint16_t>(1 + i % 76);
            r.Category = 145;
            r.Package = 17;
            r.Size = 0x8000;
            r.SetName("27C" + std::to_string(i));
            r.Encode(bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
    ~CBenchDatabase() { std::filesystem::remove_all(m_folder); }

private:
    std::string m_folder;
};

constexpr int kRecords = 20000;

void BM_SelectByCodeOfTheLastRecord(benchmark::State& state) {
    CBenchDatabase database(kRecords);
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
    CBenchDatabase database(kRecords);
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

BENCHMARK_MAIN();
