// Where the player and its host look for the operator's Abort: before every statement, every
// 256 clocks of a scan or a clocked wait, and between the slices of a long wait; an aborted
// run stops there, names the statement and leaves the TAP reset and idle.

#include "tests/jtag/JamFixture.h"

#include "jtag/JtagAbortPoll.h"

namespace {

struct AbortCase {
    const char* what;
    const char* program;
    int pollsBeforeAbort;
    int line;
    // Clocks of the run before the reset that ends it (the reset adds six).
    size_t clocks;
    std::vector<std::string> lines;
};

const AbortCase kCases[] = {
    // Asked before each statement: the third statement never runs.
    {"between statements",
     "PRINT \"1\";\nPRINT \"2\";\nPRINT \"3\";\nEXIT 0;\n",
     2,
     3,
     0,
     {"1", "2"}},
    {"in a loop", "INTEGER I = 0;\nL: LET I = I + 1;\nPRINT I;\nGOTO L;\n", 7, 2, 0, {"1", "2"}},
    // The statements' polls, then one before every 256th clock: into IDLE from the unknown
    // state (7 clocks), 4 more into Shift-IR, and 255 bits before the poll that saw Abort.
    {"within a scan",
     "BOOLEAN Z[1000];\nIRSCAN 1000, Z[0..999];\nEXIT 0;\n",
     2,
     2,
     7 + 4 + 255,
     {}},
    {"within a clocked wait", "WAIT 100000 CYCLES;\nEXIT 0;\n", 3, 1, 7 + 3 * 256 - 1, {}},
};

} // namespace

TEST(JamAbort, TheRunStopsWhereAbortIsSeen) {
    for (const AbortCase& c : kCases) {
        SCOPED_TRACE(c.what);
        CRecordingHost host;
        host.abortAfterPolls = c.pollsBeforeAbort;
        CJamPlayer player(host);
        const PlayResult r = PlayOn(player, c.program, nullptr, {}, 1);
        EXPECT_EQ(r.status, JAMC_ABORTED);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.exit, -1) << "no exit code from an aborted run";
        EXPECT_EQ(host.lines, c.lines);
        EXPECT_EQ(host.polls, c.pollsBeforeAbort + 1) << "nothing asked after Abort";
        // A TAP that was clocked is reset and left idle, out of any shift.
        const std::string tms = host.Tms();
        if (c.clocks == 0) {
            EXPECT_TRUE(tms.empty()) << tms;
        } else {
            EXPECT_EQ(tms.size(), c.clocks + 6);
            EXPECT_EQ(tms.substr(c.clocks), "111110");
        }
    }
}

TEST(JamAbort, LongRunsAreAskedOftenEnough) {
    // A scan and a clocked wait of n clocks ask n / 256 times besides their statement.
    CRecordingHost host;
    CJamPlayer player(host);
    const PlayResult r =
        PlayOn(player, "BOOLEAN Z[1024];\nIRSCAN 1024, Z[0..1023];\nWAIT 2560 CYCLES;\nEXIT 0;\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(host.polls, 4 + 1024 / 256 + 2560 / 256);
}

TEST_F(JamFixture, AWaitIsCutShortByAbortAndPumpsMeanwhile) {
    // 35 minutes, slept in slices with a look at the report between them.
    report.abortAfterPolls = 5;
    const uint64_t before = clock.NowUs();
    EXPECT_EQ(host.JamDelay(2147483647), JAMC_ABORTED);
    EXPECT_EQ(clock.NowUs() - before, 6 * CJtagAbortPoll::kWaitSliceUs);
    EXPECT_EQ(report.abortPolls, 6);
    // Events go out at most every 20 ms: every other slice.
    EXPECT_EQ(ui.pumps, 3);

    // Without Abort the wait runs out, never shorter than asked.
    report.abortAfterPolls = -1;
    const uint64_t start = clock.NowUs();
    EXPECT_EQ(host.JamDelay(1000001), 0);
    EXPECT_EQ(clock.NowUs() - start, 1000001u);
}
