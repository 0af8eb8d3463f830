// Every status of the player reached by a program, with the line it names.

#include "tests/jtag/RecordingHost.h"

#include "jtag/JamTypes.h"

#include <gtest/gtest.h>

namespace {

// Checks which status and line number the player reports for programs that fail, along with the
// scope of STAPL names and the exit codes a program can return. A table pairs each short program
// with its expected outcome, and one test plays the rows in turn, each on a new host and player.
// The other two tests build their programs themselves, because they need two runs of one text or a
// range of values.
struct StatusCase {
    const char* name;
    // Null in the row of open loops, whose text the test builds itself.
    const char* program;
    // Null when the run is started without an action, as for the JAM programs.
    const char* action;
    int status;
    // Counted from 1. The 0 in the row of open loops is only a filler that the test replaces.
    int line;
    // What the host answers to FREQUENCY and VMAP (-1: it accepts every name).
    int frequencyAnswer = 0;
    // The defaults let most rows leave both answers out. A row that sets this one has to spell out
    // frequencyAnswer before it, as the vector signal row does with 0, 0.
    int vectorMapAnswer = -1;
};

const StatusCase kCases[] = {
    {"out of memory: 129 open loops", nullptr, nullptr, 1, 0},
    {"out of memory: an array over the heap", "INTEGER A[100000000];\nEXIT 0;\n", nullptr, 1, 1},
    {"file access: return position at the end", "BOOLEAN X;\nGOTO S;\nL: RETURN;\nS: CALL L;",
     nullptr, 2, 3},
    {"syntax: unknown word", "INTEGER X;\nFROB X;\nEXIT 0;\n", nullptr, 3, 2},
    {"syntax: STAPL statement in JAM", "BOOLEAN X;\nPROCEDURE P;\n", nullptr, 3, 2},
    {"syntax: LET in STAPL", "ACTION A = P;\nPROCEDURE P;\nINTEGER X;\nLET X = 1;\nENDPROC;\n", "A",
     3, 4},
    {"syntax: keyword-less assignment in JAM", "INTEGER X;\nX = 1;\nEXIT 0;\n", nullptr, 3, 2},
    {"syntax: FOR with STEP 0", "INTEGER I;\nFOR I = 1 TO 10 STEP 0;\n", nullptr, 3, 2},
    {"syntax: PADDING over 1000", "PADDING 0, 0, 0, 1001;\n", nullptr, 3, 1},
    {"syntax: two labels", "A: B: EXIT 0;\n", nullptr, 3, 1},
    {"unexpected end: no EXIT", "INTEGER X;\nX_LABEL: LET X = 1;\n", nullptr, 4, 2},
    {"undefined symbol", "INTEGER X;\nLET X = Y + 1;\nEXIT 0;\n", nullptr, 5, 2},
    {"undefined jump target", "GOTO NOWHERE;\nEXIT 0;\n", nullptr, 5, 1},
    {"jump to a name of another kind", "INTEGER V;\nGOTO V;\nEXIT 0;\n", nullptr, 5, 2},
    {"call of a name of another kind", "INTEGER V;\nCALL V;\nEXIT 0;\n", nullptr, 5, 2},
    {"redefined symbol", "BOOLEAN X;\nBOOLEAN X;\nEXIT 0;\n", nullptr, 6, 2},
    {"integer overflow", "INTEGER X = 2147483647;\nLET X = X + 1;\nEXIT 0;\n", nullptr, 7, 2},
    {"EXIT out of range", "EXIT 40000;\n", nullptr, 7, 1},
    {"divide by zero", "INTEGER X = 1 / 0;\nEXIT 0;\n", nullptr, 8, 1},
    {"internal: slot without storage", "BOOLEAN A[4] X;\nDRSCAN 4, A[0..3];\nEXIT 0;\n", nullptr,
     10, 2},
    {"bounds: index", "INTEGER A[4];\nLET A[4] = 1;\nEXIT 0;\n", nullptr, 11, 2},
    {"bounds: scan data shorter than the scan", "BOOLEAN A[4];\nDRSCAN 8, A[0..3];\nEXIT 0;\n",
     nullptr, 11, 2},
    {"bounds: literal shorter than the scan", "DRSCAN 9, 1F;\nEXIT 0;\n", nullptr, 11, 1},
    {"bounds: DRSCAN of nothing", "DRSCAN 0, 0;\nEXIT 0;\n", nullptr, 11, 1},
    {"bounds: negative scan", "IRSCAN 0 - 1, 0;\nEXIT 0;\n", nullptr, 11, 1},
    {"bounds: capture range", "BOOLEAN C[4];\nDRSCAN 8, 0FF, CAPTURE C[0..3];\nEXIT 0;\n", nullptr,
     11, 2},
    {"bounds: compare literal short",
     "ACTION A = P;\nPROCEDURE P;\nBOOLEAN R;\nDRSCAN 4, #1010, COMPARE #01, #1111, R;\nENDPROC;\n",
     "A", 11, 4},
    {"bounds: frequency refused", "ACTION A = P;\nPROCEDURE P;\nFREQUENCY 1000000;\nENDPROC;\n",
     "A", 11, 3, 1},
    {"type mismatch", "INTEGER X;\nLET X = 1 == 1;\nEXIT 0;\n", nullptr, 12, 2},
    {"assignment to a constant", "BOOLEAN A[4] = BIN 0101;\nLET A[0] = 1;\nEXIT 0;\n", nullptr, 13,
     2},
    {"NEXT unexpected", "INTEGER I;\nINTEGER J;\nFOR I = 1 TO 2;\nNEXT J;\n", nullptr, 14, 4},
    {"POP unexpected", "INTEGER X;\nPOP X;\n", nullptr, 15, 2},
    {"RETURN unexpected", "RETURN;\n", nullptr, 16, 1},
    {"illegal symbol: 33 letters", "BOOLEAN ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG;\n", nullptr, 17, 1},
    {"illegal symbol: long label", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG: EXIT 0;\n", nullptr, 17, 1},
    {"illegal symbol: blank before ':'", "L : EXIT 0;\n", nullptr, 17, 1},
    {"vector signal not found", "VMAP \"TDI\";\nEXIT 0;\n", nullptr, 18, 1, 0, 0},
    {"phase: CRC reached", "INTEGER X;\nCRC 1234;\nEXIT 0;\n", nullptr, 22, 2},
    {"phase: NOTE after ACTION", "ACTION A = P;\nNOTE \"K\" \"V\";\n", "B", 22, 2},
    {"phase: statement outside a procedure", "ACTION A;\nINTEGER X;\n", "B", 22, 2},
    {"scope: call outside USES",
     "ACTION A = P;\nPROCEDURE P;\nCALL Q;\nENDPROC;\nPROCEDURE Q;\nENDPROC;\n", "A", 23, 3},
    {"action not found", "ACTION A = P;\nPROCEDURE P;\nENDPROC;\n", "OTHER", 24, 2},
    {"no action given", "ACTION A = P;\nPROCEDURE P;\nENDPROC;\n", nullptr, 24, 1},
};

} // namespace

TEST(JamStatus, EveryStatusFromAProgram) {
    std::string loops;
    for (int i = 0; i < 129; ++i)
        loops += "INTEGER I" + std::to_string(i) + ";\nFOR I" + std::to_string(i) + " = 1 TO 2;\n";
    for (const StatusCase& c : kCases) {
        // A std::string must not be built from a null pointer, so the row without a program starts
        // out empty.
        std::string program = c.program ? c.program : "";
        int line = c.line;
        if (!c.program) {
            program = loops;
            line = 258;
        }
        // A new host and player for each row keep answers, lines and player state from reaching
        // the next one.
        CRecordingHost host;
        host.frequencyAnswer = c.frequencyAnswer;
        host.vectorMapAnswer = c.vectorMapAnswer;
        CJamPlayer player(host);
        const PlayResult r = PlayOn(player, program, c.action);
        // These are expectations and not assertions, so one wrong row does not hide the rows after
        // it; the name tells which row it was.
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.line, line) << c.name;
    }
}

