// The sample database built with the program: whole, consistent, and useful to every model.

#include "devices/AdapterCodes.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceTables.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/SampleDatabaseFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using SampleDatabaseTest = CSampleDatabaseFixture;

// The file holds one record more than the fixture's list, so N listed records require a length of
// (N + 1) * kSize.
TEST_F(SampleDatabaseTest, FileIsWholeRecords) {
    long long length = CDeviceDatabase::MeasureLength();
    // Checked separately because the division below would silently drop an incomplete record at
    // the end.
    EXPECT_EQ(length % DeviceRecord::kSize, 0);
    EXPECT_EQ(static_cast<size_t>(length / DeviceRecord::kSize), records.size() + 1);
}

// Checks each record on its own and, through the map, its place among the records with the same
// code.
TEST_F(SampleDatabaseTest, EveryRecordIsConsistent) {
    std::map<uint16_t, size_t> lastIndexOfCode;
    for (size_t i = 0; i < records.size(); ++i) {
        const DeviceRecord& r = records[i];
        // Adds the record's name to each failure in this pass, since the expectations themselves
        // show only values.
        SCOPED_TRACE(r.GetName());
        EXPECT_NE(r.DeviceCode, 0);
        EXPECT_FALSE(r.GetName().empty());
        EXPECT_FALSE(ManufacturerShortName(r.Manufacturer).empty());
        EXPECT_NE(r.Manufacturer, 0);
        EXPECT_TRUE(IsCategoryCode(r.Category));
        EXPECT_TRUE(IsPackageCode(r.Package));
        EXPECT_TRUE(r.DataBits == 8 || r.DataBits == 16 || r.DataBits == 32);
        EXPECT_GT(r.Size, 0u);
        EXPECT_GT(r.Pins, 0);
        // Hidden and private share this word with the model bits. Once they are masked off
        // something must remain, or the record would be offered to no model.
        EXPECT_NE(r.ModelSupport & ~uint32_t{MS_HIDDEN | MS_PRIVATE}, 0u);
        EXPECT_LT(r.GarnetAdapter, 256);
        // Holds the index at which this code was last seen. In the order A, A, B, A the last
        // record finds index 1 instead of 2 and fails; the first record of a code has nothing to
        // compare.
        auto it = lastIndexOfCode.find(r.DeviceCode);
        if (it != lastIndexOfCode.end()) {
            EXPECT_EQ(it->second, i - 1) << "the records of a code stand together";
        }
        // Stored only after the comparison, which needs the previous index and not the current
        // one.
        lastIndexOfCode[r.DeviceCode] = i;
    }
}

// Works out from the records which codes a model should offer, then has the dialog select each of
// them.
TEST_F(SampleDatabaseTest, EveryModelSelectsEveryCodeOfferedToIt) {
    for (const ProgrammerModelRow& row : ProgrammerModels()) {
        const int model = row.model;
        if (model == MODEL_NONE)
            continue;
        SCOPED_TRACE(row.name);
        CDeviceTypeDlg dlg;
        ConnectModel(dlg, model);
        // A set, because several records may share a code and each code needs selecting just once.
        // Hidden records do not contribute, but private ones do.
        std::set<uint16_t> codes;
        for (const DeviceRecord& r : records)
            if ((r.ModelSupport & ModelSupportBit(model)) && !(r.ModelSupport & MS_HIDDEN))
                codes.insert(r.DeviceCode);
        // Without this a model with no codes would pass, as the loop below would have nothing to
        // do.
        EXPECT_FALSE(codes.empty());
        for (uint16_t code : codes) {
            // A failed selection ends the whole test, since the code read back afterwards would
            // say nothing. The message prints the code in hex.
            ASSERT_EQ(dlg.SelectByCode(code, 0), 1) << std::hex << code;
            EXPECT_EQ(dlg.GetDeviceCode(), code);
        }
        EXPECT_TRUE(ui.Errors().empty());
    }
}

// The selection list shows a record's name, manufacturer, package and adapter: two rows that
// read alike there leave the user to guess which algorithm each one programs with.
TEST_F(SampleDatabaseTest, NoModelListsTwoRowsThatReadAlike) {
    for (const ProgrammerModelRow& row : ProgrammerModels()) {
        const int model = row.model;
        if (model == MODEL_NONE)
            continue;
        SCOPED_TRACE(row.name);
        CDeviceTypeDlg dlg;
        ConnectModel(dlg, model);
        // The matches are read only after a successful scan.
        ASSERT_EQ(dlg.Scan(), 1);
        // Starts empty for each model: the same text under two models is no conflict, only twice
        // within one list.
        std::set<std::string> rows;
        for (const DeviceMatch& m : dlg.GetMatches()) {
            const std::string row =
                m.name + " | " + ManufacturerShortName(m.manufacturer) + " | " +
                PackageName(m.package) + " | " +
                AdapterDesignation(static_cast<uint16_t>(m.adapter), GetModelFamily(model));
            // The insertion reports false when the text is already there, which is how a duplicate
            // shows up.
            EXPECT_TRUE(rows.insert(row).second) << row;
        }
    }
}

