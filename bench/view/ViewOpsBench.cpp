// The view's operations over a whole 256 MiB buffer: a search that finds nothing, a comparison
// of two such buffers and the checksums of a block covering it, each beside the same walk made
// a byte at a time through CObjFile::GetByte (a page check per byte), as a baseline. The
// counters give the bytes per second and the page loads of a run.

#include "app/RprtDoc.h"
#include "bench/view/ViewBenchSupport.h"
#include "buffer/FileCompare.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "view/FindDlg.h"
#include "view/ObjViewModel.h"
#include "view/ViewEdits.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using ViewBench::BigFile;
using ViewBench::kFileSize;

std::unique_ptr<CObjDoc> OpenBigFile() {
    auto doc = std::make_unique<CObjDoc>();
    doc->OpenFile(BigFile().c_str());
    return doc;
}

uint64_t Loads(const std::vector<CObjDoc*>& docs) {
    uint64_t loads = 0;
    for (CObjDoc* doc : docs)
        loads += doc->GetObjFile().GetReader()->GetPageLoadCount();
    return loads;
}

// Bytes per second, and the page loads of a run.
void Count(benchmark::State& state, const std::vector<CObjDoc*>& docs, uint64_t loadsBefore) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
    state.counters["page_loads"] = benchmark::Counter(
        static_cast<double>(Loads(docs) - loadsBefore), benchmark::Counter::kAvgIterations);
}

// Two equal bytes, which never follow each other in the file.
CFindDlg AbsentPattern() {
    CFindDlg find;
    find.SetElementBits(8);
    find.SetPatternLength(2);
    return find;
}

void BM_FindNothingIn256MiB(benchmark::State& state) {
    auto doc = OpenBigFile();
    CObjViewModel model(*doc);
    CViewEdits edits(model);
    const CFindDlg find = AbsentPattern();
    const uint64_t loads = Loads({doc.get()});
    for (auto _ : state) {
        model.SetCaret({0, 0, 0});
        benchmark::DoNotOptimize(edits.Search(find, true));
    }
    Count(state, {doc.get()}, loads);
}

// The search as a page check per byte: each start compared byte by byte through GetByte.
void BM_FindNothingIn256MiBByteByByte(benchmark::State& state) {
    auto doc = OpenBigFile();
    CObjFile& buffer = doc->GetObjFile();
    doc->GetObjFile().GetReader()->GetAddressRange(nullptr, nullptr);
    const std::vector<uint8_t> pattern = AbsentPattern().PatternBytes();
    const uint64_t loads = Loads({doc.get()});
    for (auto _ : state) {
        const uint64_t high = buffer.GetHighAddress();
        bool found = false;
        for (uint64_t s = 0; !found && s + pattern.size() <= high + 1; ++s) {
            size_t k = 0;
            while (k < pattern.size() && buffer.GetByte(static_cast<uint32_t>(s + k)) == pattern[k])
                ++k;
            found = k == pattern.size();
        }
        benchmark::DoNotOptimize(found);
    }
    Count(state, {doc.get()}, loads);
}

void BM_Compare256MiBFiles(benchmark::State& state) {
    auto first = OpenBigFile();
    auto second = OpenBigFile();
    const uint64_t loads = Loads({first.get(), second.get()});
    for (auto _ : state) {
        CRprtDoc report;
        FileCompare::CompareFiles(
            *first, *second, [&report]() -> IReportDocument* { return &report; }, false);
        benchmark::DoNotOptimize(report.GetLineCount());
    }
    Count(state, {first.get(), second.get()}, loads);
}

// The comparison as a page check per byte of each buffer.
void BM_Compare256MiBFilesByteByByte(benchmark::State& state) {
    auto first = OpenBigFile();
    auto second = OpenBigFile();
    first->GetObjFile().GetReader()->GetAddressRange(nullptr, nullptr);
    second->GetObjFile().GetReader()->GetAddressRange(nullptr, nullptr);
    const uint64_t loads = Loads({first.get(), second.get()});
    for (auto _ : state) {
        uint64_t differences = 0;
        for (uint64_t a = 0; a < kFileSize; ++a)
            differences += first->GetObjFile().GetByte(static_cast<uint32_t>(a)) !=
                           second->GetObjFile().GetByte(static_cast<uint32_t>(a));
        benchmark::DoNotOptimize(differences);
    }
    Count(state, {first.get(), second.get()}, loads);
}

void BM_ChecksumOf256MiBBlock(benchmark::State& state) {
    auto doc = OpenBigFile();
    CObjViewModel model(*doc);
    model.SelectAll();
    CViewEdits edits(model);
    const uint64_t loads = Loads({doc.get()});
    for (auto _ : state)
        benchmark::DoNotOptimize(edits.ChecksumText());
    Count(state, {doc.get()}, loads);
}

} // namespace

BENCHMARK(BM_FindNothingIn256MiB)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothingIn256MiBByteByByte)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare256MiBFiles)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compare256MiBFilesByteByByte)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksumOf256MiBBlock)->Iterations(3)->Unit(benchmark::kMillisecond);

// The not-found message of each search goes to standard error.
int main(int argc, char** argv) { return ViewBench::RunOffscreen(argc, argv); }
