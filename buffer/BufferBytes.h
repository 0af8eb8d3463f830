#pragma once
// Bytes of an object buffer in bulk, for the operations that walk a whole block (search,
// checksum, comparison, copy): a window load at a time instead of a page check per byte.

#include <cstdint>

class CObjFile;

// Copies count bytes from address on into out, as CObjFile::GetByte reads them: the stored
// values whether defined or not, 0x55 outside the window. Addresses past the top of the 32-bit
// space are not read (the caller keeps address + count within it). False when pages could not
// be read (their message shown): fill then stands in some of the places, and the bytes are not
// the file's.
bool ReadBufferBytes(CObjFile& buffer, uint32_t address, uint64_t count, uint8_t* out);

// For bytes on their way to a device: copies count bytes from address on as GetByte reads them
// (the address wrapping at the top of the space) and says whether they are all the file's:
// false when a load failed while they were taken (its message shown), so that fill stands in
// some of their places.
bool TakeFileBytes(CObjFile& buffer, uint32_t address, uint32_t count, uint8_t* out);
