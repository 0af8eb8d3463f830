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
