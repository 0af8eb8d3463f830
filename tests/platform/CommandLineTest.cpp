// A program's whole command line is read before it starts anything: what it cannot take is
// refused whatever else comes with it, --help and --version are answered only for a command
// line it could run, "--" ends the options, and a toolkit's options go to the toolkit alone.

#include "platform/InfoOptions.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr PassedOption kToolkit[] = {{"platform", true}, {"reverse", false}};
constexpr const char* kUsage = "usage: qel [FILE]\n";

using Verdict = CommandLine::Verdict;

struct Case {
    std::vector<std::string> args;
    Verdict verdict;
    // Run: the operands; Refused: the line on the error output; Answered: the start of out.
    std::vector<std::string> expected;
    std::vector<std::string> passedOn = {};
};

TEST(CommandLine, IsReadWholeBeforeAnythingIsAnswered) {
    const Case cases[] = {
        {{}, Verdict::Run, {}},
        {{"image.hex"}, Verdict::Run, {"image.hex"}},
        {{"--", "-x.hex"}, Verdict::Run, {"-x.hex"}},
        {{"--", "--help"}, Verdict::Run, {"--help"}},
        {{"-"}, Verdict::Run, {"-"}},
        {{"-platform", "offscreen", "JOB.SCR"},
         Verdict::Run,
         {"JOB.SCR"},
         {"-platform", "offscreen"}},
        {{"--platform=offscreen", "-reverse", "a.hex"},
         Verdict::Run,
         {"a.hex"},
         {"--platform=offscreen", "-reverse"}},
        {{"--help"}, Verdict::Answered, {"usage: qel "}},
        {{"--version"}, Verdict::Answered, {"qel V"}},
        {{"image.hex", "--version"}, Verdict::Answered, {"qel V"}},
        {{"--verison"}, Verdict::Refused, {"qel: unknown option --verison"}},
        {{"--verison", "--help"}, Verdict::Refused, {"qel: unknown option --verison"}},
        {{"--version", "--verison"}, Verdict::Refused, {"qel: unknown option --verison"}},
        {{"--help", "A.SCR", "B.SCR"}, Verdict::Refused, {"qel: one argument too many: B.SCR"}},
        {{""}, Verdict::Refused, {"qel: an empty argument names no file"}},
        {{"--", ""}, Verdict::Refused, {"qel: an empty argument names no file"}},
        {{"--", "a.hex", "-x"}, Verdict::Refused, {"qel: one argument too many: -x"}},
        {{"a.hex", "--", "--"}, Verdict::Refused, {"qel: one argument too many: --"}},
        {{"-platform"}, Verdict::Refused, {"qel: option -platform needs a value"}},
        {{"-platformx", "a"}, Verdict::Refused, {"qel: unknown option -platformx"}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args)
            shown += "'" + arg + "' ";
        SCOPED_TRACE(shown);
        std::ostringstream out, err;
        const CommandLine line = ReadCommandLine(c.args, {"qel", kUsage, 1, kToolkit}, out, err);
        ASSERT_EQ(line.verdict, c.verdict);
        switch (c.verdict) {
        case Verdict::Run:
            EXPECT_EQ(line.operands, c.expected);
            EXPECT_EQ(line.passedOn, c.passedOn);
            EXPECT_EQ(out.str() + err.str(), "");
            break;
        case Verdict::Answered:
            EXPECT_EQ(out.str().rfind(c.expected[0], 0), 0u) << out.str();
            EXPECT_EQ(err.str(), "");
            break;
        case Verdict::Refused:
            // The argument named first, then the usage; nothing on the output.
            EXPECT_EQ(err.str(), c.expected[0] + "\n" + kUsage);
            EXPECT_EQ(out.str(), "");
            break;
        }
    }
}

} // namespace
