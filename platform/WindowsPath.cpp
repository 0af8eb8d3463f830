/*
 * Turns a Windows-style path into one this system can open. The text changes come first, and the
 * folder tree is searched just when the result does not exist as it stands. The walk then goes
 * from left to right, since each component is looked up inside the prefix resolved so far.
 * ResolveWindowsPath runs the same walk and drops the list of matches.
 */
#include "platform/WindowsPath.h"

#include "platform/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing and keeps its written name.
    return ::lstat(path.c_str(), &info) == 0;
}

// The entries of the folder whose names match without regard to case, in name order.
std::vector<std::string> MatchesInFolder(const std::string& folder, const std::string& name) {
    std::vector<std::string> matches;
    std::error_code error;
    // The error_code forms report a failure instead of throwing: a folder that cannot be opened
    // gives no matches.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, name))
            matches.push_back(std::move(entry));
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

} // namespace

WindowsPathLookup LookUpWindowsPath(std::string_view path) {
    WindowsPathLookup lookup;
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    // "C:\JOBS\A.SCR" becomes "/JOBS/A.SCR", while "C:A.SCR" becomes the relative "A.SCR".
    if (written.size() >= 2 && std::isalpha(static_cast<unsigned char>(written[0])) &&
        written[1] == ':')
        written.erase(0, 2);
    if (written.empty() || Exists(written)) {
        lookup.path = written;
        return lookup;
    }

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= written.size()) {
        size_t slash = written.find('/', start);
        if (slash == std::string::npos)
            slash = written.size();
        if (slash > start)
            parts.push_back(written.substr(start, slash - start));
        start = slash + 1;
    }
    std::string resolved = written[0] == '/' ? "/" : "";
    bool searching = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i];
        // With Data/readme.txt on disk, "DATA/README.TXT" first resolves to "Data/", and
        // README.TXT is then looked for in there.
        if (searching && part != "." && part != ".." && !Exists(resolved + part)) {
            const std::vector<std::string> matches = MatchesInFolder(resolved, part);
            if (matches.size() == 1) {
                part = matches.front();
            } else {
                searching = false;
                for (const std::string& match : matches)
                    lookup.matches.push_back(resolved + match);
            }
        }
        resolved += part;
        if (i + 1 < parts.size())
            resolved += '/';
    }
    // The split drops empty components, so a closing slash has to be put back here.
    if (written.back() == '/' && resolved.back() != '/')
        resolved += '/';
    lookup.path = std::move(resolved);
    return lookup;
}

std::string ResolveWindowsPath(std::string_view path) { return LookUpWindowsPath(path).path; }
