#include "platform/WindowsPath.h"

#include "platform/TextUtil.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of the folder whose name matches without regard to case; empty when none does.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
    std::vector<std::string> matches;
    std::error_code error;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, name))
            matches.push_back(std::move(entry));
    }
    if (matches.empty())
        return {};
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::string ResolveWindowsPath(std::string_view path) {
    std::string written(path);
    std::replace(written.begin(), written.end(), '\\', '/');
    if (written.size() >= 2 && std::isalpha(static_cast<unsigned char>(written[0])) &&
        written[1] == ':')
        written.erase(0, 2);
    if (written.empty() || Exists(written))
        return written;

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
        if (searching && part != "." && part != ".." && !Exists(resolved + part)) {
            std::string match = MatchInFolder(resolved, part);
            if (match.empty())
                searching = false;
            else
                part = match;
        }
        resolved += part;
        if (i + 1 < parts.size())
            resolved += '/';
    }
    if (written.back() == '/' && resolved.back() != '/')
        resolved += '/';
    return resolved;
}
