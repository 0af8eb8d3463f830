// The sample database's PIC and AVR devices sit on the special-function variants whose
// encoding their parts' references confirm; its sector-locking flash memories on the sector
// tables of their datasheets' sector maps.

#include "ReferenceChecks.h"
#include "devices/DeviceDatabase.h"
#include "platform/ShellState.h"
#include "specials/SectorTables.h"
#include "tests/support/SampleDatabaseFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using SampleDevicesTest = CSampleDatabaseFixture;

} // namespace

TEST_F(SampleDevicesTest, VariantsAgreeWithTheReferences) {
    struct Case {
        const char* device;
        const char* part; // gputils' header or avrdude's part id
    };
    const Case cases[] = {
        {"PIC16C54", "p16c54"},   {"PIC12C508A", "p12c508a"}, {"PIC16C711", "p16c711"},
        {"PIC16F84A", "p16f84a"}, {"PIC16F877A", "p16f877a"}, {"PIC17C44", "p17c44"},
        {"PIC18F452", "p18f452"}, {"AT90S2313", "2313"},      {"ATmega88", "m88"},
        {"ATtiny12", "t12"},
    };
    for (const Case& c : cases) {
        const DeviceRecord* r = Find(c.device);
        ASSERT_NE(r, nullptr) << c.device;
        SCOPED_TRACE(c.device);
        switch (r->Family) {
        case 8:
        case 10: ExpectBaselineMatches(c.part, r->Family, r->Variant); break;
        case 9:
        case 30: ExpectPicWordMatches(c.part, r->Variant); break;
        case 25: ExpectPic17Matches(c.part, r->Variant); break;
        case 35: ExpectPic18Matches(c.part, r->Variant); break;
        case 28: ExpectFamily28Matches(c.part, r->Variant); break;
        case 40: ExpectAvrFuseMatches(c.part, r->Variant); break;
        default: ADD_FAILURE() << "family " << int(r->Family); break;
        }
    }
}

namespace {

// Sector sizes in KiB, lowest address first, as runs of equal sectors.
struct SectorRun {
    int count;
    uint32_t kib;
};
using SectorMap = std::vector<SectorRun>;

std::vector<uint32_t> Expand(const SectorMap& map) {
    std::vector<uint32_t> sizes;
    for (const SectorRun& run : map)
        sizes.insert(sizes.end(), static_cast<size_t>(run.count), run.kib * 1024);
    return sizes;
}

// The sizes in bytes of the sectors the device's family and variant give it: the tables hold
// each sector's start in the device's own addresses (words for a 16-bit device), and the last
// sector runs to the end of the device.
std::vector<uint32_t> SectorSizes(const DeviceRecord& r) {
    const uint32_t unit = r.DataBits / 8;
    std::vector<uint32_t> starts;
    switch (r.Family) {
    case 17: starts = Family17SectorStarts(r.Variant); break;
    case 24: starts = Family24SectorStarts(r.Variant); break;
    case 22:
        // The block boxes are labelled with their first and last addresses.
        for (const std::string& label : Family22BlockLabels(r.Variant)) {
            unsigned first = 0;
            EXPECT_EQ(std::sscanf(label.c_str(), "%x-", &first), 1) << label;
            starts.push_back(first);
        }
        break;
    default: ADD_FAILURE() << "family " << int(r.Family); break;
    }
    std::vector<uint32_t> sizes;
    for (size_t i = 0; i < starts.size(); ++i) {
        const uint64_t end = i + 1 < starts.size() ? uint64_t{starts[i + 1]} * unit : r.Size;
        const uint64_t start = uint64_t{starts[i]} * unit;
        sizes.push_back(end > start ? static_cast<uint32_t>(end - start) : 0);
    }
    return sizes;
}

} // namespace

TEST_F(SampleDevicesTest, SectorTablesAgreeWithTheDatasheets) {
    // The sector maps of the makers' datasheets.
    const std::map<std::string, SectorMap> datasheets = {
        {"29F040", {{8, 64}}},
        {"29F016", {{32, 64}}},
        {"29LV160B", {{1, 16}, {2, 8}, {1, 32}, {31, 64}}},
        {"29LV160T", {{31, 64}, {1, 32}, {2, 8}, {1, 16}}},
        {"29LV320DT", {{63, 64}, {8, 8}}},
        {"28F320J5", {{32, 128}}},
    };
    size_t checked = 0;
    for (const DeviceRecord& r : records) {
        if (r.Family != 17 && r.Family != 22 && r.Family != 24)
            continue;
        const std::string name = r.GetName();
        SCOPED_TRACE(name);
        const auto sheet = datasheets.find(name);
        if (sheet == datasheets.end()) {
            ADD_FAILURE() << "a sector-locking device without its datasheet's sector map";
            continue;
        }
        ++checked;
        EXPECT_EQ(SectorSizes(r), Expand(sheet->second))
            << "family " << int(r.Family) << ", variant " << int(r.Variant);
        if (r.Family == 22) {
            const std::vector<std::string> labels = Family22BlockLabels(r.Variant);
            ASSERT_FALSE(labels.empty());
            unsigned last = 0;
            ASSERT_EQ(std::sscanf(labels.back().c_str(), "%*x-%x", &last), 1);
            EXPECT_EQ(last + 1, r.Size) << "the last block ends with the device";
        }
    }
    EXPECT_EQ(checked, datasheets.size()) << "every datasheet's device is in the database";
}
