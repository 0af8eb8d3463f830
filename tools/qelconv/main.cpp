#include "platform/SettingsStore.h"
#include "tools/qelconv/QelConv.h"

#include <iostream>

int main(int argc, char** argv) {
    // A conversion reads the user's file settings and changes none of them.
    UseSettingsReadOnly();
    CQelConv conversion;
    return conversion.Run({argv + 1, argv + argc}, std::cout, std::cerr);
}
