#pragma once
// Device checksums: the mask ranges that say which bytes enter, grouped into elements of 1,
// 2 or 4 bytes with an AND mask and an add value, and the three ways of summing them (masked
// sum, CRC-16/MODBUS, 32-bit signature). Mask ranges come one per call through the
// program-wide mask cursor.

#include "devices/MemoryMap.h"

#include <cstdint>

class IDeviceImage;
class IDeviceTypeOwner;

struct MaskRange {
    uint8_t devFlag = 0; // 1 when the device defines the layout
    int kind = 1;        // element width in bytes: 1, 2 or 4
    uint32_t andMask = 0xFF;
    uint32_t addValue = 0;
    uint32_t start = 0;
    uint32_t end = 0;
};

enum ChecksumMethod : int {
    CSM_MASKED_SUM = 0,
    CSM_SIGNATURE = 3,
};

class CDeviceChecksum {
public:
    static constexpr int kMaxMaskRanges = 16;

    // The mask ranges of the device, in order; the generic range takes its kind from the
    // owner's checksum width. Returns the number of ranges (at least 1).
    static int BuildMaskRanges(const MapDevice& device, const IDeviceTypeOwner* owner,
                               MaskRange (&ranges)[kMaxMaskRanges]);

    // One step of the mask iteration on the shared mask cursor. As with the address ranges,
    // an iteration that lost the cursor gets 0, and a checksum asked for inside another one
    // covers no range; the misuse is logged.
    static int GetMaskRange(const void* iterator, const MapDevice& device,
                            const IDeviceTypeOwner* owner, MaskRange& range, int first);
    static uint8_t GetFirstMaskKind(const void* iterator, const MapDevice& device,
                                    const IDeviceTypeOwner* owner, int& kind);

    static int GetChecksumMethod(const MapDevice& device);
    static uint32_t CalcChecksum(const void* iterator, const MapDevice& device,
                                 const IDeviceTypeOwner* owner, IDeviceImage& image, int& method);
    static uint32_t SumMaskedRanges(const void* iterator, const MapDevice& device,
                                    const IDeviceTypeOwner* owner, IDeviceImage& image);
    static uint32_t CalcCrc16(const void* iterator, const MapDevice& device,
                              const IDeviceTypeOwner* owner, IDeviceImage& image);
    static uint32_t CalcSignature32(const void* iterator, const MapDevice& device,
                                    const IDeviceTypeOwner* owner, IDeviceImage& image);

    // The building blocks, exposed for their own checks.
    static uint16_t Crc16Update(uint16_t crc, uint8_t byte);
    static uint32_t SignatureUpdate(uint32_t signature, uint8_t byte);
};
