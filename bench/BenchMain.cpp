// The main of the benchmark executables: they run in settings, state, runtime and temporary
// folders of their own, so that none reads, locks or writes the settings and files of the user
// who runs them, nor meets a Qel that user has open.

#include "tests/support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <cstdio>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!EnterScratchFolder()) {
        std::perror("cannot make a scratch folder");
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LeaveScratchFolder();
    return 0;
}
