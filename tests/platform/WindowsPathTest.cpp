// Windows-style paths found on this system: a name that exists as written is the one used,
// another case is taken only when it is the one match, and several matches in other cases
// are told, never chosen among.

#include "platform/WindowsPath.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(WindowsPath, ANameIsFoundAsWrittenOrByItsOneMatchInAnotherCase) {
    const std::string folder = MakeTestFolder("windows-path");
    for (const char* name : {"data.bin", "Data.bin", "d.bin", "D.BIN", "only.hex"})
        WriteFileText(folder + name, name);
    ASSERT_EQ(::mkdir((folder + "Jobs").c_str(), 0700), 0);
    WriteFileText(folder + "Jobs/Image.bin", "image");
    struct Case {
        const char* name;
        std::string written;
        std::string path;
        std::vector<std::string> matches;
    };
    const Case cases[] = {
        {"as written, beside another case", folder + "data.bin", folder + "data.bin", {}},
        {"the other one as written", folder + "Data.bin", folder + "Data.bin", {}},
        {"the one match in another case", folder + "ONLY.HEX", folder + "only.hex", {}},
        {"several matches, none as written",
         folder + "DATA.BIN",
         folder + "DATA.BIN",
         {folder + "Data.bin", folder + "data.bin"}},
        {"several matches of an upper-cased name",
         folder + "d.Bin",
         folder + "d.Bin",
         {folder + "D.BIN", folder + "d.bin"}},
        {"a folder and its file in other cases, backslashes",
         folder + "JOBS\\IMAGE.BIN",
         folder + "Jobs/Image.bin",
         {}},
        {"a new file keeps its name", folder + "JOBS\\New.bin", folder + "Jobs/New.bin", {}},
        {"a drive letter names no folder", "C:" + folder + "only.hex", folder + "only.hex", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowsPathLookup lookup = LookUpWindowsPath(c.written);
        EXPECT_EQ(lookup.path, c.path);
        EXPECT_EQ(lookup.matches, c.matches);
        EXPECT_EQ(ResolveWindowsPath(c.written), c.path);
    }
}

} // namespace
