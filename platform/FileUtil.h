#pragma once
// Low-level file helpers for the places that must know a write reached the file whole.

#include <cstddef>

// Writes every byte, retrying interrupted and partial writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
