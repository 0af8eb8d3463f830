#pragma once
// Device databases written for a test into a private data folder.

#include "devices/DeviceRecord.h"
#include "tests/support/TestEnvironment.h"

#include <cstdint>
#include <string>
#include <vector>

class CDeviceTypeDlg;

// Points the data folder at a fresh folder for the object's lifetime.
class CScopedDataFolder {
public:
    explicit CScopedDataFolder(const std::string& name);

    const std::string& Path() const { return m_path; }
    std::string DatabasePath() const { return m_path + "QED.BIN"; }
    // Writes a header of the given version and the records.
    void WriteDatabase(const std::vector<DeviceRecord>& records, uint16_t version = 1) const;
    // Writes raw bytes as the whole database.
    void WriteBytes(const std::vector<uint8_t>& bytes) const;

private:
    std::string m_path;
    CScopedDataDir m_dataDir;
};

// The bytes of a database file: header and records.
std::vector<uint8_t> DatabaseBytes(const std::vector<DeviceRecord>& records, uint16_t version = 1);

// A plain memory device of the given code offered to the given ModelSupport bits.
DeviceRecord MakeRecord(uint16_t code, uint32_t models, const std::string& name = "DEV");

// Connects a programmer model as the main frame does: the shell's model and family, and the
// device model's.
void ConnectModel(CDeviceTypeDlg& dlg, int model);
