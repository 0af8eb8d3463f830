/*
 * Builds device records and database files for the tests and connects a programmer model. Records
 * from MakeRecord are encoded behind a header by DatabaseBytes, and CScopedDataFolder writes the
 * result to its folder.
 */
#include "tests/devices/DeviceTestSupport.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"

#include "tests/support/TestEnvironment.h"

#include <fstream>
#include <stdexcept>

CScopedDataFolder::CScopedDataFolder(const std::string& name)
    : m_path(MakeTestFolder(name)), m_dataDir(m_path) {}

std::vector<uint8_t> DatabaseBytes(const std::vector<DeviceRecord>& records, uint16_t version) {
    // The header takes up a full record's length, with the version in its first two bytes, low
    // byte first; n records make (n + 1) * kSize bytes.
    std::vector<uint8_t> bytes(DeviceRecord::kSize, 0);
    bytes[0] = static_cast<uint8_t>(version);
    bytes[1] = static_cast<uint8_t>(version >> 8);
    for (const DeviceRecord& r : records) {
        uint8_t raw[DeviceRecord::kSize];
        r.Encode(raw);
        bytes.insert(bytes.end(), raw, raw + DeviceRecord::kSize);
    }
    return bytes;
}

void CScopedDataFolder::WriteDatabase(const std::vector<DeviceRecord>& records,
                                      uint16_t version) const {
    WriteBytes(DatabaseBytes(records, version));
}

void CScopedDataFolder::WriteBytes(const std::vector<uint8_t>& bytes) const {
    // Replaces an earlier database; binary mode keeps bytes of value 0x0A from being translated.
    std::ofstream out(DatabasePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Also true when the file could not be opened.
    if (!out)
        throw std::runtime_error("cannot write " + DatabasePath());
}

// Tests elsewhere expect these defaults, such as 28 pins and size 0x8000, in their results.
DeviceRecord MakeRecord(uint16_t code, uint32_t models, const std::string& name) {
    DeviceRecord r;
    r.DeviceCode = code;
    r.ModelSupport = models;
    r.SetName(name);
    r.Manufacturer = 1;
    r.Category = 145;
    r.Package = 17;
    r.Pins = 28;
    r.Size = 0x8000;
    r.DataBits = 8;
    r.DataMaskCode = 1;
    return r;
}

void ConnectModel(CDeviceTypeDlg& dlg, int model) {
    Shell().model = model;
    Shell().family = GetModelFamily(model);
    dlg.SetModel(model);
    dlg.SetFamily(GetModelFamily(model));
}