TEST(JamStatus, ScopeOfNamesInStapl) {
    // A variable of procedure P is seen in Q only when Q uses P.
    const std::string program = Program({
        "ACTION A = P, Q;",
        "ACTION B = P, R;",
        "PROCEDURE P;",
        "INTEGER X = 4;",
        "ENDPROC;",
        "PROCEDURE Q;",
        "EXPORT \"X\", X;",
        "ENDPROC;",
        "PROCEDURE R USES P;",
        "EXPORT \"X\", X;",
        "ENDPROC;",
    });
    CRecordingHost host;
    CJamPlayer player(host);
    PlayResult r = PlayOn(player, program, "A");
    // Action A runs P and then Q. Q does not list P in USES, so its EXPORT, the seventh line,
    // fails even though P has already run.
    EXPECT_EQ(r.status, 23);
    EXPECT_EQ(r.line, 7);
    // The same player is used again, which also shows that a failed run does not spoil the next.
    r = PlayOn(player, program, "B");
    EXPECT_EQ(r.status, 0);
    // The lines were not cleared between the runs, so a single entry proves that the failed run
    // exported nothing.
    EXPECT_EQ(host.lines, (std::vector<std::string>{"X=4"}));
}

TEST(JamStatus, ExitCodesPassThrough) {
    // Several of these numbers are also statuses of the player, such as 11; as exit codes they
    // must leave the status at 0. The last two are the largest magnitudes tried in each direction.
    for (int code : {0, 1, 2, 6, 11, 17, 32767, -32767}) {
        CRecordingHost host;
        CJamPlayer player(host);
        // A negative code is written as a subtraction, so -32767 becomes EXIT 0 - 32767.
        const PlayResult r = PlayOn(player, "EXIT " + std::string(code < 0 ? "0 - " : "") +
                                                std::to_string(code < 0 ? -code : code) + ";\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.exit, code);
    }
}
