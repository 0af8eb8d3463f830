/*
 * Checks the string table from the parsing of its text to the lookup by number. Parse works on
 * text handed to it and fills the caller's map, while LoadString and StringTable read one table
 * shared by the whole test program. Because that table outlives a test, the localisation test has
 * to take back its environment variable and reload before it ends.
 */
#include "platform/StringTable.h"
#include "app/AppMessages.h"
#include "devices/DeviceMessages.h"
#include "link/LinkMessages.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, ParsesEntriesWithEscapes) {
    std::map<uint32_t, std::string> entries;
    // Both \n and \r\n end a line, the blank line is skipped without a fault, and the space at the
    // end of entry 103 is part of its text.
    EXPECT_EQ(CStringTable::Parse("103\tCommunications failure in \n"
                                  "3553\tline\\r\\nnext\\ttab \\\\ slash\r\n"
                                  "\n"
                                  "7\t\n",
                                  entries),
              0);
    EXPECT_EQ(entries[103], "Communications failure in ");
    EXPECT_EQ(entries[3553], "line\r\nnext\ttab \\ slash");
    EXPECT_EQ(entries[7], "");
}

TEST(StringTable, MalformedLinesAreReportedByNumber) {
    struct Case {
        const char* text;
        int line;
    };
    // The result is the faulty line, counted from 1. The last number is beyond 4294967295, the
    // largest uint32_t, and must be refused, not wrapped.
    const Case cases[] = {
        {"1\tok\nno tab\n", 2},
        {"1\tok\n\tno number\n", 2},
        {"x1\tletters\n", 1},
        {"1\tbad escape \\q\n", 1},
        {"1\ttrailing backslash \\", 1},
        {"99999999999\ttoo large\n", 1},
    };
    for (const Case& c : cases) {
        std::map<uint32_t, std::string> entries;
        EXPECT_EQ(CStringTable::Parse(c.text, entries), c.line) << c.text;
    }
}

// Numbers the table has no entry for: one between entries, one far past the last.
constexpr uint32_t kGapInTheTable = 59999;
constexpr uint32_t kFarPastTheTable = 4000000000u;

TEST(StringTable, MissingEntriesAreEmpty) {
    EXPECT_EQ(LoadString(kFarPastTheTable), "");
    EXPECT_EQ(LoadString(kGapInTheTable), "");
}

TEST(StringTable, BuiltInEntriesAreThere) {
    EXPECT_EQ(LoadString(IDS_COMMS_FAILURE_IN), "Communications failure in ");
    EXPECT_EQ(LoadString(IDS_DEVICE_NONE_SELECTED), "No device selected");
    EXPECT_EQ(LoadString(IDS_APP_TITLE), "OSTRAVIX");
    EXPECT_GT(StringTable().Size(), 300u);
}

TEST(StringTable, LocalisationFileReplacesEntries) {
    const std::string folder = MakeTestFolder("loc");
    WriteFileText(folder + "qelloc.txt", "103\tKommunikationsfehler in \n9000\tKein Baustein\n");
    setenv("QEL_DATA_DIR", folder.c_str(), 1);
    ReloadStringTable();
    EXPECT_EQ(LoadString(IDS_COMMS_FAILURE_IN), "Kommunikationsfehler in ");
    EXPECT_EQ(LoadString(IDS_DEVICE_NONE_SELECTED), "Kein Baustein");
    EXPECT_EQ(LoadString(IDS_APP_TITLE), "OSTRAVIX"); // untouched entries stay built in
    unsetenv("QEL_DATA_DIR");
    // Unsetting the variable changes nothing until the reload; without it later tests would read
    // the German texts.
    ReloadStringTable();
    EXPECT_EQ(LoadString(IDS_COMMS_FAILURE_IN), "Communications failure in ");
}

} // namespace
