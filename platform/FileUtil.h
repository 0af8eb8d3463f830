#pragma once
// Low-level file helpers for the places that must know a write reached the file whole.

#include <cstddef>
#include <string>
#include <string_view>

// Writes every byte, retrying interrupted and partial writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
// Reads up to size bytes, retrying interrupted and partial reads; the number read, short only
// at end of file or on a failure.
size_t ReadAll(int fd, void* data, size_t size);

// Gives the file these contents through a temporary file in the same folder that is renamed
// over it, so a failure at any point leaves the old contents whole. An existing file keeps its
// permissions. False with errno set when anything failed; the temporary file is then removed.
bool WriteFileReplacing(const std::string& path, std::string_view data);
