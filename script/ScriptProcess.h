#pragma once
// The programs a script runs (RUN and RUN_STDIO): the command line as the script holds it,
// split into words (a double-quoted run is one word, its quotes removed), the first of them
// the program. A program named with a folder is found as a Windows-style path; one without is
// looked for in PATH, without regard to case when it is not there as written. The wait has no
// time limit: it dispatches the program's own events while the program runs.

#include <string>
#include <string_view>
#include <vector>

// The words of a command line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// Where the program of the first word is; empty when it cannot be found.
std::string FindProgram(const std::string& name);
// Runs the command line in the current folder and waits for it; showOutput keeps the
// program's standard input and output on the program's own (RUN_STDIO), otherwise they go
// to /dev/null (RUN). False when it could not be started; exitCode is its exit status, or
// 128 and the signal that ended it.
bool RunProgramAndWait(std::string_view commandLine, bool showOutput, int& exitCode);
