// Print Preview of an object window of 16, 64 and 256 MiB: the time until its first page shows,
// the time to turn to its last page, and the process's peak memory once it has shown both. The
// preview draws only the page it shows, so neither grows with the file.

#include "bench/view/ViewBenchSupport.h"
#include "buffer/ObjDoc.h"
#include "platform/Folders.h"
#include "ui/PrintPreviewWindow.h"
#include "view/ObjView.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A binary image of size MiB, written once for the run.
std::string ImageOf(uint64_t mib) {
    const std::string path = GetTempFolder() + "preview-" + std::to_string(mib) + ".bin";
    std::ofstream out(path, std::ios::binary);
    std::vector<char> chunk(1u << 20);
    for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = static_cast<char>(i * 7 + (i >> 8));
    for (uint64_t written = 0; written < mib; ++written)
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    return path;
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Dispatches events until the preview has drawn more pages than it had.
void WaitForPage(const CPrintPreviewWindow& preview, uint64_t drawn) {
    while (preview.PagesDrawn() <= drawn)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BM_PrintPreview(benchmark::State& state) {
    const uint64_t mib = static_cast<uint64_t>(state.range(0));
    const std::string path = ImageOf(mib);
    CObjDoc document;
    document.OpenFile(path.c_str());
    CObjView view(document);
    QPrinter printer(QPrinter::HighResolution);
    double firstMs = 0, lastMs = 0;
    uint64_t pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CPrintPreviewWindow preview(
            printer, nullptr, [&](QPrinter& target) { return view.PrintDocument(target) > 0; },
            [&](QPrinter& target) { return view.PageCount(target); }, [](QPrinter&) {});
        preview.show();
        WaitForPage(preview, 0);
        firstMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const uint64_t drawn = preview.PagesDrawn();
        preview.ShowPage(preview.PageCount());
        WaitForPage(preview, drawn);
        lastMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        pages = preview.PageCount();
        preview.close();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_page_ms"] = firstMs / runs;
    state.counters["last_page_ms"] = lastMs / runs;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["peak_MiB"] = PeakMiB();
}

} // namespace

BENCHMARK(BM_PrintPreview)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return ViewBench::RunOffscreen(argc, argv); }