// Requires 44 families: 1 to 32 and the twelve listed singly. The data may hold others, but 33,
// 37, 38, 41, 44, 49 and 50 are not demanded.
TEST_F(SampleDatabaseTest, HasADeviceForEverySpecialFunctionFamily) {
    std::set<int> families;
    for (const DeviceRecord& r : records)
        families.insert(r.Family);
    std::vector<int> wanted;
    for (int f = 1; f <= 32; ++f)
        wanted.push_back(f);
    for (int f : {34, 35, 36, 39, 40, 42, 43, 45, 46, 47, 48, 51})
        wanted.push_back(f);
    // Expects instead of asserting, so one run names all missing families.
    for (int f : wanted)
        EXPECT_TRUE(families.count(f)) << "no device of special-function family " << f;
}

TEST_F(SampleDatabaseTest, CarriesTheListedDevicesWithTheirParameters) {
    struct Case {
        const char* name;
        // Counted in bytes for 16-bit memories too: the 27C1024 has 65536 words and is listed with
        // 131072. A 0 means the size is not compared.
        uint32_t size;
        uint8_t bits;
        uint16_t pins;
        int requiredFormat;
    };
    const Case cases[] = {
        {"2716", 2048, 8, 24, 3},         {"27C256", 32768, 8, 28, 3},
        {"27C080", 1048576, 8, 32, 3},    {"27C1024", 131072, 16, 40, 3},
        {"28F010", 131072, 8, 32, 3},     {"29F040", 524288, 8, 32, 3},
        {"39SF040", 524288, 8, 32, 3},    {"29LV160B", 2097152, 16, 48, 3},
        {"AT24C01", 128, 8, 8, 3},        {"AT24C16", 2048, 8, 8, 3},
        {"87C51", 4096, 8, 40, 3},        {"AT89C51", 4096, 8, 40, 3},
        {"AT89C2051", 2048, 8, 20, 3},    {"P89LPC932", 8192, 8, 28, 3},
        {"PIC16C54", 1024, 16, 18, 3},    {"PIC16F84A", 2048, 16, 18, 3},
        {"PIC16F877A", 16384, 16, 40, 3}, {"PIC18F452", 32768, 16, 40, 3},
        {"ATmega88", 8192, 8, 28, 3},     {"ATtiny12", 1024, 8, 8, 3},
        {"GAL16V8", 2194, 8, 20, 19},     {"GAL22V10", 5892, 8, 24, 19},
        {"EPM7032", 0, 8, 44, 22},        {"EPM7032S", 0, 8, 44, 23},
        {"XC9536", 0, 8, 44, 26},
    };
    for (const Case& c : cases) {
        const DeviceRecord* r = Find(c.name);
        // Stops here when the name is not found, before the pointer is used.
        ASSERT_NE(r, nullptr) << c.name;
        if (c.size) {
            EXPECT_EQ(r->Size, c.size) << c.name;
        }
        EXPECT_EQ(r->DataBits, c.bits) << c.name;
        EXPECT_EQ(r->Pins, c.pins) << c.name;
        // The record holds no format itself; the number is derived from its file kind.
        EXPECT_EQ(RequiredFormatOfKind(r->FileKind), c.requiredFormat) << c.name;
    }
    for (const char* pelican : {"AT24C01", "AT24C02", "AT24C04", "AT24C08", "AT24C16"})
        EXPECT_TRUE(Find(pelican)->ModelSupport & ModelSupportBit(MODEL_PELICAN)) << pelican;
}

// Asks only that each special sort of record occurs at least once, not which device it is.
TEST_F(SampleDatabaseTest, HasSharedCodesPreferredHiddenAndPrivateRecords) {
    std::map<uint16_t, int> perCode;
    bool preferred = false, hidden = false, privateRecord = false;
    for (const DeviceRecord& r : records) {
        ++perCode[r.DeviceCode];
        preferred |= (r.RecordFlags & RF_PREFERRED) != 0;
        hidden |= (r.ModelSupport & MS_HIDDEN) != 0;
        privateRecord |= (r.ModelSupport & MS_PRIVATE) != 0;
    }
    int shared = 0;
    // Adds 1 for each code with three or more records: counts of 1, 2 and 4 give 1, so a mere pair
    // does not satisfy the test.
    for (const auto& [code, count] : perCode)
        shared += count >= 3;
    EXPECT_GE(shared, 1);
    EXPECT_TRUE(preferred);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(privateRecord);
}

} // namespace
