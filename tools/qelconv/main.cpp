#include "tools/qelconv/QelConv.h"

#include <iostream>

int main(int argc, char** argv) {
    CQelConv conversion;
    return conversion.Run(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
