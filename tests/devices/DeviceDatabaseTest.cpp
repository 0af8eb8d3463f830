/*
 * Tests reading of the device database by record number and the arithmetic that turns a file's
 * length into a record count. Each test writes its own database into a scoped data folder and
 * opens it through CDeviceDatabase. Records are numbered from 1 because the header takes the place
 * of record 0.
 */
#include "devices/DeviceDatabase.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(DeviceDatabaseTest, ReadsRecordsInAnyOrder) {
    CRecordingUi ui;
    CScopedDataFolder data("db-order");
    std::vector<DeviceRecord> records;
    for (int i = 1; i <= 5; ++i)
        records.push_back(MakeRecord(static_cast<uint16_t>(i), 0x20000, "R" + std::to_string(i)));
    data.WriteDatabase(records);
    CDeviceDatabase database;
    ASSERT_TRUE(database.OpenForWalk());
    EXPECT_EQ(database.GetRecordCount(), 5u);
    DeviceRecord r;
    // The order mixes steps forward, jumps back and a repeat, so a reader that relied on its file
    // position would return the wrong name.
    for (uint32_t index : {1u, 2u, 5u, 3u, 4u, 4u, 1u, 2u}) {
        ASSERT_TRUE(database.ReadRecord(index, r)) << index;
        EXPECT_EQ(r.GetName(), "R" + std::to_string(index));
    }
    EXPECT_FALSE(database.ReadRecord(0, r)) << "record 0 is the header";
    EXPECT_FALSE(database.ReadRecord(6, r));
    ASSERT_TRUE(database.ReadRecord(5, r)) << "a failed read does not spoil the next";
    EXPECT_EQ(r.GetName(), "R5");
    EXPECT_TRUE(ui.Errors().empty());
}

TEST(DeviceDatabaseTest, CountsWholeRecordsOnly) {
    CRecordingUi ui;
    CScopedDataFolder data("db-count");
    struct Case {
        size_t length;
        uint32_t records;
    };
    std::vector<uint8_t> full = DatabaseBytes({MakeRecord(1, 1), MakeRecord(2, 1)});
    // Header and records take 128 bytes each: 383 bytes hold two whole units, thus one record.
    // Below 128 the count must stay 0 and not go under it, and opening still succeeds.
    for (Case c :
         {Case{384, 2}, Case{383, 1}, Case{256, 1}, Case{255, 0}, Case{128, 0}, Case{100, 0}}) {
        data.WriteBytes(std::vector<uint8_t>(full.begin(), full.begin() + c.length));
        CDeviceDatabase database;
        ASSERT_TRUE(database.OpenQuiet());
        EXPECT_EQ(database.GetRecordCount(), c.records) << c.length;
        // The measured length is the raw size in bytes, including any incomplete record.
        EXPECT_EQ(CDeviceDatabase::MeasureLength(), static_cast<long long>(c.length));
    }
    // A missing file gives -1, which sets it apart from an empty one.
    std::remove(data.DatabasePath().c_str());
    EXPECT_EQ(CDeviceDatabase::MeasureLength(), -1);
    CDeviceDatabase database;
    EXPECT_FALSE(database.OpenQuiet());
    EXPECT_TRUE(ui.Errors().empty()) << "opening a known record shows nothing";
}

} // namespace
