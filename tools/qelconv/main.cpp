#include "platform/InfoOptions.h"
#include "tools/qelconv/QelConv.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AnswerInfoOption(args, "qelconv", CQelConv::Usage(), std::cout))
        return 0;
    CQelConv conversion;
    return conversion.Run(args, std::cerr);
}
