#pragma once
// What every fuzz target shares: a private scratch folder for the process (settings, state,
// temporary and data folders never touch the user's), made once before the first input and
// removed at exit, and files written into it.

#include <cstdint>
#include <string>
#include <vector>

// Makes the scratch folder and points the settings, state and temporary folders into it;
// safe to call more than once. Every target calls it from LLVMFuzzerInitialize.
void FuzzEnterScratchFolder();
// A folder of the scratch folder, emptied.
std::string FuzzFolder(const std::string& name);
// A fault the target found by checking, not by a crash: says what, and stops the run as a crash
// would, so the fuzzer keeps the input.
[[noreturn]] void FuzzFail(const char* what);
// Writes the bytes to a file, replacing it.
void FuzzWriteFile(const std::string& path, const void* data, size_t size);
inline void FuzzWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FuzzWriteFile(path, bytes.data(), bytes.size());
}
inline void FuzzWriteFile(const std::string& path, const std::string& text) {
    FuzzWriteFile(path, text.data(), text.size());
}
