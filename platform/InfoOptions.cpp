#include "platform/InfoOptions.h"

#include "platform/Version.h"

#include <algorithm>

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

bool TakeOperands(const std::vector<std::string>& args, size_t most, std::string_view program,
                  std::string_view usage, std::ostream& err, std::vector<std::string>& operands) {
    operands.clear();
    for (const std::string& arg : args) {
        if (!arg.empty() && arg[0] == '-')
            err << program << ": unknown option " << arg << '\n';
        else if (operands.size() == most)
            err << program << ": one argument too many: " << arg << '\n';
        else {
            operands.push_back(arg);
            continue;
        }
        err << usage;
        err.flush();
        return false;
    }
    return true;
}
