#pragma once
// The memory maps of a device: which address ranges of the object buffer each kind of
// transfer covers, by special-function family and variant. Ranges are handed out one per
// call through the program-wide range cursor.

#include <cstdint>

class IDeviceTypeOwner;

enum MemoryArea : int {
    MA_DEVICE = 0,
    MA_PROGRAM_PASS = 1,
    MA_VERIFY_PASS = 2,
    MA_UPLOAD = 3,
    MA_MODULE_CHECK = 4,
    MA_BUFFER = 5,
    MA_MANUAL = 6,
};

// What the rules read of the selected device.
struct MapDevice {
    uint8_t family = 0;
    uint8_t variant = 0;
    uint32_t bottom = 0; // S
    uint32_t top = 0;    // E
    uint16_t code = 0;
    int requiredFormat = 3;
};

// One range of a rule: inclusive addresses, returned only while its Auto special flag (1 to
// 4; 0 none) is set. The two ends of the family-45 pass map are found in the buffer.
struct MapRange {
    enum End : uint8_t { Fixed, LastDefinedLow, LastDefinedHigh };
    uint32_t start = 0;
    uint32_t end = 0;
    uint8_t condition = 0;
    End endKind = Fixed;
};

// The ranges of one area of one device.
struct MapRule {
    static constexpr int kMaxRanges = 6;
    MapRange ranges[kMaxRanges];
    int count = 0;
    void Add(uint32_t start, uint32_t end, uint8_t condition = 0,
             MapRange::End endKind = MapRange::Fixed);
};

class CMemoryMap {
public:
    // The rule of an area (0 to 6); false for any other area.
    static bool BuildRule(const MapDevice& device, const IDeviceTypeOwner* owner, int area,
                          MapRule& rule);

    // One iteration step on the shared cursor; iterator names the model that iterates. An
    // iteration that lost the cursor to another one gets 0, as at its end (the misuse is
    // logged); so does an area size or end asked for inside another one.
    static int GetAddressRange(const void* iterator, const MapDevice& device,
                               const IDeviceTypeOwner* owner, int area, uint32_t& start,
                               uint32_t& end, int first);
    static int GetAreaSize(const void* iterator, const MapDevice& device,
                           const IDeviceTypeOwner* owner, int area);
    static uint32_t GetAreaEnd(const void* iterator, const MapDevice& device,
                               const IDeviceTypeOwner* owner, int area);

    // The highest defined address below limit, or floor when none is; the operation's buffer
    // is scanned downwards.
    static uint32_t LastDefined(const IDeviceTypeOwner* owner, uint32_t limit, uint32_t floor);
};
