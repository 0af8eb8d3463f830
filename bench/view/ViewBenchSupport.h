#pragma once
// What the view's benchmarks share: a 256 MiB binary file, and a main that runs them without a
// display, with settings, state, swap files and that file in folders of the run.

#include "platform/Folders.h"
#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ViewBench {

constexpr uint64_t kFileSize = 256ull << 20;

// The file, written once. Byte i is i * 7 + i / 256 (mod 256) of its MiB: neighbours differ by 7
// or 8, so two equal bytes never follow each other.
inline const std::string& BigFile() {
    static const std::string path = [] {
        const std::string p = GetTempFolder() + "big.bin";
        std::ofstream out(p, std::ios::binary);
        std::vector<char> chunk(1u << 20);
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 7 + (i >> 8));
        for (uint64_t written = 0; written < kFileSize; written += chunk.size())
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        return p;
    }();
    return path;
}

// The main of a benchmark executable: without a display, in folders of the run's own.
inline int RunOffscreen(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!EnterScratchFolder())
        return 2;
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    LeaveScratchFolder();
    return 0;
}

} // namespace ViewBench
