#pragma once
// The command lines of the programs: --help and --version, answered before anything else
// starts (no display, no settings folder, no emulator socket is needed to ask a program what
// it is), and the operands of a program that takes no other option.

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// True when --help or --version is among the arguments, after writing the usage text or the
// version line ("qelconv V1.00") to out; the program then ends with status 0.
bool AnswerInfoOption(const std::vector<std::string>& args, std::string_view program,
                      std::string_view usage, std::ostream& out);

// The operands of a program whose only options are --help and --version (answered before):
// false when an argument starts with '-' or there are more than most operands, after writing
// to err which argument cannot be taken ("qel: unknown option --verison") and the usage; the
// program then ends with status 2 before it starts anything.
bool TakeOperands(const std::vector<std::string>& args, size_t most, std::string_view program,
                  std::string_view usage, std::ostream& err, std::vector<std::string>& operands);
