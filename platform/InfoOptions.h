#pragma once
// --help and --version of the programs, answered before anything else starts: no display, no
// settings folder, no emulator socket is needed to ask a program what it is.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// True when --help or --version is among the arguments, after writing the usage text or the
// version line ("qelconv V1.00") to out; the program then ends with status 0.
bool AnswerInfoOption(const std::vector<std::string>& args, std::string_view program,
                      std::string_view usage, std::ostream& out);
