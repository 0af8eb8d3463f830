/*
 * Turns the device database into a list of emulated device types held in memory. Load reads the
 * records once, in file order, and converts each through TypeOf; Find then searches that list
 * without touching the database.
 */
#include "tools/qel-emulator/DatabaseCatalogue.h"

#include "devices/DeviceDatabase.h"
#include "devices/DeviceTables.h"

namespace {

// Formats of devices whose data reaches the programmer as a fuse image.
constexpr int kFirstFuseFormat = 19, kLastFuseFormat = 22;
// Flash takes a few microseconds a byte, the slower cells the emulator's general time.
constexpr uint32_t kFlashUsPerByte = 8;

EmulatedDeviceType TypeOf(const DeviceRecord& record) {
    EmulatedDeviceType type;
    type.code = record.DeviceCode;
    type.garnetCode = record.GarnetTypeCode;
    type.name = record.GetName();
    const int format = RequiredFormatOfKind(record.FileKind);
    type.size = record.Size;
    // For these formats Size counts fuses, packed eight to a byte and rounded up: 1001 fuses need
    // 126 bytes. Either selector parameter can raise the result above that.
    if (format >= kFirstFuseFormat && format <= kLastFuseFormat)
        type.size = std::max({record.SelectorParamA, record.SelectorParamB, (record.Size + 7) / 8});
    // A record that yields 0 still gets one byte.
    type.size = std::max<uint32_t>(type.size, 1);
    type.blank = static_cast<uint8_t>(DataMaskOfCode(record.DataMaskCode));
    type.dataBits = DataWidthOfBits(record.DataBits);
    type.family = record.Family;
    type.variant = record.Variant;
    type.erasable = (record.Flags2 & F2_ERASABLE) != 0;
    if (CategoryName(record.Category).find("Flash") != std::string::npos)
        type.programUsPerByte = kFlashUsPerByte;
    return type;
}

} // namespace

std::shared_ptr<CDatabaseCatalogue> CDatabaseCatalogue::Load() {
    CDeviceDatabase database;
    if (!database.OpenQuiet())
        return nullptr;
    auto catalogue = std::make_shared<CDatabaseCatalogue>();
    DeviceRecord record;
    // Records are numbered from 1. A failed read ends the loop and keeps the types gathered so
    // far.
    for (uint32_t r = 1; r <= database.GetRecordCount() && database.ReadRecord(r, record); ++r)
        catalogue->m_types.push_back(TypeOf(record));
    database.Close();
    return catalogue;
}

std::optional<EmulatedDeviceType> CDatabaseCatalogue::Find(uint16_t code, bool garnet) const {
    // Code 0 matches nothing, so records without a code in the chosen field are not returned for
    // it. Among records sharing a code the first in the database wins.
    for (const EmulatedDeviceType& type : m_types)
        if (code != 0 && (garnet ? type.garnetCode : type.code) == code)
            return type;
    return std::nullopt;
}
