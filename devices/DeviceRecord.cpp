/*
 * Converts a device record between its fields and the 128 stored bytes, and its name between shown
 * and stored form. Encode and Decode handle the same fields through helpers that work byte by
 * byte, so the result does not depend on the host's byte order. A change to a field's width, byte
 * order or offset must be made in both, or records no longer survive a round trip. Both pass the
 * name bytes on unchanged; only GetName and SetName translate blanks.
 */
#include "devices/DeviceRecord.h"

#include <cstring>

namespace {

// High byte first: 0x1234 is stored as 12 34.
void PutBE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void PutBE32(uint8_t* p, uint32_t v) {
    PutBE16(p, static_cast<uint16_t>(v >> 16));
    PutBE16(p + 2, static_cast<uint16_t>(v));
}

void PutLE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Low word first, each word low byte first: 0x12345678 is stored as 78 56 34 12.
void PutLE32(uint8_t* p, uint32_t v) {
    PutLE16(p, static_cast<uint16_t>(v));
    PutLE16(p + 2, static_cast<uint16_t>(v >> 16));
}

uint16_t GetBE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// The high word is widened before the shift; as a plain int, a word of 0x8000 or more would be
// shifted into the sign bit.
uint32_t GetBE32(const uint8_t* p) { return uint32_t{GetBE16(p)} << 16 | GetBE16(p + 2); }
uint16_t GetLE16(const uint8_t* p) { return static_cast<uint16_t>(p[1] << 8 | p[0]); }
uint32_t GetLE32(const uint8_t* p) { return uint32_t{GetLE16(p + 2)} << 16 | GetLE16(p); }

} // namespace

std::string DeviceRecord::GetName() const {
    std::string name;
    // A name of 24 characters fills the field and leaves no room for a zero, so the array's end
    // stops the loop as well.
    for (uint8_t byte : Name) {
        if (byte == 0)
            break;
        name += byte == kNameBlank ? ' ' : static_cast<char>(byte);
    }
    return name;
}

bool DeviceRecord::SetName(const std::string& name) {
    // The length is checked before the field is touched, so a refused name leaves the old one in
    // place.
    if (name.size() > kNameLength)
        return false;
    // Without the clearing, a shorter name would keep the tail of a longer one: AB stored over
    // WXYZ would read ABYZ.
    std::memset(Name, 0, sizeof Name);
    for (size_t i = 0; i < name.size(); ++i)
        Name[i] = name[i] == ' ' ? kNameBlank : static_cast<uint8_t>(name[i]);
    return true;
}

void DeviceRecord::Encode(uint8_t out[kSize]) const {
    // Some offsets belong to no field, such as 19, 32 and 33. They are written as zero here and
    // not read by Decode, so decoding and encoding a record does not preserve what they held.
    std::memset(out, 0, kSize);
    PutBE16(out + RO_LOGIC_NUMBER, LogicNumber);
    PutBE16(out + RO_EXTENSION_NUMBER, ExtensionNumber);
    out[RO_FAMILY] = Family;
    out[RO_VARIANT] = Variant;
    out[RO_FILE_KIND] = FileKind;
    PutBE32(out + RO_BOTTOM_ADDRESS, BottomAddress);
    PutBE16(out + RO_NOTE_NUMBER, NoteNumber);
    PutLE32(out + RO_AVAILABILITY, Availability);
    out[RO_TRANSFORM_NUMBER] = TransformNumber;
    out[RO_EMAP_NUMBER] = EMapNumber;
    PutBE32(out + RO_SELECTOR_PARAM_B, SelectorParamB);
    PutBE32(out + RO_SELECTOR_PARAM_A, SelectorParamA);
    PutBE16(out + RO_GARNET_PARAM9, GarnetParam9);
    PutBE16(out + RO_GARNET_PARAM10, GarnetParam10);
    PutBE16(out + RO_GARNET_TYPE_CODE, GarnetTypeCode);
    PutBE32(out + RO_SIZE, Size);
    out[RO_DATA_BITS] = DataBits;
    out[RO_FLAGS1] = Flags1;
    out[RO_FLAGS2] = Flags2;
    out[RO_FLAGS3] = Flags3;
    PutBE16(out + RO_GARNET_ADAPTER, GarnetAdapter);
    PutBE16(out + RO_DATA_MASK_CODE, DataMaskCode);
    PutBE16(out + RO_PROG_VOLTAGE, ProgVoltage);
    PutBE16(out + RO_GARNET_PARAM3, GarnetParam3);
    PutBE16(out + RO_GARNET_PARAM4, GarnetParam4);
    // This field takes a single byte, which puts the next two at the odd offsets 57 and 59; the
    // helpers write single bytes and need no alignment.
    out[RO_ALGORITHM_A] = AlgorithmA;
    PutBE16(out + RO_ALGORITHM_B, AlgorithmB);
    PutBE16(out + RO_ALGORITHM_C, AlgorithmC);
    out[RO_ALGORITHM_FLAGS] = AlgorithmFlags;
    PutBE16(out + RO_GARNET_PARAM_MASK, GarnetParamMask);
    PutLE16(out + RO_MANUFACTURER, Manufacturer);
    std::memcpy(out + RO_NAME, Name, kNameLength);
    PutLE16(out + RO_PINS, Pins);
    PutLE32(out + RO_MODEL_SUPPORT, ModelSupport);
    out[RO_PACKAGE] = Package;
    PutLE16(out + RO_DEVICE_CODE, DeviceCode);
    PutLE16(out + RO_RECORD_FLAGS, RecordFlags);
    PutLE16(out + RO_CATEGORY, Category);
    PutLE16(out + RO_VIREO_ADAPTER, VireoAdapter);
    PutLE16(out + RO_HALCYON_ADAPTER, HalcyonAdapter);
}

