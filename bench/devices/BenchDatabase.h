#pragma once
// A device database written for a benchmark into a private folder, which becomes the data
// folder for the object's lifetime.

#include "devices/DeviceRecord.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

class CBenchDatabase {
public:
    // Records 1 to n, each filled by the caller from a plain memory device of code i.
    CBenchDatabase(int n, const std::function<void(int i, DeviceRecord& record)>& fill) {
        char pattern[] = "/tmp/qelbenchdb-XXXXXX";
        m_folder = mkdtemp(pattern);
        setenv("QEL_DATA_DIR", m_folder.c_str(), 1);
        std::ofstream out(m_folder + "/QED.BIN", std::ios::binary);
        uint8_t bytes[DeviceRecord::kSize];
        EncodeDatabaseHeader(bytes);
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        for (int i = 1; i <= n; ++i) {
            DeviceRecord r;
            r.DeviceCode = static_cast<uint16_t>(i);
            r.Category = 145;
            r.Package = 17;
            r.Size = 0x8000;
            fill(i, r);
            r.Encode(bytes);
            out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
    }
    ~CBenchDatabase() { std::filesystem::remove_all(m_folder); }
    CBenchDatabase(const CBenchDatabase&) = delete;
    CBenchDatabase& operator=(const CBenchDatabase&) = delete;

private:
    std::string m_folder;
};
