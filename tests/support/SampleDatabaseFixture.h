#pragma once
// A fixture over the sample device database built with the program: fresh settings, the
// built data folder, and every record read once.

#include "devices/DeviceDatabase.h"
#include "platform/ShellState.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class CSampleDatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        CDeviceDatabase database;
        ASSERT_TRUE(database.OpenForWalk()) << CDeviceDatabase::GetPath();
        DeviceRecord r;
        for (uint32_t i = 1; database.ReadRecord(i, r); ++i)
            records.push_back(r);
        ASSERT_FALSE(records.empty());
    }
    void TearDown() override { Shell() = CShellState{}; }

    const DeviceRecord* Find(const std::string& name) const {
        for (const DeviceRecord& r : records)
            if (r.GetName() == name)
                return &r;
        return nullptr;
    }

    CScopedDataDir data{BuiltDataFolder()};
    CRecordingUi ui;
    std::vector<DeviceRecord> records;
};
