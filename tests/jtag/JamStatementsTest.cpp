// One program per group of statements, in each dialect, with what it shows.

#include "tests/jtag/RecordingHost.h"

#include <gtest/gtest.h>

namespace {

// Plays short programs on a recording host and compares the lines they export or print, and the
// clocks, delays and frequencies the host saw, with values worked out by hand. The tests go
// through declarations, flow, the value stack and JTAG statements in the JAM dialect, then
// actions, procedures, slices and literals in STAPL. Exported values serve as the window into the
// program's variables, since the tests see those only through the host.
class JamStatements : public ::testing::Test {
protected:
    // Expects status 0 and returns a copy of the lines the host has collected so far. They add up
    // over several runs, so a test that plays twice has to clear host.lines in between. The rest
    // of the outcome stays in result.
    std::vector<std::string> Run(const std::string& program, const char* action = nullptr,
                                 std::vector<std::string> init = {}) {
        result = PlayOn(player, program, action, init);
        EXPECT_EQ(result.status, 0) << "line " << result.line;
        return host.lines;
    }

    CRecordingHost host;
    // Must stay below host: members are built in the order they are declared, and the player is
    // built on the host.
    CJamPlayer player{host};
    PlayResult result;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(JamStatements, JamDeclarationsAndAssignments) {
    // N goes 12, then V[2] = 13, then 26. A = 15 shows that the leftmost digit of a JAM BIN
    // initializer is index 0: C[0..3] are the four ones, and they become the low bits of A. A[7]
    // is !1 = 0, and the elements never assigned read as 0.
    EXPECT_EQ(Run(Program({
                  "boolean b = 1;          ' lower case is read upper-cased",
                  "INTEGER N = 3 * 4;",
                  "INTEGER V[4];",
                  "BOOLEAN A[8];",
                  "BOOLEAN C[8] = BIN 11110000;",
                  "LET V[2] = N + 1;",
                  "LET A[0..3] = C[0..3];",
                  "LET A[7] = !B;",
                  "LET N = V[2] * 2;",
                  "EXPORT \"N\", N;",
                  "EXPORT \"A\", INT(A[7..0]);",
                  "EXPORT \"B\", B;",
                  "EXIT 0;",
              })),
              (Lines{"N=26", "A=15", "B=1"}));
    EXPECT_EQ(result.version, 1);
}

TEST_F(JamStatements, JamFlow) {
    EXPECT_EQ(Run(Program({
                  "INTEGER I;",
                  "INTEGER S = 0;",
                  "FOR I = 3 TO 1;          ' runs once, with 3",
                  "LET S = S + I;",
                  "NEXT I;",
                  "FOR I = 10 TO 1 STEP 0 - 3;",
                  "LET S = S + I;",
                  "NEXT I;",
                  "EXPORT \"S\", S;",
                  "EXPORT \"I\", I;",
                  "CALL SUB;",
                  "IF S > 20 THEN GOTO DONE;",
                  "EXPORT \"NOT\", 1;",
                  "DONE: EXPORT \"DONE\", S;",
                  "GOTO FINISH;",
                  "SUB: LET S = S + 100;",
                  "RETURN;",
                  "FINISH: EXIT 3;",
              })),
              (Lines{"S=25", "I=1", "DONE=125"}));
    EXPECT_EQ(result.exit, 3);
}

TEST_F(JamStatements, JamBackwardJumpAndTheValueStack) {
    // The backward jump repeats until K is 3. The pushes are 30, 1 and 0, and the pops take them
    // in reverse: A[1] gets 0, F gets 1 and X gets 30.
    EXPECT_EQ(Run(Program({
                  "INTEGER K = 0;",
                  "INTEGER X;",
                  "BOOLEAN F;",
                  "BOOLEAN A[2];",
                  "AGAIN: LET K = K + 1;",
                  "IF K < 3 THEN GOTO AGAIN;",
                  "PUSH K * 10;",
                  "PUSH 1;",
                  "PUSH 0;",
                  "POP A[1];",
                  "POP F;",
                  "POP X;",
                  "EXPORT \"K\", K;",
                  "EXPORT \"X\", X;",
                  "EXPORT \"F\", F;",
                  "EXPORT \"A\", INT(A[1..0]);",
                  "REM anything at all here;",
                  "' a comment alone ;",
                  "EXIT 0;",
              })),
              (Lines{"K=3", "X=30", "F=1", "A=0"}));
}

TEST_F(JamStatements, JamJtagStatements) {
    // The first shifted IR bit is clock 11: six clocks reset the TAP and enter IDLE, one more
    // stays there, and four (TMS 1, 1, 0, 0) lead to IRSHIFT. The settings before IRSCAN clock
    // nothing, otherwise this offset would move.
    Run(Program({
        "BOOLEAN D[8] = HEX A5;",
        "BOOLEAN C[8];",
        "BOOLEAN P[4] = BIN 1010;",
        "PADDING 0, 0, 2, 0;",
        "PREDR 2, P[0..3];",
        "POSTDR 1;",
        "DRSTOP DRPAUSE;",
        "IRSTOP IRPAUSE;",
        "IRSCAN 4, 5;",
        "DRSCAN 8, D[0..7], CAPTURE C[0..7];",
        "STATE IDLE DRPAUSE, IDLE;",
        "WAIT IDLE, 10 CYCLES, 20 USEC, DRPAUSE;",
        "VMAP \"ISRVPP\";",
        "VECTOR 1, 1;",
        "EXPORT \"C\", INT(C[7..0]);",
        "EXIT 0;",
    }));
    // IR: two padding ones, then 5 = 1, 0, 1, 0.
    EXPECT_EQ(host.Tdi(11).substr(0, 6), "111010");
    // Only the microseconds of the WAIT reach the host as a delay; its 10 cycles do not.
    EXPECT_EQ(host.delays, (std::vector<int32_t>{20}));
    EXPECT_EQ(host.mapped, (std::vector<std::string>{"ISRVPP"}));
    EXPECT_EQ(host.vectorIos, (std::vector<int>{1}));
    EXPECT_EQ(host.lines, (Lines{"C=255"})) << "the recording host answers TDO 1";
}

TEST_F(JamStatements, StaplActionsProceduresAndDataBlocks) {
    // P1 counts to 1 and HELPER adds 5, hence 6. BITS is hex A5, which is 165. P1 names both D and
    // HELPER in USES because it touches COUNT and calls the other procedure.
    const std::string program = Program({
        "NOTE \"VERSION\" \"1\";",
        "ACTION RUN \"the whole thing\" = P1, P2 OPTIONAL, P3 RECOMMENDED;",
        "ACTION OTHER = P3;",
        "DATA D;",
        "INTEGER COUNT = 0;",
        "BOOLEAN BITS[8] = $A5;",
        "ENDDATA;",
        "PROCEDURE P1 USES D, HELPER;",
        "COUNT = COUNT + 1;",
        "CALL HELPER;",
        "PRINT \"P1 \", COUNT;",
        "ENDPROC;",
        "PROCEDURE P2 USES D;",
        "PRINT \"P2 \", INT(BITS[7..0]);",
        "ENDPROC;",
        "PROCEDURE P3 USES D;",
        "PRINT \"P3 \", COUNT;",
        "ENDPROC;",
        "PROCEDURE HELPER USES D;",
        "INTEGER LOCAL = 5;",
        "COUNT = COUNT + LOCAL;",
        "ENDPROC;",
    });
    EXPECT_EQ(Run(program, "RUN", {"P2=1", "P3=0"}), (Lines{"P1 6", "P2 165"}));
    EXPECT_EQ(result.exit, 0);
    EXPECT_EQ(result.version, 2);
    host.lines.clear();
    // With no init list the optional P2 is skipped and the recommended P3 runs. COUNT is 6 again
    // and not 12, so variables start afresh in each run.
    EXPECT_EQ(Run(program, "run"), (Lines{"P1 6", "P3 6"}));
}

TEST_F(JamStatements, StaplSlicesLiteralsAndWaits) {
    // The rightmost digit of a STAPL literal goes to the lowest index: A[7..4] is 1100 and A[3..0]
    // is 6, or 0110, which together make 11000110 = 198. Empty brackets stand for the whole array.
    const std::string program = Program({
        "ACTION GO = P;",
        "PROCEDURE P;",
        "BOOLEAN A[8];",
        "BOOLEAN C[4];",
        "INTEGER V = 6;",
        "A[7..4] = #1100;",
        "A[3..0] = BOOL(V);",
        "FREQUENCY 1000000;",
        "FREQUENCY;",
        "TRST 5 CYCLES;",
        "WAIT DRPAUSE, 3 CYCLES;",
        "DRSCAN 4, $B, CAPTURE C[];",
        "DRSCAN 4, #1011;",
        "EXPORT \"A\", INT(A[]);",
        "EXPORT \"C\", INT(C[3..0]);",
        "ENDPROC;",
    });
    EXPECT_EQ(Run(program, "GO"), (Lines{"A=198", "C=15"}));
    // FREQUENCY without a value reaches the host as -1.
    EXPECT_EQ(host.frequencies, (std::vector<int32_t>{1000000, -1}));
    // Both scans shift 1, 1, 0, 1: the rightmost digit first.
    const std::string tdi = host.Tdi();
    EXPECT_NE(tdi.find("1101"), std::string::npos);
}

TEST_F(JamStatements, IfRunsTheStatementAfterThen) {
    // Calls PlayOn directly, because Run would report the status 3 that this program is meant to
    // end with.
    const PlayResult r = PlayOn(player, Program({
                                            "INTEGER X = 1;",
                                            "IF X == 1 THEN IF X < 2 THEN EXPORT \"NESTED\", X;",
                                            "IF X == 2 THEN EXPORT \"NO\", X;",
                                            "IF1 = 1;",
                                        }));
    // The export made before the failing line stays recorded.
    EXPECT_EQ(host.lines, (Lines{"NESTED=1"}));
    // IF1 = 1; is an IF statement, and one without THEN.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.line, 4);
}
