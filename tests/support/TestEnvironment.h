#pragma once
// Each test process runs in its own folder: settings, state and temporary files never touch
// the user's, and never another test's.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The process's scratch folder (with a trailing '/'), made by the test main.
const std::string& TestScratchFolder();
// A fresh empty sub-folder of the scratch folder.
std::string MakeTestFolder(const std::string& name);
// Reads a whole file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
// n bytes of a repeatable pseudo-random pattern: data that shows shifted, dropped or doubled
// bytes, unlike a counting pattern.
std::vector<uint8_t> TestPattern(size_t n, uint32_t seed);
