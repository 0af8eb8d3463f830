/*
 * Both fakes own a SelectedDevice and hand the dialog a reference to its device, while whatever
 * the dialog asks for lands in public members. A test sets the inputs first (the stored range,
 * statusOk, refuse), drives the dialog through the interface, then compares what was recorded. The
 * calls that return an int return 1, so a refused write shows only in its result argument.
 */
#pragma once
// What the append-specification and manual-programming dialogs talk to, for tests: a device
// of the sample database, an append range kept in memory, and a device memory that refuses
// to be programmed when told to.

#include "controllers/AppendSpecDlg.h"
#include "controllers/ManualProgDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "link/LinkTypes.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

// A device of the sample database in a current-device model of a GarnetB.
class SelectedDevice {
public:
    // The model is connected and the database opened before the code is looked up in it. A failed
    // lookup is reported with EXPECT, since ASSERT cannot return out of a constructor.
    explicit SelectedDevice(uint16_t code) : m_dataDir(BuiltDataFolder()) {
        ConnectModel(m_device, MODEL_GARNET_B);
        m_device.OpenDatabase();
        EXPECT_EQ(m_device.SelectByCode(code, 0), 1);
    }
    // The shell state is global, so it goes back to its defaults for the next test.
    ~SelectedDevice() { Shell() = CShellState{}; }
    const CDeviceTypeDlg& Device() const { return m_device; }

private:
    // Declared before the device, so the data folder is set up first and outlives it.
    CScopedDataDir m_dataDir;
    CDeviceTypeDlg m_device;
};

class FakeAppendOwner : public IAppendRangeOwner {
public:
    explicit FakeAppendOwner(uint16_t code) : selected(code) {}
    const CDeviceTypeDlg& AppendDevice() const override { return selected.Device(); }
    void GetAppendRange(uint32_t& s, uint32_t& l, uint32_t& f) const override {
        s = start;
        l = length;
        f = file;
    }
    void StoreAppendRange(uint32_t s, uint32_t l, uint32_t f) override {
        start = s;
        length = l;
        file = f;
        ++stores;
    }
    int RunAppendOperation(int code) override {
        ran.push_back(code);
        return 1;
    }

    SelectedDevice selected;
    uint32_t start = 0, length = 0x10, file = 0;
    int stores = 0;
    std::vector<int> ran;
};

class FakeProgrammer : public IManualProgrammer {
public:
    explicit FakeProgrammer(uint16_t code) : selected(code) {}
    const CDeviceTypeDlg& ManualDevice() const override { return selected.Device(); }
    bool ManualStatusOk() const override { return statusOk; }
    void ManualRead(uint32_t address, uint8_t* bytes, uint32_t count) override {
        // Addresses never written leave the caller's bytes as they were; asking count first keeps
        // the map from gaining zero entries.
        for (uint32_t i = 0; i < count; ++i)
            if (memory.count(address + i))
                bytes[i] = memory[address + i];
        reads.push_back(address);
    }
    int ManualWrite(uint32_t address, const uint8_t* bytes, uint32_t count, int& result) override {
        // A refusal leaves memory unchanged, yet the attempt is still recorded in writes.
        result = refuse ? XFER_PROGRAM_FAIL : XFER_OK;
        for (uint32_t i = 0; i < count && !refuse; ++i)
            memory[address + i] = bytes[i];
        writes.push_back({address, std::vector<uint8_t>(bytes, bytes + count)});
        return 1;
    }
    void ManualReset() override { ++resets; }

    SelectedDevice selected;
    bool statusOk = true;
    bool refuse = false;
    std::map<uint32_t, uint8_t> memory;
    std::vector<uint32_t> reads;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> writes;
    int resets = 0;
};
