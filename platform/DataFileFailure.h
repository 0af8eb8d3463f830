#pragma once
// The one message of a data file of the program (the device database, the transform files,
// the device-data files) that could not be used: it names the file and, where the system gave
// one, its reason, so that a file that could not be read is never taken for one of the wrong
// version.

#include <cstdint>
#include <string>

// The file could not be opened: "Can't open file: " with the path and why.
void ShowDataFileUnopened(const std::string& path, int error);
// The file could not be used: with a read error (error not 0), "Can't read file: " with the
// path and why; else (every byte was read) the message of its contents, with the path.
void ShowDataFileUnusable(const std::string& path, int error, uint32_t contentsMessage);
