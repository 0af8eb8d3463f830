/*
 * Checks the small conditional programs that choose a device's transform and parameters. Each test
 * writes a program as the selector record of a one-entry library, looks it up and runs it on a set
 * of inputs: the HG value, the operation, and the format, size and data of the active buffer.
 * Records run in order and change the outputs only while every enclosing conditional holds. Faulty
 * records are reported with their position and the run goes on. A failure record or a program
 * without its end makes the result 0, and outputs set before that point remain.
 */
#include "devices/TransformSelector.h"
#include "tests/devices/XformTestFiles.h"

namespace {

using Lib = CTransformFileWriter;
using Program = std::vector<XformSelectorRecord>;

// Line numbers in the messages are positions in the program, counted from 1.
const std::string kLine = "please contact KVX - line ";
std::string TooManyIfs(int line) {
    return "Transform: Too many IFs\n" + kLine + std::to_string(line);
}
std::string InvalidValue(int line) {
    return "Transform: Invalid value\n" + kLine + std::to_string(line);
}
std::string InvalidToken(int line) {
    return "Transform: Invalid token\n" + kLine + std::to_string(line);
}
std::string InvalidElse(int line) {
    return "Transform: Invalid ELSE\n" + kLine + std::to_string(line);
}
std::string InvalidEndif(int line) {
    return "Transform: Invalid ENDIF\n" + kLine + std::to_string(line);
}
// This message and the next have their own wording and do not use kLine.
std::string Terminator(int line) {
    return "Please Contact KVX\nTerminator in Conditional - line " + std::to_string(line);
}
// There is no space between "line" and the number here; the expected text has to match exactly.
std::string MiscValue(int line) {
    return "Transform: Device Miscellaneous Value\nPlease contact KVX - line" +
           std::to_string(line);
}

// Runs programs through the real file lookup instead of handing records straight to the selector,
// so the encoding and the end of the file are tested as well.
class TransformSelectorTest : public XformFilesTest {
protected:
    int Run(const Program& program) { return RunBody(Lib::SelectorBody(program)); }
    int RunBody(const std::vector<uint8_t>& body) {
        WriteLibrary({{1, {{XF_SELECTOR, body}}}}, 1);
        CXformRecord record;
        EXPECT_EQ(CTransformLibrary::FindTransform(1, XF_SELECTOR, record), XformLookup::Found);
        // The outputs start afresh on every run, so cases in a loop do not influence each other.
        // The inputs are not reset and keep what the test last assigned.
        out = start;
        return CTransformSelector::Run(record, in, out);
    }

