#pragma once
// Paths as scripts, settings and command lines write them, in Windows style: a backslash is a
// separator, a drive letter names no folder here, and a name that does not exist as written
// is found without regard to case, component by component (scripts upper-case the file names
// they hold outside quotes), but only where exactly one entry of the folder matches it.

#include <string>
#include <string_view>
#include <vector>

struct WindowsPathLookup {
    // The path to use on this system: backslashes made '/', a leading "X:" dropped, and every
    // component that does not exist as written replaced by the one entry of its folder that
    // matches it without regard to case. From the first component that matches no entry, or
    // several, the rest is kept as written, so a file still to be made keeps the name the
    // script gave it.
    std::string path;
    // Several entries match a component without regard to case and none as written: their
    // paths, in name order. Empty when the path is not ambiguous.
    std::vector<std::string> matches;
};

WindowsPathLookup LookUpWindowsPath(std::string_view path);
// The path alone; an ambiguous component is kept as written, so it names none of its matches.
std::string ResolveWindowsPath(std::string_view path);
