#include "specials/SectorTables.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>

namespace {

bool In(int v, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Start addresses written as runs: "0-30000/8000,32000" is 0 to 30000 in steps of 8000,
// then 32000 (hexadecimal).
std::vector<uint32_t> Expand(const std::string& runs) {
    std::vector<uint32_t> starts;
    std::stringstream list(runs);
    std::string run;
    while (std::getline(list, run, ',')) {
        const size_t dash = run.find('-'), slash = run.find('/');
        const uint32_t from = static_cast<uint32_t>(std::stoul(run.substr(0, dash), nullptr, 16));
        if (dash == std::string::npos) {
            starts.push_back(from);
            continue;
        }
        const uint32_t to =
            static_cast<uint32_t>(std::stoul(run.substr(dash + 1, slash - dash - 1), nullptr, 16));
        const uint32_t step = static_cast<uint32_t>(std::stoul(run.substr(slash + 1), nullptr, 16));
        for (uint32_t a = from; a <= to; a += step)
            starts.push_back(a);
    }
    return starts;
}

const std::map<int, std::string>& Family17Runs() {
    static const std::map<int, std::string> runs = {
        {0, "0-30000/8000,32000,36000-3A000/1000,3E000"},
        {1, "0,2000,6000-A000/1000,E000,10000-38000/8000"},
        {2, "0,8000,C000-E000/1000"},
        {3, "0,2000-4000/1000,8000"},
        {4, "0-18000/8000,1C000-1E000/1000"},
        {5, "0,2000-4000/1000,8000-18000/8000"},
        {6, "0-38000/8000,3C000-3E000/1000"},
        {7, "0,2000-4000/1000,8000-38000/8000"},
        {8, "0-78000/8000,7C000-7E000/1000"},
        {9, "0,2000-4000/1000,8000-78000/8000"},
        {10, "0-70000/8000,72000,76000-7A000/1000,7E000"},
        {11, "0,2000,6000-A000/1000,E000,10000-78000/8000"},
        {12, "0,F8000"},
        {13, "0-E0000/20000,FC000-FE000/1000"},
        {14, "0,2000-4000/1000,20000-E0000/20000"},
        {15, "0-F8000/8000,FC000-FE000/1000"},
        {16, "0,2000-4000/1000,8000-F8000/8000"},
        {17, "0-3E0000/20000"},
        {18, "0-8000/1000,C000,10000-F8000/8000"},
        {19, "0-F0000/8000,F4000,F8000-FF000/1000"},
        {20, "0,1F0000"},
        {21, "0,8000,20000-1E0000/20000,1F8000-1FF000/1000"},
        {22, "0-8000/1000,20000-1E0000/20000,1F8000"},
        {23, "0"},
        {24, "0-3E0000/20000"},
        {25, "0-1E0000/20000,1F8000-1FF000/1000"},
        {26, "0-8000/1000,20000-1E0000/20000"},
        {27, "0-1E0000/20000,1F8000-1FF000/1000"},
        {28, "0-8000/1000,20000-1E0000/20000"},
        {29, "0-20000/8000,40000-7E0000/20000,7E8000-7F8000/8000"},
        {30, "0,8000,20000-1E0000/20000,1F8000-1FF000/1000"},
        {31, "0-8000/1000,20000-1E0000/20000,1F8000"},
        {32, "0-8000/1000,20000-3E0000/20000,3F8000-3FF000/1000"},
        {33, "0-3F8000/8000,3F9000-3FF000/1000"},
        {34, "0-8000/1000,10000-3F8000/8000"},
        {35, "0-1F8000/8000,1F9000-1FF000/1000"},
        {36, "0-8000/1000,10000-1F8000/8000"},
        {37, "0-1F0000/10000"},
        {38, "0-1F8000/8000,1FC000-1FE000/1000"},
        {39, "0,2000-4000/1000,8000-1F8000/8000"},
        {40, "0-20000/8000,40000-FE0000/20000,FE8000-FF8000/8000"},
        {41, "0-20000/8000,40000-3E0000/20000,3E8000-3F8000/8000"},
        {42, "0-3E0000/20000,3F8000-3FF000/1000"},
        {43, "0-8000/1000,20000-3E0000/20000"},
        {44, "0-20000/8000,40000-1E0000/20000,1E8000-1F8000/8000"},
        {45, "0-3F0000/10000"},
    };
    return runs;
}

const std::map<int, std::string>& Family24Runs() {
    static const std::map<int, std::string> runs = {
        {0, "0-1C000/4000,1D000,1E000"},
        {1, "0,2000-4000/1000,8000-1C000/4000"},
        {2, "0,10000,18000-1C000/2000,1D000,1E000"},
        {3, "0,2000-4000/1000,6000,8000,10000"},
        {4, "0-30000/10000,38000-3C000/2000"},
        {5, "0,4000-8000/2000,10000-30000/10000"},
        {6, "E000"},
        {7, "0"},
        {8, "1E000"},
        {9, "0"},
        {10, "3C000"},
        {11, "0"},
        {13, "0-3E0000/20000"},
        {14, "0-70000/10000,F8000-FC000/2000"},
        {15, "0,4000-8000/2000,10000-70000/10000"},
        {16, "0-F0000/10000,F8000-FC000/2000"},
        {17, "0,4000-8000/2000,10000-F0000/10000"},
        {18, "0-FE0000/20000"},
    };
    return runs;
}

std::vector<uint32_t> StartsOf(const std::map<int, std::string>& runs, int variant) {
    auto it = runs.find(variant);
    return it == runs.end() ? std::vector<uint32_t>{} : Expand(it->second);
}

} // namespace

int Family17SectorCount(int v) {
    if (In(v, {0, 1}))
        return 14;
    if (In(v, {2, 3}))
        return 5;
    if (In(v, {4, 5}))
        return 7;
    if (In(v, {6, 7, 13, 14}))
        return 11;
    if (In(v, {8, 9}))
        return 19;
    if (In(v, {10, 11, 44}))
        return 22;
    if (In(v, {12, 20}))
        return 2;
    if (In(v, {15, 16}))
        return 35;
    if (In(v, {17, 24, 37}))
        return 32;
    if (In(v, {18, 19, 42, 43}))
        return 40;
    if (In(v, {21, 22, 30, 31}))
        return 25;
    if (v == 23)
        return 1;
    if (In(v, {25, 26, 27, 28}))
        return 24;
    if (v == 29)
        return 70;
    if (v == 32)
        return 48;
    if (In(v, {33, 34}))
        return 135;
    if (In(v, {35, 36}))
        return 71;
    if (In(v, {38, 39}))
        return 67;
    if (v == 40)
        return 134;
    if (v == 41)
        return 38;
    if (v == 45)
        return 64;
    return 0;
}

int Family24SectorCount(int v) {
    if (In(v, {0, 1}))
        return 10;
    if (In(v, {2, 3, 4, 5}))
        return 7;
    if (In(v, {6, 7, 8, 9, 10, 11}))
        return 1;
    if (v == 13)
        return 32;
    if (In(v, {14, 15}))
        return 11;
    if (In(v, {16, 17}))
        return 19;
    if (v == 18)
        return 128;
    return 0;
}

int Family22BlockCount(int v) { return In(v, {0, 1}) ? 8 : 0; }

uint32_t Family17DataOffset(int v) {
    if (In(v, {21, 22, 25, 26, 33, 34}))
        return 0x10000;
    if (In(v, {24, 27, 28, 29, 30, 31, 32, 40, 41, 42, 43, 44}))
        return 0x100;
    if (In(v, {35, 36}))
        return 0x2000;
    if (v == 37)
        return 0x12;
    return 0;
}

std::vector<uint32_t> Family17SectorStarts(int v) { return StartsOf(Family17Runs(), v); }
std::vector<uint32_t> Family24SectorStarts(int v) { return StartsOf(Family24Runs(), v); }

std::vector<std::string> Family22BlockLabels(int v) {
    if (v == 0)
        return {"00000-03FFF", "04000-07FFF", "08000-0BFFF", "0C000-0FFFF",
                "10000-13FFF", "14000-17FFF", "18000-1BFFF", "1C000-1FFFF"};
    if (v == 1)
        return {"00000-0FFFF", "10000-1FFFF", "20000-2FFFF", "30000-3FFFF",
                "40000-4FFFF", "50000-5FFFF", "60000-6FFFF", "70000-7FFFF"};
    return {};
}