    SelectorInputs in;
    // Start values are transform 1, five misc values of 9, parameter A 100 and parameter B 200. An
    // output that still has its start value was not changed by the program.
    SelectorOutputs start{1, {9, 9, 9, 9, 9}, 100, 200};
    SelectorOutputs out;
};

TEST_F(TransformSelectorTest, HgValueChoosesTheTransform) {
    const Program program = {{SEL_IF_HG, 5},          {SEL_SET_TRANSFORM, 12}, {SEL_ELSE, 0},
                             {SEL_SET_TRANSFORM, 13}, {SEL_ENDIF, 0},          {SEL_END, 0}};
    // Only the exact value 5 takes the first branch; 6 and 0 both go to the ELSE.
    const std::pair<uint16_t, uint16_t> cases[] = {{5, 12}, {6, 13}, {0, 13}};
    for (auto [hg, transform] : cases) {
        in.hgValue = hg;
        EXPECT_EQ(Run(program), 1);
        EXPECT_EQ(out.transform, transform) << hg;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSelectorTest, ParametersPerOperationAndFile) {
    // The outer conditional splits programming and verifying from everything else. A misc operand
    // holds the index in its upper half and the value in its lower half: 0x0001'0007 sets misc[1]
    // to 7, and 0x0004'00FF sets misc[4] to 0xFF.
    const Program program = {
        {SEL_IF_PROG_VERIFY, 0},
        {SEL_SET_PARAM_A, 0x111},
        {SEL_SET_PARAM_B, 0x222},
        {SEL_IF_FORMAT, 1},
        {SEL_SET_MISC, 0x0001'0007},
        {SEL_ENDIF, 0},
        {SEL_ELSE, 0},
        {SEL_IF_SIZE, 0x800},
        {SEL_SET_TRANSFORM, 40},
        {SEL_ENDIF, 0},
        {SEL_IF_SIZE_ALT, 0},
        {SEL_SET_MISC, 0x0004'00FF},
        {SEL_ENDIF, 0},
        {SEL_ENDIF, 0},
        {SEL_END, 0},
    };
    struct Case {
        const char* what;
        int operation;
        bool object;
        int format;
        uint32_t size;
        uint16_t transform;
        uint32_t paramA, paramB;
        std::array<uint16_t, 5> misc;
    };
    // Operations 1 and 2 take the first branch and set both parameters, but only format 21 passes
    // the format test and sets misc[1]. The others take the ELSE. A size of 0x800 selects
    // transform 40, a size of 0 sets misc[4], and 0x7FF matches neither test, so everything stays
    // at its start value.
    const Case cases[] = {
        {"program a POF tag 7", 1, true, 21, 0x800, 1, 0x111, 0x222, {9, 7, 9, 9, 9}},
        {"verify a POF tag 17", 2, true, 22, 0x800, 1, 0x111, 0x222, {9, 9, 9, 9, 9}},
        {"read into a 0x800 window", 7, true, 21, 0x800, 40, 100, 200, {9, 9, 9, 9, 9}},
        {"read without a window", 7, false, 0, 0, 1, 100, 200, {9, 9, 9, 9, 0xFF}},
        {"blank check, other size", 5, true, 21, 0x7FF, 1, 100, 200, {9, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        in.reportOperation = c.operation;
        in.hasObject = c.object;
        in.exactFormat = c.format;
        in.size = c.size;
        EXPECT_EQ(Run(program), 1) << c.what;
        EXPECT_EQ(out.transform, c.transform) << c.what;
        EXPECT_EQ(out.paramA, c.paramA) << c.what;
        EXPECT_EQ(out.paramB, c.paramB) << c.what;
        EXPECT_EQ(out.misc, c.misc) << c.what;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSelectorTest, NothingTakesEffectUnderAFalseOuterConditional) {
    in.hgValue = 1;
    // With an HG value of 1 both conditions are false. The inner ELSE would hold by itself, but
    // the outer conditional is false, so transform 8 and the failure record must be passed over.
    // The inner ENDIF must still be paired with the inner IF, or the outer ELSE would be taken for
    // an inner one.
    EXPECT_EQ(Run({{SEL_IF_HG, 2},
                   {SEL_IF_HG, 3},
                   {SEL_SET_TRANSFORM, 7},
                   {SEL_ELSE, 0},
                   {SEL_SET_TRANSFORM, 8},
                   {SEL_FAIL, 2},
                   {SEL_ENDIF, 0},
                   {SEL_ELSE, 0},
                   {SEL_SET_PARAM_A, 5},
                   {SEL_ENDIF, 0},
                   {SEL_END, 0}}),
              1);
    EXPECT_EQ(out.transform, 1);
    EXPECT_EQ(out.paramA, 5u); // the outer ELSE holds
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSelectorTest, ObjectTestsReadTheActiveBuffer) {
    // Bit 10 is bit 2 of byte 1, and 0x04 sets exactly that one. Bits 9 and 0 are clear.
    std::vector<uint8_t> data{0x00, 0x04};
    in.hasObject = true;
    in.data = data.data();
    in.dataLen = data.size();
    const std::pair<uint32_t, uint16_t> cases[] = {
        {10, 2}, {9, 3}, {0, 3}, {0xFFFFFFFF, 3}, // far beyond the data: the bit reads 0
    };
    for (auto [bit, transform] : cases) {
        EXPECT_EQ(Run({{SEL_IF_BIT, bit},
                       {SEL_SET_TRANSFORM, 2},
                       {SEL_ELSE, 0},
                       {SEL_SET_TRANSFORM, 3},
                       {SEL_ENDIF, 0},
                       {SEL_END, 0}}),
                  1);
        EXPECT_EQ(out.transform, transform) << bit;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSelectorTest, ObjectTestsWithoutAWindow) {
    // Message 222; the conditional opens all the same, and with no buffer to test its
    // condition does not hold: the ELSE branch runs.
    const std::pair<uint16_t, uint32_t> tests[] = {
        {SEL_IF_BIT, 3}, {SEL_IF_BIT, 0}, {SEL_IF_FORMAT, 1}, {SEL_IF_FORMAT, 2}};
    for (auto [opcode, operand] : tests) {
        ui.boxes.clear();
        // The leading no-op puts the test at position 2, which shows that the message counts
        // records and not conditionals.
        EXPECT_EQ(Run({{SEL_NOP, 0},
                       {opcode, operand},
                       {SEL_SET_PARAM_A, 1},
                       {SEL_ELSE, 0},
                       {SEL_SET_PARAM_B, 2},
                       {SEL_ENDIF, 0},
                       {SEL_END, 0}}),
                  1);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{InvalidToken(2)}) << opcode;
        EXPECT_EQ(out.paramA, 100u) << opcode;
        EXPECT_EQ(out.paramB, 2u) << opcode;
    }
    // Not evaluated where it cannot matter: no message.
    ui.boxes.clear();
    in.hgValue = 1;
    // The inner test lies under a false conditional and is not evaluated, yet it still opens a
    // level that needs its own ENDIF.
    EXPECT_EQ(Run({{SEL_IF_HG, 2}, {SEL_IF_BIT, 3}, {SEL_ENDIF, 0}, {SEL_ENDIF, 0}, {SEL_END, 0}}),
              1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSelectorTest, FailStopsTheOperation) {
    struct Case {
        uint32_t condition;
        std::string message;
    };
    // Conditions 1 to 3 have their own messages; another number, here 7, is shown in a general
    // one.
    const Case cases[] = {
        {1, "Device cannot be programmed using JTAG interface"},
        {2, "File cannot be programmed into device using JTAG interface"},
        {3, "File invalid for this device type"},
        {7, "Please Contact KVX\nTransform Selector Error Condition = 7"},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        // Transform 5 comes after the stop and must not be reached.
        EXPECT_EQ(Run({{SEL_SET_TRANSFORM, 4},
                       {SEL_FAIL, c.condition},
                       {SEL_SET_TRANSFORM, 5},
                       {SEL_END, 0}}),
                  0);
        EXPECT_EQ(ui.Errors(), std::vector<std::string>{c.message});
        EXPECT_EQ(out.transform, 4); // what ran before the stop stays
    }
    ui.boxes.clear();
    in.hgValue = 3;
    // The HG value is 3, not 4, so the failure record is skipped and the program ends normally.
    EXPECT_EQ(Run({{SEL_IF_HG, 4}, {SEL_FAIL, 2}, {SEL_ENDIF, 0}, {SEL_END, 0}}), 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TransformSelectorTest, FaultyRecordsAreReportedAndSkipped) {
    struct Case {
        const char* what;
        Program program;
        // 1 if the run reached SEL_END, even after messages; 0 if the records ran out first.
        int result;
        // The messages are compared in order, so the records must be reported in the order in
        // which they run.
        std::vector<std::string> errors;
    };
    // Four levels are the limit. The fifth IF is refused and opens nothing, so the ENDIFs at
    // positions 6 to 9 close the four open levels and the one at 10 has nothing to close. A
    // nonzero operand is reported but the record still acts: ENDIF with 2 closes its level, as no
    // terminator message follows at position 4. A terminator inside a conditional can give two
    // messages for one record and still ends the run. Numbers above 0xFFFF are skipped, so the
    // failure record with 0x10000 does not stop the program.
    std::vector<Case> cases = {
        {"five nested conditionals",
         {{SEL_IF_HG, 0},
          {SEL_IF_HG, 0},
          {SEL_IF_HG, 0},
          {SEL_IF_HG, 0},
          {SEL_IF_HG, 0},
          {SEL_ENDIF, 0},
          {SEL_ENDIF, 0},
          {SEL_ENDIF, 0},
          {SEL_ENDIF, 0},
          {SEL_ENDIF, 0},
          {SEL_END, 0}},
         1,
         {TooManyIfs(5), InvalidEndif(10)}},
        {"ELSE outside and twice",
         {{SEL_ELSE, 0},
          {SEL_IF_HG, 0},
          {SEL_ELSE, 0},
          {SEL_ELSE, 0},
          {SEL_ENDIF, 0},
          {SEL_END, 0}},
         1,
         {InvalidElse(1), InvalidElse(4)}},
        {"nonzero operands",
         {{SEL_IF_HG, 0}, {SEL_ELSE, 1}, {SEL_ENDIF, 2}, {SEL_END, 3}},
         1,
         {InvalidValue(2), InvalidValue(3), InvalidValue(4)}},
        {"terminator inside a conditional",
         {{SEL_IF_HG, 0}, {SEL_END, 1}},
         1,
         {Terminator(2), InvalidValue(2)}},
        {"unknown opcode",
         {{14, 0}, {0x8000, 0}, {SEL_END, 0}},
         1,
         {InvalidToken(1), InvalidToken(2)}},
        {"transform and condition numbers out of range",
         {{SEL_SET_TRANSFORM, 0x10000}, {SEL_FAIL, 0x10000}, {SEL_END, 0}},
         1,
         {"Transform: Invalid Transform Number\n" + kLine + "1",
          "Transform: Invalid Err Condition No.\n" + kLine + "2"}},
        {"program without its end", {{SEL_NOP, 0}, {SEL_SET_TRANSFORM, 9}}, 0, {InvalidToken(3)}},
        {"empty program", {}, 0, {InvalidToken(1)}},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        EXPECT_EQ(Run(c.program), c.result) << c.what;
        EXPECT_EQ(ui.Errors(), c.errors) << c.what;
        // The name is turned into a string because comparing two plain character pointers would
        // compare addresses. Just that one program sets a transform, 9, before its records run
        // out.
        EXPECT_EQ(out.transform, c.what == std::string("program without its end") ? 9 : 1)
            << c.what;
    }
}

TEST_F(TransformSelectorTest, HalfARecordAtTheEndOfTheFile) {
    // The body has no end record of its own, so the three bytes added next are the only trace of
    // one.
    std::vector<uint8_t> body = Lib::SelectorBody({{SEL_SET_PARAM_A, 3}});
    body.insert(body.end(), {0xFF, 0xFF, 0x00}); // SEL_END cut short
    // An incomplete record does not count as the end, even though its opcode bytes are there. It
    // is reported at position 2 and the run gives 0.
    EXPECT_EQ(RunBody(body), 0);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{InvalidToken(2)});
    EXPECT_EQ(out.paramA, 3u);
}

TEST_F(TransformSelectorTest, TransformNumbersCompareSigned) {
    // A negative operand is not above 0xFFFF: its low 16 bits become the transform, which
    // no library holds, so the maps of the operation refuse it later.
    EXPECT_EQ(Run({{SEL_SET_TRANSFORM, 0xFFFFFFFF}, {SEL_FAIL, 0xFFFFFFF9}, {SEL_END, 0}}), 0);
    EXPECT_EQ(out.transform, 0xFFFF);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{
                               "Please Contact KVX\nTransform Selector Error Condition = -7"});
}

TEST_F(TransformSelectorTest, MiscValues) {
    struct Case {
        // Divided as a signed number by 0x10000: the quotient is the index and the remainder the
        // value.
        uint32_t operand;
        std::array<uint16_t, 5> misc;
        bool refused;
    };
    // There are five values, so index 4 is the last and 5 is refused. 0xFFFF'0005 is -65531: the
    // quotient is 0 and the remainder's low half is 5, so misc[0] becomes 5. 0xFFFF'0000 is
    // -65536: the quotient is -1, an index of 0xFFFF, which is refused. 0x8000'0000 gives -32768,
    // which becomes index 0x8000.
    const Case cases[] = {
        {0x0001'0005, {9, 5, 9, 9, 9}, false},
        {0x0004'FFFF, {9, 9, 9, 9, 0xFFFF}, false},
        {0x0005'0001, {9, 9, 9, 9, 9}, true},
        // Negative operands: a quotient of 0 keeps index 0 and the remainder's low 16 bits;
        // a negative quotient is an index of 0x8000 or more, never one below the values.
        {0xFFFF'FFFF, {0xFFFF, 9, 9, 9, 9}, false},
        {0xFFFF'0005, {0x0005, 9, 9, 9, 9}, false},
        {0xFFFF'0000, {9, 9, 9, 9, 9}, true},
        {0x8000'0000, {9, 9, 9, 9, 9}, true},
    };
    for (const Case& c : cases) {
        ui.boxes.clear();
        // A refused value is only reported; the program goes on to its end and the result stays 1.
        EXPECT_EQ(Run({{SEL_SET_MISC, c.operand}, {SEL_END, 0}}), 1);
        EXPECT_EQ(out.misc, c.misc) << std::hex << c.operand;
        EXPECT_EQ(ui.Errors(),
                  c.refused ? std::vector<std::string>{MiscValue(1)} : std::vector<std::string>{})
            << std::hex << c.operand;
    }
}

} // namespace
