// The wide sweep of loading against srecord: record files generated from a fixed seed in
// random layouts, and large images in every record order, each converted to Intel hex by
// qelconv (Qel's loading and saving) and compared with the file by srec_cmp, which reads both
// as srecord does, later records winning.
//   loadsweep QELCONV FOLDER FILES LARGEST_MIB BIG_MIB

#include "tests/support/RecordFileMaker.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/wait.h>

namespace {

// Runs a command; its exit status, its output in the log.
int Run(const std::string& command, const std::string& log) {
    const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Converts and compares one layout's file; false, with what went wrong on standard error.
bool Compare(const std::string& qelconv, const std::string& folder,
             const RecordFileLayout& layout) {
    const bool srecords = layout.kind == RecordFileLayout::S_RECORDS;
    const std::string in = folder + (srecords ? "/in.s" : "/in.hex");
    const std::string out = folder + "/out.hex";
    const std::string log = folder + "/log.txt";
    WriteFileText(in, MakeRecordFile(layout));
    std::remove(out.c_str());
    if (Run("'" + qelconv + "' --from " + (srecords ? "MotHex" : "IntHex") + " --to IntHex '" + in +
                "' '" + out + "'",
            log) != 0) {
        std::fprintf(stderr, "qelconv failed on %s:\n%s", layout.Describe().c_str(),
                     ReadFileText(log).c_str());
        return false;
    }
    if (Run("srec_cmp -multiple '" + in + "' " + layout.SrecordFormat() + " '" + out + "' -intel",
            log) != 0) {
        std::fprintf(stderr, "Qel and srecord differ on %s:\n%s", layout.Describe().c_str(),
                     ReadFileText(log).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: loadsweep QELCONV FOLDER FILES LARGEST_MIB BIG_MIB\n");
        return 2;
    }
    const std::string qelconv = argv[1], folder = argv[2];
    const int files = std::atoi(argv[3]);
    const uint32_t largest = static_cast<uint32_t>(std::atoi(argv[4])) << 20;
    const uint32_t big = static_cast<uint32_t>(std::atoi(argv[5])) << 20;
    const auto start = std::chrono::steady_clock::now();
    std::mt19937 random(0x5EEDF11E);
    int compared = 0;
    for (int i = 0; i < files; ++i, ++compared)
        if (!Compare(qelconv, folder, RandomRecordLayout(random, largest)))
            return 1;
    // One large image in each order, of each kind in turn; segment files stay below 1 MiB.
    for (int order = 0; order < 4; ++order, ++compared) {
        RecordFileLayout layout = RandomRecordLayout(random, largest);
        layout.kind = order % 2 ? RecordFileLayout::S_RECORDS : RecordFileLayout::INTEL_LINEAR;
        layout.order = static_cast<RecordFileLayout::Order>(order);
        layout.size = big;
        layout.base = order < 2 ? 0x10000 - 77 : 0xFFFFFFFF - big - 3;
        if (!Compare(qelconv, folder, layout))
            return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("loadsweep: %d files compared with srecord, all alike, in %.0f s\n", compared,
                seconds);
    return 0;
}
