#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string g_scratch;

const std::string& TestScratchFolder() { return g_scratch; }

std::string MakeTestFolder(const std::string& name) {
    fs::path path = fs::path(g_scratch) / name;
    fs::remove_all(path);
    fs::create_directories(path);
    return path.string() + "/";
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
