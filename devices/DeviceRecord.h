#pragma once
// One 128-byte record of the device database "QED.BIN", field by field as stored. Record 0
// of the file is the header (a little-endian version word, 1); records 1 to n are devices.
// Below offset 64 multi-byte fields are big-endian (except Availability), from 64 on
// little-endian: the mixture is the file's, not ours.

#include <cstddef>
#include <cstdint>
#include <string>

enum RecordOffset : uint32_t {
    RO_LOGIC_NUMBER = 0,
    RO_EXTENSION_NUMBER = 2,
    RO_FAMILY = 4,
    RO_VARIANT = 5,
    RO_FILE_KIND = 6,
    RO_BOTTOM_ADDRESS = 7,
    RO_NOTE_NUMBER = 11,
    RO_AVAILABILITY = 13,
    RO_TRANSFORM_NUMBER = 17,
    RO_EMAP_NUMBER = 18,
    RO_SELECTOR_PARAM_B = 20,
    RO_SELECTOR_PARAM_A = 24,
    RO_GARNET_PARAM9 = 28,
    RO_GARNET_PARAM10 = 30,
    RO_GARNET_TYPE_CODE = 34,
    RO_SIZE = 36,
    RO_DATA_BITS = 40,
    RO_FLAGS1 = 42,
    RO_FLAGS2 = 43,
    RO_FLAGS3 = 44,
    RO_GARNET_ADAPTER = 45,
    RO_DATA_MASK_CODE = 48,
    RO_PROG_VOLTAGE = 50,
    RO_GARNET_PARAM3 = 52,
    RO_GARNET_PARAM4 = 54,
    RO_ALGORITHM_A = 56,
    RO_ALGORITHM_B = 57,
    RO_ALGORITHM_C = 59,
    RO_ALGORITHM_FLAGS = 61,
    RO_GARNET_PARAM_MASK = 62,
    RO_MANUFACTURER = 64,
    RO_NAME = 66,
    RO_PINS = 90,
    RO_MODEL_SUPPORT = 92,
    RO_PACKAGE = 98,
    RO_DEVICE_CODE = 100,
    RO_RECORD_FLAGS = 102,
    RO_CATEGORY = 104,
    RO_VIREO_ADAPTER = 114,
    RO_HALCYON_ADAPTER = 116,
};

// Flag bits of the three flag bytes.
enum : uint8_t {
    F1_NO_BLANK_CHECK = 0x01,
    F1_NO_SET_OF_DEVICES = 0x04,
    F1_ERASES_FIRST = 0x10,
    F1_NO_VERIFY_PASS = 0x20,
    F1_NO_CHECKSUM = 0x40,
    F1_JTAG_VOLTAGE = 0x80,

    F2_READ_ONLY = 0x01,
    F2_ERASABLE = 0x08,

    F3_NO_MANUAL = 0x02,
    F3_NO_APPEND = 0x04,
    F3_NO_VERIFY = 0x08,
    F3_NO_READ = 0x10,
    F3_NO_SERIAL = 0x20,
    F3_PROGRAMMER_CHECKSUM = 0x80,
};

enum : uint32_t {
    MS_HIDDEN = 0x200000,
    MS_PRIVATE = 0x400000,
};

enum : uint16_t {
    RF_PREFERRED = 0x0001,
};

struct DeviceRecord {
    static constexpr uint32_t kSize = 128;
    static constexpr uint32_t kNameLength = 24;
    static constexpr uint16_t kVersion = 1;
    // The byte that stands for a blank in a stored name.
    static constexpr uint8_t kNameBlank = 0xFA;

    uint16_t LogicNumber = 0;
    uint16_t ExtensionNumber = 0;
    uint8_t Family = 0;
    uint8_t Variant = 0;
    uint8_t FileKind = 0;
    uint32_t BottomAddress = 0;
    uint16_t NoteNumber = 0;
    uint32_t Availability = 0;
    uint8_t TransformNumber = 0;
    uint8_t EMapNumber = 0;
    uint32_t SelectorParamB = 0;
    uint32_t SelectorParamA = 0;
    uint16_t GarnetParam9 = 0;
    uint16_t GarnetParam10 = 0;
    uint16_t GarnetTypeCode = 0;
    uint32_t Size = 0;
    uint8_t DataBits = 8;
    uint8_t Flags1 = 0;
    uint8_t Flags2 = 0;
    uint8_t Flags3 = 0;
    uint16_t GarnetAdapter = 0;
    uint16_t DataMaskCode = 0;
    uint16_t ProgVoltage = 0;
    uint16_t GarnetParam3 = 0;
    uint16_t GarnetParam4 = 0;
    uint8_t AlgorithmA = 0;
    uint16_t AlgorithmB = 0;
    uint16_t AlgorithmC = 0;
    uint8_t AlgorithmFlags = 0;
    uint16_t GarnetParamMask = 0;
    uint16_t Manufacturer = 0;
    uint8_t Name[kNameLength] = {};
    uint16_t Pins = 0;
    uint32_t ModelSupport = 0;
    uint8_t Package = 0;
    uint16_t DeviceCode = 0;
    uint16_t RecordFlags = 0;
    uint16_t Category = 0;
    uint16_t VireoAdapter = 0;
    uint16_t HalcyonAdapter = 0;

    // The stored name as shown: at most 24 bytes, up to the first zero, 0xFA as a blank.
    std::string GetName() const;
    // Stores a name of at most 24 characters, blanks as 0xFA; false when it is too long.
    bool SetName(const std::string& name);

    void Encode(uint8_t out[kSize]) const;
    void Decode(const uint8_t in[kSize]);
};

// The header record: the version word and zero bytes.
void EncodeDatabaseHeader(uint8_t out[DeviceRecord::kSize]);
