/*
 * Answers or sorts a command line before the program acts on it. ReadCommandLine walks the
 * arguments once, gathering operands and toolkit options and only noting help or version. The
 * verdict comes after the walk, so a later bad argument still overrides an earlier --help.
 * AnswerInfoOption writes the actual answer for it, and can also be called alone.
 */
#include "platform/InfoOptions.h"

#include "platform/Version.h"

#include <algorithm>
#include <optional>

bool AnswerInfoOption(const std::vector<std::string>& args, std::string_view program,
                      std::string_view usage, std::ostream& out) {
    const auto has = [&args](std::string_view option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    if (has("--help"))
        out << usage;
    else if (has("--version"))
        out << program << ' ' << VersionText(GetProgramVersion()) << '\n';
    else
        return false;
    out.flush();
    return true;
}

namespace {

// The passed-on option an argument names, with one dash or two; none for another.
std::optional<PassedOption> PassedOptionOf(std::string_view arg, const CommandLineRules& rules) {
    // The caller has made sure of a leading dash and at least one more character. Both
    // "-platform=x" and "--platform=x" become "platform=x", and the name looked up is "platform".
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const std::string_view name = arg.substr(0, arg.find('='));
    for (const PassedOption& option : rules.passedOn)
        if (option.name == name)
            return option;
    return std::nullopt;
}

} // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args, const CommandLineRules& rules,
                            std::ostream& out, std::ostream& err) {
    CommandLine line;
    bool help = false, version = false, optionsEnded = false;
    std::string refusal;
    for (size_t i = 0; i < args.size() && refusal.empty(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" counts as an operand, as does everything after the first "--".
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!option) {
            if (arg.empty())
                refusal = "an empty argument names no file";
            else if (line.operands.size() == rules.mostOperands)
                refusal = "one argument too many: " + arg;
            else
                line.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (const std::optional<PassedOption> passed = PassedOptionOf(arg, rules)) {
            line.passedOn.push_back(arg);
            // "-platform x" takes two arguments and "-platform=x" one. The next argument is taken
            // as the value even if it starts with a dash, so "--help" there is not answered.
            if (passed->takesValue && arg.find('=') == std::string::npos) {
                if (i + 1 == args.size())
                    refusal = "option " + arg + " needs a value";
                else
                    line.passedOn.push_back(args[++i]);
            }
        } else {
            refusal = "unknown option " + arg;
        }
    }
    if (!refusal.empty()) {
        err << rules.program << ": " << refusal << '\n' << rules.usage;
        err.flush();
        line.verdict = CommandLine::Verdict::Refused;
    } else if (help || version) {
        // With both given, help wins over version.
        AnswerInfoOption({help ? "--help" : "--version"}, rules.program, rules.usage, out);
        line.verdict = CommandLine::Verdict::Answered;
    }
    return line;
}
