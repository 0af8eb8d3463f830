#pragma once
// Low-level file helpers for the places that must know a write reached the file whole.

#include <cstddef>

// Writes every byte, retrying interrupted and partial writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
// Reads up to size bytes, retrying interrupted and partial reads; the number read, short only
// at end of file or on a failure.
size_t ReadAll(int fd, void* data, size_t size);