// Every field is overwritten, so one record object can serve a whole walk. Values are taken as
// stored, without a range check. The parameter is a pointer despite its array form: the caller
// must supply all 128 bytes.
void DeviceRecord::Decode(const uint8_t in[kSize]) {
    LogicNumber = GetBE16(in + RO_LOGIC_NUMBER);
    ExtensionNumber = GetBE16(in + RO_EXTENSION_NUMBER);
    Family = in[RO_FAMILY];
    Variant = in[RO_VARIANT];
    FileKind = in[RO_FILE_KIND];
    BottomAddress = GetBE32(in + RO_BOTTOM_ADDRESS);
    NoteNumber = GetBE16(in + RO_NOTE_NUMBER);
    Availability = GetLE32(in + RO_AVAILABILITY);
    TransformNumber = in[RO_TRANSFORM_NUMBER];
    EMapNumber = in[RO_EMAP_NUMBER];
    SelectorParamB = GetBE32(in + RO_SELECTOR_PARAM_B);
    SelectorParamA = GetBE32(in + RO_SELECTOR_PARAM_A);
    GarnetParam9 = GetBE16(in + RO_GARNET_PARAM9);
    GarnetParam10 = GetBE16(in + RO_GARNET_PARAM10);
    GarnetTypeCode = GetBE16(in + RO_GARNET_TYPE_CODE);
    Size = GetBE32(in + RO_SIZE);
    DataBits = in[RO_DATA_BITS];
    Flags1 = in[RO_FLAGS1];
    Flags2 = in[RO_FLAGS2];
    Flags3 = in[RO_FLAGS3];
    GarnetAdapter = GetBE16(in + RO_GARNET_ADAPTER);
    DataMaskCode = GetBE16(in + RO_DATA_MASK_CODE);
    ProgVoltage = GetBE16(in + RO_PROG_VOLTAGE);
    GarnetParam3 = GetBE16(in + RO_GARNET_PARAM3);
    GarnetParam4 = GetBE16(in + RO_GARNET_PARAM4);
    AlgorithmA = in[RO_ALGORITHM_A];
    AlgorithmB = GetBE16(in + RO_ALGORITHM_B);
    AlgorithmC = GetBE16(in + RO_ALGORITHM_C);
    AlgorithmFlags = in[RO_ALGORITHM_FLAGS];
    GarnetParamMask = GetBE16(in + RO_GARNET_PARAM_MASK);
    Manufacturer = GetLE16(in + RO_MANUFACTURER);
    std::memcpy(Name, in + RO_NAME, kNameLength);
    Pins = GetLE16(in + RO_PINS);
    ModelSupport = GetLE32(in + RO_MODEL_SUPPORT);
    Package = in[RO_PACKAGE];
    DeviceCode = GetLE16(in + RO_DEVICE_CODE);
    RecordFlags = GetLE16(in + RO_RECORD_FLAGS);
    Category = GetLE16(in + RO_CATEGORY);
    VireoAdapter = GetLE16(in + RO_VIREO_ADAPTER);
    HalcyonAdapter = GetLE16(in + RO_HALCYON_ADAPTER);
}

// Gives 01 00 followed by 126 zero bytes; OpenForWalk compares that first word with kVersion.
void EncodeDatabaseHeader(uint8_t out[DeviceRecord::kSize]) {
    std::memset(out, 0, DeviceRecord::kSize);
    PutLE16(out, DeviceRecord::kVersion);
}
