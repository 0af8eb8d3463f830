#pragma once
// What a file's information says it found, for a reader with no window to show it in (a
// terminal): each error or warning as one line, and what a binary image's contents show it to
// be. The window's advice on where to look next (a line beginning "To ") is left out.

#include <string>
#include <vector>

struct CFileFinding {
    enum class Kind { Error, Warning, Appears };
    Kind kind;
    // Its lines joined by single blanks, without the blanks the information indents them by.
    std::string text;
};

std::vector<CFileFinding> FileFindings(const std::string& information);
