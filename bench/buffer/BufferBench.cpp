// Byte access through the object buffer's paged window over a 64 MiB address span:
// sequential and random GetByte / SetByte, with the page loads and swap files it costs.

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// 67,108,864 addresses, and also the iteration count of the sequential benchmarks, so that each of
// them goes over the span exactly once.
constexpr uint32_t kSpan = 64u << 20;
// 65,536 addresses are drawn ahead of the timed loop, which keeps the generator's cost out of the
// result; a longer run goes through them again.
constexpr size_t kRandomAddresses = 1u << 16;

// A new binary buffer (no source file), as a device read or File New makes it.
struct Buffer {
    Buffer() {
        auto r = std::make_unique<CObjFileRead>(&buffer, nullptr);
        // Taken before the move, which leaves r empty. The buffer gets the ownership, and this
        // pointer serves to read the counters.
        reader = r.get();
        buffer.AttachReader(std::move(r));
        buffer.SetFormat(FORMAT_BINARY);
        buffer.AllocWindow(FORMAT_BINARY, false, 0);
    }
    // Writes every byte of the span so that every page lives in a swap file; false when the
    // temporary folder could not keep them.
    bool FillSpan() {
        // The product is cut to a byte: address 37 gives 259, kept as 3. As 7 is odd, 256
        // addresses in a row get 256 different values.
        for (uint32_t a = 0; a < kSpan; ++a)
            if (!buffer.SetByte(a, static_cast<uint8_t>(a * 7), 1))
                return false;
        return true;
    }
    CObjFile buffer;
    CObjFileRead* reader = nullptr;
};

std::vector<uint32_t> RandomAddresses() {
    // The fixed seed makes each call return the same addresses, so reads and writes are measured
    // on the same pattern.
    std::mt19937 random(12345);
    // Both ends are included, hence the last address and not the span.
    std::uniform_int_distribution<uint32_t> pick(0, kSpan - 1);
    std::vector<uint32_t> addresses(kRandomAddresses);
    for (uint32_t& a : addresses)
        a = pick(random);
    return addresses;
}

// Notes the reader's running counters when made, and Report gives the growth since. It has to be
// made after any filling, or the pages that cost would count as the benchmark's.
struct Counts {
    explicit Counts(const CObjFileRead& r)
        : loads(r.GetPageLoadCount()), writes(r.GetSwapWriteCount()), reads(r.GetSwapReadCount()) {}
    void Report(benchmark::State& state, const CObjFileRead& r) const {
        state.counters["page_loads"] = static_cast<double>(r.GetPageLoadCount() - loads);
        state.counters["swap_files_written"] = static_cast<double>(r.GetSwapWriteCount() - writes);
        state.counters["swap_files_read"] = static_cast<double>(r.GetSwapReadCount() - reads);
        // Each iteration touches one byte, so the iterations are the bytes.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()));
    }
    uint64_t loads;
    uint64_t writes;
    uint64_t reads;
};

void BM_SequentialSetByte(benchmark::State& state) {
    Buffer b;
    Counts counts(*b.reader);
    uint32_t a = 0;
    for (auto _ : state) {
        if (!b.buffer.SetByte(a, static_cast<uint8_t>(a), 1)) {
            state.SkipWithError("a byte was not kept: the temporary folder is full");
            // SkipWithError only marks the run as failed; leaving the loop is up to the code.
            break;
        }
        a = (a + 1) % kSpan;
    }
    counts.Report(state, *b.reader);
}

void BM_SequentialGetByte(benchmark::State& state) {
    Buffer b;
    // The span is filled before the loop, where the time is not measured, so that the reads meet
    // pages that hold data.
    if (!b.FillSpan()) {
        state.SkipWithError("the span was not kept: the temporary folder is full");
        return;
    }
    Counts counts(*b.reader);
    uint32_t a = 0;
    for (auto _ : state) {
        // Keeps the compiler from dropping a read whose result is not used.
        benchmark::DoNotOptimize(b.buffer.GetByte(a));
        a = (a + 1) % kSpan;
    }
    counts.Report(state, *b.reader);
}

// Starts on a buffer that was not filled, unlike the random read, so its writes also meet pages
// not written before.
void BM_RandomSetByte(benchmark::State& state) {
    Buffer b;
    const std::vector<uint32_t> addresses = RandomAddresses();
    Counts counts(*b.reader);
    size_t i = 0;
    for (auto _ : state) {
        if (!b.buffer.SetByte(addresses[i], static_cast<uint8_t>(i), 1)) {
            state.SkipWithError("a byte was not kept: the temporary folder is full");
            break;
        }
        i = (i + 1) % addresses.size();
    }
    counts.Report(state, *b.reader);
}

void BM_RandomGetByte(benchmark::State& state) {
    Buffer b;
    if (!b.FillSpan()) {
        state.SkipWithError("the span was not kept: the temporary folder is full");
        return;
    }
    const std::vector<uint32_t> addresses = RandomAddresses();
    Counts counts(*b.reader);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.buffer.GetByte(addresses[i]));
        i = (i + 1) % addresses.size();
    }
    counts.Report(state, *b.reader);
}

} // namespace

BENCHMARK(BM_SequentialSetByte)->Iterations(kSpan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialGetByte)->Iterations(kSpan)->Unit(benchmark::kMillisecond);
// Here the library picks the iterations to fill at least a second, so the page and swap counters
// are totals that depend on how many it ran.
BENCHMARK(BM_RandomSetByte)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
// The library may call the function several times to find that number, and each call fills a new
// buffer first, so the whole takes far longer than the time measured.
BENCHMARK(BM_RandomGetByte)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
