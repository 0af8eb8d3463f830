// The object view painting a page of its window: at 1000 random addresses of a 256 MiB binary
// file and of a new buffer spanning the whole 32-bit space, and scrolling through the file
// by the scroll bar's thumb and by lines. The view reads only the bytes it shows, so each paint
// costs at most a page load; the counters give the page loads per paint and the process's peak
// memory.

#include "bench/view/ViewBenchSupport.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/Folders.h"
#include "view/ObjView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using ViewBench::BigFile;
using ViewBench::kFileSize;
constexpr int kRandomPaints = 1000;

// A view of a document at the size a new object window has, painting into an image.
struct Window {
    explicit Window(std::unique_ptr<CObjDoc> doc) : document(std::move(doc)) {
        view = std::make_unique<CObjView>(*document);
        view->resize(560, 300);
        view->Redraw();
        image = QImage(view->viewport()->size(), QImage::Format_RGB32);
    }
    ~Window() { view.reset(); }
    void Paint() { view->viewport()->render(&image); }
    uint64_t PageLoads() const { return document->GetObjFile().GetReader()->GetPageLoadCount(); }
    std::unique_ptr<CObjDoc> document;
    std::unique_ptr<CObjView> view;
    QImage image;
};

std::unique_ptr<CObjDoc> OpenBigFile() {
    auto doc = std::make_unique<CObjDoc>();
    doc->OpenFile(BigFile().c_str());
    return doc;
}

std::unique_ptr<CObjDoc> WholeSpaceBuffer() {
    auto doc = std::make_unique<CObjDoc>();
    doc->GetObjFile().Open(FORMAT_BINARY, nullptr);
    doc->GetObjFile().GetReader()->SetReadState(READ_NO_SOURCE);
    doc->GetObjFile().SetRange(0, 0xFFFFFFFF);
    return doc;
}

std::vector<uint32_t> RandomAddresses(uint64_t span) {
    std::mt19937_64 random(2024);
    std::uniform_int_distribution<uint64_t> pick(0, span - 1);
    std::vector<uint32_t> addresses(kRandomPaints);
    for (uint32_t& a : addresses)
        a = static_cast<uint32_t>(pick(random));
    return addresses;
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Report(benchmark::State& state, const Window& window, uint64_t loadsBefore) {
    state.counters["page_loads_per_paint"] = benchmark::Counter(
        static_cast<double>(window.PageLoads() - loadsBefore), benchmark::Counter::kAvgIterations);
    state.counters["peak_MiB"] = PeakMiB();
}

// Each paint at a new address: the caret goes there and the view scrolls to it.
void PaintAtRandomAddresses(benchmark::State& state, Window& window, uint64_t span) {
    const std::vector<uint32_t> addresses = RandomAddresses(span);
    const uint64_t loads = window.PageLoads();
    size_t i = 0;
    for (auto _ : state) {
        window.view->Model().SetCaret({addresses[i++ % addresses.size()], 0, 0});
        window.view->Model().ScrollToCaret();
        window.Paint();
    }
    Report(state, window, loads);
}

void BM_PaintRandomPagesOf256MiBFile(benchmark::State& state) {
    Window window(OpenBigFile());
    PaintAtRandomAddresses(state, window, kFileSize);
}

void BM_PaintRandomPagesOfWholeSpaceBuffer(benchmark::State& state) {
    Window window(WholeSpaceBuffer());
    PaintAtRandomAddresses(state, window, uint64_t{1} << 32);
}

// The thumb dragged from the top of the file to its end, a paint at each of its positions.
void BM_ThumbTrackThrough256MiBFile(benchmark::State& state) {
    Window window(OpenBigFile());
    const uint64_t loads = window.PageLoads();
    int position = 0;
    for (auto _ : state) {
        window.view->Model().Scroll(ViewScroll::Request::ThumbTrack, position);
        position = (position + 1) % (ViewScroll::kScale + 1);
        window.Paint();
    }
    Report(state, window, loads);
}

// Line by line, as the arrow of the scroll bar or the wheel scroll.
void BM_LineScrollIn256MiBFile(benchmark::State& state) {
    Window window(OpenBigFile());
    window.view->Model().Scroll(ViewScroll::Request::ThumbTrack, 128);
    const uint64_t loads = window.PageLoads();
    for (auto _ : state) {
        window.view->Model().Scroll(ViewScroll::Request::LineDown);
        window.Paint();
    }
    Report(state, window, loads);
}

} // namespace

BENCHMARK(BM_PaintRandomPagesOf256MiBFile)
    ->Iterations(kRandomPaints)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintRandomPagesOfWholeSpaceBuffer)
    ->Iterations(kRandomPaints)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbTrackThrough256MiBFile)->Iterations(257)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineScrollIn256MiBFile)->Iterations(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return ViewBench::RunOffscreen(argc, argv); }
