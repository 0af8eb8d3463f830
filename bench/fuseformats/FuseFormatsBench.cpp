// Whole-file loads and saves of the largest fuse maps a buffer holds: a JEDEC file of
// 4194304 fuses, a POF file with a map of as many bits, and a 4 MiB XSVF program.

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "platform/Folders.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kFuses = 4194304;

// The name is appended with no separator, so the folder string has to end in one itself.
std::string TempPath(const std::string& name) { return GetTempFolder() + name; }

// A full-size map written once by the program's own writer.
std::string MakeFile(int format, const std::string& name) {
    std::string path = TempPath(name);
    CObjFile buffer;
    buffer.Open(format, nullptr);
    // This format takes no fuses: the file is 4u << 20, or 4194304, bytes of 0x5A written
    // directly. The unnamed stream is closed at the end of its statement, so the file is complete
    // before the path is returned.
    if (format == FORMAT_XSVF) {
        std::ofstream(path, std::ios::binary) << std::string(4u << 20, '\x5A');
        return path;
    }
    buffer.SetFuseCount(kFuses);
    // Sets fuses 0, 3, 6 and so on. The last is 4194303, which is 3 times 1398101, so both ends of
    // the saved range are set fuses.
    for (uint32_t n = 0; n < kFuses; n += 3)
        buffer.SetFuse(n, 1);
    buffer.SetRange(0, kFuses - 1);
    buffer.Save(path.c_str());
    return path;
}

// Each round opens the file into a new buffer, so nothing loaded in one round is reused in the
// next. Making and destroying the buffer count in the time too.
void Load(benchmark::State& state, int format, const std::string& path) {
    for (auto _ : state) {
        CObjFile buffer;
        buffer.Open(format, path.c_str());
        uint32_t low = 0, high = 0;
        benchmark::DoNotOptimize(buffer.GetReader()->GetAddressRange(&low, &high));
    }
}

// The file is loaded once before the timed loop, so only the saving is measured. Output goes to a
// separate ".out" path that each round writes again, which leaves the input as MakeFile wrote it.
void Save(benchmark::State& state, int format, const std::string& path) {
    CObjFile buffer;
    buffer.Open(format, path.c_str());
    uint32_t low = 0, high = 0;
    buffer.GetReader()->GetAddressRange(&low, &high);
    std::string out = path + ".out";
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.Save(out.c_str()));
}

// The static path makes the file on the first call only, outside the timed loop, however often the
// library calls the function. The other benchmarks below do the same, each under its own file
// name.
void BM_JedecLoad(benchmark::State& state) {
    static const std::string path = MakeFile(FORMAT_JEDEC, "bench.jed");
    Load(state, FORMAT_JEDEC, path);
}
void BM_JedecSave(benchmark::State& state) {
    static const std::string path = MakeFile(FORMAT_JEDEC, "bench_save.jed");
    Save(state, FORMAT_JEDEC, path);
}
// The map is written as FORMAT_POF_17 but opened as FORMAT_POF; saving in BM_PofSave also starts
// from a buffer opened that way.
void BM_PofLoad(benchmark::State& state) {
    static const std::string path = MakeFile(FORMAT_POF_17, "bench.pof");
    Load(state, FORMAT_POF, path);
}
void BM_PofSave(benchmark::State& state) {
    static const std::string path = MakeFile(FORMAT_POF_17, "bench_save.pof");
    Save(state, FORMAT_POF, path);
}
void BM_XsvfLoad(benchmark::State& state) {
    static const std::string path = MakeFile(FORMAT_XSVF, "bench.xvf");
    Load(state, FORMAT_XSVF, path);
}

BENCHMARK(BM_JedecLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JedecSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PofLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PofSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XsvfLoad)->Unit(benchmark::kMillisecond);

} // namespace
