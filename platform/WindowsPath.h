#pragma once
// Paths as scripts, settings and command lines write them, in Windows style: a backslash is a
// separator, a drive letter names no folder here, and a name that does not exist as written
// is found without regard to case, component by component (scripts upper-case the file names
// they hold outside quotes).

#include <string>
#include <string_view>

// The path to use on this system: backslashes made '/', a leading "X:" dropped, and every
// component that does not exist as written replaced by the entry of its folder that matches
// it without regard to case (the first in name order when several do). From the first
// component that matches nothing on, the rest is kept as written, so a file still to be made
// keeps the name the script gave it.
std::string ResolveWindowsPath(std::string_view path);
