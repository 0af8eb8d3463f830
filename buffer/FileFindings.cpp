/*
 * Scans the information text line by line and gathers its findings in order. A flag carries the
 * state between lines: it is set while an error or warning may still take continuation lines.
 */
#include "buffer/FileFindings.h"

#include "formats/FormatRules.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <algorithm>
#include <sstream>

std::vector<CFileFinding> FileFindings(const std::string& information) {
    std::vector<CFileFinding> findings;
    bool inFinding = false;
    const std::string appears(TrimRight(LoadString(IDS_INFO_FORMAT_APPEARS)));
    std::istringstream lines(information);
    for (std::string read; std::getline(lines, read);) {
        std::string_view line = TrimRight(read);
        // A line of blanks alone gives npos, which the minimum turns into the line's size, leaving
        // it empty.
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        if (line.rfind(appears, 0) == 0) {
            findings.push_back({CFileFinding::Kind::Appears, std::string(line)});
            inFinding = false;
        } else if (line.rfind("ERROR:", 0) == 0 || line.rfind("WARNING:", 0) == 0) {
            const bool error = line.front() == 'E';
            findings.push_back({error ? CFileFinding::Kind::Error : CFileFinding::Kind::Warning,
                                std::string(line)});
            inFinding = true;
        } else if (line.empty() || line.rfind("To ", 0) == 0) {
            inFinding = false;
        } else if (inFinding) {
            // The flag is set only after a finding was added, so back() has an element here.
            findings.back().text.append(" ").append(line);
        }
    }
    return findings;
}
