#pragma once
// The counters of a block-transfer benchmark: bytes moved, and the protocol's own bytes
// (everything on the wire beyond the data) per 256-byte block and per MiB.

#include <benchmark/benchmark.h>

#include <cstdint>

inline void ReportTransfers(benchmark::State& state, uint64_t wireBytes, uint32_t size) {
    const double blocks = double(state.iterations()) * (size / 256);
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
    const double overhead = double(wireBytes) - double(state.iterations()) * size;
    state.counters["overhead_bytes_per_block"] = overhead / blocks;
    state.counters["overhead_bytes_per_MiB"] = overhead / double(state.iterations());
}
