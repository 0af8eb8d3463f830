// xformbuild <source> <folder>: compiles the readable transform source into the transform
// library files and the E-map file in the folder. A source with a fault leaves the old files
// untouched and names the line.

#include "tools/xformbuild/TransformSource.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xformbuild <source> <folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xformbuild: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string folder = argv[2];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    CTransformSource source;
    if (!source.Parse(text.str(), argv[1]) || !source.WriteFiles(folder)) {
        std::fprintf(stderr, "xformbuild: %s\n", source.Error().c_str());
        return 1;
    }
    std::printf("xformbuild: %zu entries written to %s\n", source.Entries().size(), folder.c_str());
    return 0;
}
