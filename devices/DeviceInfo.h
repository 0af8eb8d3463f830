#pragma once
// The selected device of a current-device model: one database record decoded, with the
// adapter of the connected family, the display name and the top address worked out.

#include <cstdint>
#include <string>

struct DeviceInfo {
    uint16_t Code = 0; // DeviceCode; 0 = no device selected
    int32_t Manufacturer = 0;
    uint16_t Pins = 0;
    int32_t Category = 0;
    uint16_t GarnetTypeCode = 0;
    uint32_t Size = 0;            // bytes, or fuses / bytes for JEDEC and POF devices
    uint32_t MappedFuseCount = 0; // set by the E-map gather, not from the record
    uint8_t DataBits = 0;         // 8, 16 or 32; a record's other values count as 8
    uint16_t DataMaskCode = 0;
    uint8_t Flags1 = 0;
    uint8_t Flags2 = 0;
    uint8_t Flags3 = 0;
    uint16_t GarnetAdapter = 0;
    uint16_t VireoAdapter = 0;
    uint16_t HalcyonAdapter = 0;
    uint16_t Adapter = 0;    // the adapter for the connected family
    std::string DisplayName; // short manufacturer name, a blank, the name; at most 31
    std::string Name;        // at most 24 characters
    uint16_t GarnetParamMask = 0;
    uint16_t ProgVoltage = 0;
    uint16_t GarnetParam3 = 0;
    uint16_t GarnetParam4 = 0;
    uint16_t GarnetParam9 = 0;
    uint16_t AlgorithmA = 0;
    uint16_t AlgorithmB = 0;
    uint16_t AlgorithmC = 0;
    uint8_t AlgorithmFlags = 0;
    uint16_t GarnetParam10 = 0;
    uint32_t SelectorParamA = 0;
    uint32_t SelectorParamB = 0;
    uint8_t TransformNumber = 0;
    uint8_t EMapNumber = 0;
    uint16_t LogicNumber = 0;
    uint16_t ExtensionNumber = 0;
    uint8_t Family = 0;
    uint8_t Variant = 0;
    uint8_t FileKind = 0;
    uint32_t BottomAddress = 0;
    uint32_t TopAddress = 0; // BottomAddress + Size - 1
    uint16_t NoteNumber = 0;
    uint8_t Package = 0;

    static constexpr size_t kDisplayNameLength = 31;
};
