#pragma once
// Independent tools (srec_cat, cmp) run from tests: a command line through the shell, its
// standard output read back.

#include <array>
#include <cstdio>
#include <string>

// What the command writes to its standard output; *status (when given) its exit status.
inline std::string ToolOutput(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    std::array<char, 4096> chunk;
    size_t n = 0;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), n);
    const int result = pclose(pipe);
    if (status)
        *status = result;
    return output;
}
