/*
 * Reads the two installed references into lookup structures the tests can query. A header is
 * parsed anew on each GputilsSymbols call, while avrdude's file is parsed on first use and kept
 * for the rest of the run. A file that cannot be opened is recorded as a test failure, yet the
 * lookup still returns, with an empty map or -1. AVR sizes are resolved by walking from a part to
 * its parent, so a part need not state a size it inherits.
 */
#include "ReferenceFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <vector>

std::map<std::string, uint32_t> GputilsSymbols(const std::string& part) {
    std::map<std::string, uint32_t> symbols;
    std::ifstream in("/usr/share/gputils/header/" + part + ".inc");
    EXPECT_TRUE(in.is_open()) << "gputils header of " << part << " (package gputils)";
    // Matches lines such as "_CP_ON EQU H'000F'"; other lines are skipped. A name that occurs
    // twice keeps its last value.
    static const std::regex equ(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+EQU\s+H'([0-9A-Fa-f]+)')");
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, equ))
            symbols[m[1]] = static_cast<uint32_t>(std::stoul(m[2], nullptr, 16));
    return symbols;
}

namespace {

struct AvrPart {
    std::string parent;
    std::vector<std::string> lines;
};

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    const size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The quoted text of a line such as: id = "t13";  or  memory "eeprom"
std::string Quoted(const std::string& line) {
    // Without a quote, a + 1 wraps to 0, which is still a valid start for find; the check on a
    // discards that result.
    const size_t a = line.find('"');
    const size_t b = line.find('"', a + 1);
    return a == std::string::npos || b == std::string::npos ? std::string()
                                                            : line.substr(a + 1, b - a - 1);
}

const std::map<std::string, AvrPart>& AvrParts() {
    static const std::map<std::string, AvrPart> parts = [] {
        std::map<std::string, AvrPart> all;
        std::ifstream in("/etc/avrdude.conf");
        EXPECT_TRUE(in.is_open()) << "/etc/avrdude.conf (package avrdude)";
        std::string raw, id, parent;
        std::vector<std::string> lines;
        bool inPart = false;
        while (std::getline(in, raw)) {
            const std::string line = Trim(raw);
            // The test on raw accepts a part at column 0 only, just as the block ends at an
            // unindented ";". An indented ";" closes a memory inside the block.
            if (!inPart && line.rfind("part", 0) == 0 && raw.rfind("part", 0) == 0) {
                inPart = true;
                parent = line.find("parent") != std::string::npos ? Quoted(line) : "";
                id.clear();
                lines.clear();
            } else if (inPart && raw == ";") {
                all[id] = AvrPart{parent, lines};
                inPart = false;
            } else if (inPart) {
                // The first id line wins, since id is cleared when a block opens.
                if (id.empty() && line.rfind("id", 0) == 0)
                    id = Quoted(line);
                lines.push_back(line);
            }
        }
        return all;
    }();
    return parts;
}

int MemorySizeIn(const std::string& partId, const std::string& memory) {
    auto it = AvrParts().find(partId);
    if (it == AvrParts().end())
        return -1;
    // The parent's size is the starting value, and a size in the part's own lines then overrides
    // it.
    int size = it->second.parent.empty() ? -1 : MemorySizeIn(it->second.parent, memory);
    bool inMemory = false;
    for (const std::string& line : it->second.lines) {
        if (line.rfind("memory", 0) == 0)
            inMemory = Quoted(line) == memory;
        else if (line == ";")
            inMemory = false;
        else if (inMemory && line.rfind("size", 0) == 0)
            size = static_cast<int>(std::stoul(line.substr(line.find('=') + 1), nullptr, 0));
    }
    return size;
}

} // namespace

int AvrdudeMemorySize(const std::string& partId, const std::string& memory) {
    return MemorySizeIn(partId, memory);
}
