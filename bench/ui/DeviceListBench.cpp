// The device list of the selection window over a database of the size a full catalogue
// reaches: a scan that lists every record into the list and its view (with the window's
// event dispatch between records), and a sort of the whole list by a column.

#include "app/QtUiServices.h"
#include "bench/devices/BenchDatabase.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/ui/DeviceListModel.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <cstdlib>
#include <string>

namespace {

constexpr int kRecords = 20000;

// Every record for the model, names out of order so that the sort has work to do.
CBenchDatabase AllForModel(uint32_t modelBit) {
    return CBenchDatabase(kRecords, [modelBit](int i, DeviceRecord& r) {
        r.ModelSupport = modelBit;
        const int manufacturer = 1 + i % 76;
        r.Manufacturer = static_cast<uint16_t>(manufacturer == 42 ? 1 : manufacturer);
        r.Package = static_cast<uint8_t>(i % 2 ? 17 : 33);
        r.SetName("27C" + std::to_string((i * 7919) % kRecords));
    });
}

// What the window does while a scan runs: the list takes the new rows every 100 ms.
class CBenchView : public IDeviceScanView {
public:
    explicit CBenchView(CDeviceListModel& list) : m_list(list) {}
    void OnScanStart() override {
        m_list.Clear();
        m_since.start();
    }
    void OnMatchAdded(size_t) override {
        if (m_since.elapsed() >= 100) {
            m_list.TakeNewMatches();
            m_since.restart();
        }
    }
    void OnScanEnd() override { m_list.TakeNewMatches(); }

private:
    CDeviceListModel& m_list;
    QElapsedTimer m_since;
};

struct Fixture {
    Fixture() {
        Shell().model = MODEL_VIREO;
        Shell().family = FAMILY_VIREO;
        dlg.SetModel(MODEL_VIREO);
        dlg.SetFamily(FAMILY_VIREO);
        view.setModel(&list);
        view.resize(480, 300);
        view.show();
    }
    CDeviceTypeDlg dlg;
    CDeviceListModel list{dlg};
    QTreeView view;
};

void BM_ScanListingEveryRecord(benchmark::State& state) {
    CDeviceTypeDlg probe;
    probe.SetModel(MODEL_VIREO);
    CBenchDatabase database = AllForModel(probe.GetModelMask());
    Fixture f;
    CBenchView scanView(f.list);
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.dlg.Scan(&scanView));
        benchmark::DoNotOptimize(f.list.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ScanListingEveryRecord)->Unit(benchmark::kMillisecond);

void BM_SortWholeListByName(benchmark::State& state) {
    CDeviceTypeDlg probe;
    probe.SetModel(MODEL_VIREO);
    CBenchDatabase database = AllForModel(probe.GetModelMask());
    Fixture f;
    CBenchView scanView(f.list);
    f.dlg.Scan(&scanView);
    int column = 0;
    for (auto _ : state) {
        // Alternate the columns, so that every sort starts from another order.
        f.list.SortBy(column);
        column = column == 0 ? CDeviceListModel::COLUMN_PACKAGE : 0;
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SortWholeListByName)->Unit(benchmark::kMillisecond);

} // namespace

// Without a display, in folders of the run's own.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!EnterScratchFolder())
        return 2;
    {
        QApplication application(argc, argv);
        CQtUiServices services;
        SetUiServices(&services);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        SetUiServices(nullptr);
    }
    LeaveScratchFolder();
    return 0;
}
