// qedbuild <source> <database>: compiles the readable device list into the device database.
// A source with a fault leaves the old database untouched and names the entry and field.

#include "tools/qedbuild/DeviceSource.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qedbuild <source> <database>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qedbuild: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    CDeviceSource source;
    if (!source.Parse(text.str(), argv[1]) || !source.WriteDatabase(argv[2])) {
        std::fprintf(stderr, "qedbuild: %s\n", source.Error().c_str());
        return 1;
    }
    std::printf("qedbuild: %zu device records written to %s\n", source.Entries().size(), argv[2]);
    return 0;
}
