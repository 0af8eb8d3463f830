#pragma once
// The programs a script runs (RUN and RUN_STDIO): the command line as the script holds it,
// split into words (a double-quoted run is one word, its quotes removed), the first of them
// the program. A program named with a folder is found as a Windows-style path; one without is
// looked for in PATH, without regard to case when it is not there as written. The wait has no
// time limit: it dispatches the program's own events while the program runs, and ends the
// program when it is told to stop (Abort).

#include "script/ProgramTree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How a program run ended.
enum class ProgramRun {
    NotStarted, // it could not be found or started
    Exited,     // it ended by itself
    Ended,      // it was ended because the wait was told to stop
};

// The words of a command line.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// Where the program of the first word is; empty when it cannot be found.
std::string FindProgram(const std::string& name);
// Runs the command line in the current folder and waits for it; showOutput keeps the
// program's standard input and output on the program's own (RUN_STDIO), handing it the
// terminal while it runs when the program holds one; otherwise they go to /dev/null (RUN).
// Either way the program gets a process group of its own, and runs under a keeper that holds
// every process it starts (ProgramTree.h), so that what it starts ends with it, also what left
// its group or session. exitCode is its exit status, or 128 and the signal that ended it. Once
// stop holds, the program and what it started are ended as a terminal ends what runs in it
// when it closes: hangup and terminate, then kill when they have not gone after
// kProgramEndGraceMs on the program's clock. What a program that ended by itself leaves
// running goes on.
// writtenCommandLine, when given, is the command line as the script file has it, before its
// letters were made upper case: the program is looked for by its first word.
ProgramRun RunProgramAndWait(std::string_view commandLine, bool showOutput, int& exitCode,
                             const std::function<bool()>& stop = {},
                             std::string_view writtenCommandLine = {});
