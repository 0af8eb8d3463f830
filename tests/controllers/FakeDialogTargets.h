#pragma once
// The controllers behind the operation dialogs, as fakes: an append range and a send-data
// transfer that record what the dialog stores and the operation it starts, and a device of
// bytes for manual programming whose writes clear bits only.

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"

#include <cstdint>
#include <map>
#include <vector>

class CAppendTarget : public IAppendController {
public:
    explicit CAppendTarget(CDeviceTypeDlg& device) : m_device(device) {}
    CDeviceTypeDlg& DeviceModel() override { return m_device; }
    uint32_t GetAppendDeviceStart() const override { return start; }
    uint32_t GetAppendLength() const override { return count; }
    uint32_t GetAppendFileStart() const override { return fileStart; }
    void SetAppendDeviceStart(uint32_t bytes) override { start = bytes; }
    void SetAppendLength(uint32_t bytes) override { count = bytes; }
    void SetAppendFileStart(uint32_t bytes) override { fileStart = bytes; }
    int RunOperation(int code) override {
        codes.push_back(code);
        return 1;
    }

    uint32_t start = 0, count = 0, fileStart = 0;
    std::vector<int> codes;

private:
    CDeviceTypeDlg& m_device;
};

// A device of bytes behind the manual programming dialog; writes clear bits only.
class CManualTarget : public IManualProgrammer {
public:
    explicit CManualTarget(CDeviceTypeDlg& device) : m_device(device) {}
    CDeviceTypeDlg& DeviceModel() override { return m_device; }
    int IsStatusOk() const override { return 1; }
    bool ReadLocation(uint32_t address, uint8_t* bytes, uint32_t count) override {
        reads.push_back(address);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = Byte(address + i);
        return true;
    }
    bool ProgramLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                         int& result) override {
        result = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (bytes[i] & ~Byte(address + i))
                result = 1;
            memory[address + i] = Byte(address + i) & bytes[i];
        }
        return true;
    }
    void ResetAfterError() override { ++resets; }
    void EndManual() override { ++ends; }
    uint8_t Byte(uint32_t address) const {
        auto it = memory.find(address);
        return it == memory.end() ? 0xFF : it->second;
    }

    std::map<uint32_t, uint8_t> memory;
    std::vector<uint32_t> reads;
    int resets = 0, ends = 0;

private:
    CDeviceTypeDlg& m_device;
};
