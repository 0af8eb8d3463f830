// The main of every test executable: a private scratch folder for the process, with the
// settings, state and temporary folders inside it.

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!EnterScratchFolder())
        return 2;
    const int result = RUN_ALL_TESTS();
    LeaveScratchFolder();
    return result;
}
