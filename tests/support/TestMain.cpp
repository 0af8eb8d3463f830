// The main of every test executable: a private scratch folder for the process, with the
// settings, state and temporary folders inside it.

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

extern std::string g_scratch;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qeltest-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return 2;
    g_scratch = pattern + "/";
    for (const char* sub : {"config", "state", "tmp"})
        std::filesystem::create_directories(g_scratch + sub);
    setenv("QEL_CONFIG_DIR", (g_scratch + "config").c_str(), 1);
    setenv("QEL_STATE_DIR", (g_scratch + "state").c_str(), 1);
    setenv("TMPDIR", (g_scratch + "tmp").c_str(), 1);
    int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return result;
}
