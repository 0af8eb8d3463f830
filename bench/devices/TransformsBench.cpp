// Transforms and device checksums at full size: a bit map over the 0x80000-byte working
// buffers (one descriptor read from the file per bit), and the masked sum, CRC-16 and
// signature of a 1 MiB device image.

#include "devices/BitMap.h"
#include "devices/DeviceChecksum.h"
#include "devices/DeviceImage.h"
#include "devices/DeviceTypeOwner.h"
#include "devices/TransformFileWriter.h"
#include "devices/TransformLibrary.h"
#include "devices/XformTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A transform library in a private folder whose entry 1 is a full-size random permutation.
struct Library {
    // Builds its input once, in an order that matters: the folder has to exist before the library
    // file is saved into it, and QEL_DATA_DIR names it before the benchmark looks a transform up.
    // The process id in the folder name keeps two runs at the same time apart.
    Library() {
        folder = std::filesystem::temp_directory_path() / ("qel-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("QEL_DATA_DIR", folder.c_str(), 1);
        // One index per bit of the buffer: 0x80000 bytes times 8 gives 0x400000, or 4194304
        // entries.
        const uint32_t bits = kXformBufferSize * 8;
        std::vector<uint32_t> to(bits);
        for (uint32_t i = 0; i < bits; ++i)
            to[i] = i;
        // The fixed seed gives the same order on every run with the same standard library, so
        // timings of different runs compare like with like.
        std::shuffle(to.begin(), to.end(), std::mt19937(1));
        std::vector<XformDescriptor> gather(bits);
        for (uint32_t i = 0; i < bits; ++i)
            gather[i] = {static_cast<uint16_t>(to[i] & 0xFFFF), 0};
        // The number 1 and the kind XF_GATHER are what BM_GatherFullBuffer looks up; change them
        // here and there together.
        CTransformFileWriter::Save(
            (folder / kTransformLibraryFile).string(),
            CTransformFileWriter::LibraryFile(
                {{1, {{XF_GATHER, CTransformFileWriter::MapBody(3, kXformBufferSize, gather)}}}}, 1,
                true));
    }
    // The error_code overload reports a failed removal without throwing, since an exception
    // leaving a destructor would end the process.
    ~Library() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

// Google Benchmark may call this function several times while it settles the iteration count. The
// static library is therefore built on the first call only, before the timed loop, and its folder
// stays until the process exits.
void BM_GatherFullBuffer(benchmark::State& state) {
    static Library library;
    std::vector<uint8_t> src(kXformBufferSize, 0x5A), dst(kXformBufferSize);
    for (auto _ : state) {
        // The lookup is inside the loop, so its cost is part of the measured time along with the
        // mapping itself.
        CXformRecord record;
        CTransformLibrary::FindTransform(1, XF_GATHER, record);
        benchmark::DoNotOptimize(
            CBitMap::Apply(BitMapKind::Gather, record, src.data(), dst.data(), kXformBufferSize));
    }
    state.SetBytesProcessed(state.iterations() * kXformBufferSize);
}
BENCHMARK(BM_GatherFullBuffer)->Unit(benchmark::kMillisecond);

// A device image held in memory, filled from a fixed seed so that each run sums the same bytes.
class CVectorImage : public IDeviceImage {
public:
    explicit CVectorImage(size_t size) : bytes(size) {
        std::mt19937 random(2);
        for (auto& b : bytes)
            b = static_cast<uint8_t>(random());
    }
    // The caller may pass null for defined. Past the end the result is 0x55 and *defined keeps the
    // value the caller gave it, so a caller that reads the flag has to set it first.
    uint8_t GetByte(uint32_t address, int* defined) override {
        if (address >= bytes.size())
            return 0x55;
        if (defined)
            *defined = 1;
        return bytes[address];
    }
    std::vector<uint8_t> bytes;
};

constexpr uint32_t kDeviceSize = 1u << 20;

// The benchmark argument picks the calculation: 0 the masked sum, 1 the CRC-16, anything else the
// signature. The label below follows the same mapping, so the two must change together.
void BM_DeviceChecksum(benchmark::State& state) {
    CVectorImage image(kDeviceSize);
    IDeviceTypeOwner owner;
    // The last address is inclusive: for 1 MiB it is 0xFFFFF, the final byte the image holds.
    MapDevice device{0, 0, 0, kDeviceSize - 1, 0x1234, 3};
    const int which = static_cast<int>(state.range(0));
    const int model = 0;
    for (auto _ : state) {
        uint32_t value =
            which == 0   ? CDeviceChecksum::SumMaskedRanges(&model, device, &owner, image)
            : which == 1 ? CDeviceChecksum::CalcCrc16(&model, device, &owner, image)
                         : CDeviceChecksum::CalcSignature32(&model, device, &owner, image);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * kDeviceSize);
    state.SetLabel(which == 0 ? "masked sum" : which == 1 ? "CRC-16" : "signature");
}
BENCHMARK(BM_DeviceChecksum)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
