#pragma once
// The command lines of the programs: --help and --version, answered before anything else
// starts (no display, no settings folder, no emulator socket is needed to ask a program what
// it is), and the whole command line of a program that takes operands and passes a toolkit's
// options on, read before the toolkit starts.

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// True when --help or --version is among the arguments, after writing the usage text or the
// version line ("qelconv V1.00") to out; the program then ends with status 0.
bool AnswerInfoOption(const std::vector<std::string>& args, std::string_view program,
                      std::string_view usage, std::ostream& out);

// An option a program passes on to the toolkit below it ("platform" for -platform NAME or
// --platform=NAME).
struct PassedOption {
    std::string_view name;
    bool takesValue;
};

// What a program's command line may hold besides --help, --version and "--" (after which
// every argument is an operand, a file named "-x" among them).
struct CommandLineRules {
    std::string_view program;
    std::string_view usage;
    size_t mostOperands;
    std::span<const PassedOption> passedOn;
};

struct CommandLine {
    enum class Verdict {
        Run,      // operands and passedOn hold what to run with
        Answered, // --help or --version was answered on out: status 0
        Refused,  // err says which argument cannot be taken, and the usage: status 2
    };
    Verdict verdict = Verdict::Run;
    std::vector<std::string> operands;
    // The toolkit's options with their values, in their order.
    std::vector<std::string> passedOn;
};

// Reads the whole command line before the program starts anything: an unknown option, an
// empty operand or one operand too many is refused, whatever else is given (--help included);
// only a command line without such an argument is answered or run.
CommandLine ReadCommandLine(const std::vector<std::string>& args, const CommandLineRules& rules,
                            std::ostream& out, std::ostream& err);
