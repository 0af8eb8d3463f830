#include "tests/fuzz/FuzzEnvironment.h"

#include "tests/support/TestEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

void FuzzEnterScratchFolder() {
    static bool entered = false;
    if (entered)
        return;
    // Every input writes files (the input itself, settings, saved copies): in memory where
    // the machine offers it, so a fuzzer waits on no disk.
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    if (!EnterScratchFolder()) {
        std::fprintf(stderr, "fuzz: cannot make a scratch folder\n");
        std::abort();
    }
    entered = true;
    std::atexit(LeaveScratchFolder);
}

std::string FuzzFolder(const std::string& name) { return MakeTestFolder(name); }

void FuzzFail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void FuzzWriteFile(const std::string& path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path);
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}
