// devdatabuild <source> <folder>: compiles the readable device-data source into the
// device-data files in the folder. A source with a fault leaves the old files untouched and
// names the line.

#include "tools/devdatabuild/DeviceDataSource.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: devdatabuild <source> <folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "devdatabuild: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string folder = argv[2];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    CDeviceDataSource source;
    if (!source.Parse(text.str(), argv[1]) || !source.WriteFiles(folder)) {
        std::fprintf(stderr, "devdatabuild: %s\n", source.Error().c_str());
        return 1;
    }
    for (const auto& [name, records] : source.Files())
        std::printf("devdatabuild: %zu records written to %s%s\n", records.size(), folder.c_str(),
                    name.c_str());
    return 0;
}
