#pragma once
// What the host-protocol controllers share about the fuse images they upload, check and
// download: the 16-bit byte sum, the size checks against the 0x80000-byte work areas and the
// blank test of a bit map.

#include <cstdint>

class CDeviceTypeDlg;

namespace FuseImage {

// The bytes added up modulo 2^16.
uint16_t ByteSum(const uint8_t* bytes, uint32_t count);
// Fuse data of this many bytes fits a work area; message (with the size) when not.
bool DataFits(uint64_t bytes);
// A buffer window of this size can be mapped as a whole fuse image; message when not.
bool WindowHoldsImage(uint32_t windowSize);
// The blank test of the selected device's fuse map: every fuse holds the data mask's bit.
// 1 not blank at position (fuse number of a JEDEC device, else byte), 0 blank.
int BitMapNotBlank(const CDeviceTypeDlg& device, const uint8_t* image, uint32_t& position);

} // namespace FuseImage
