/*
 * Checks which records a CDeviceTypeDlg lists when it scans the database, and how a scan reacts to
 * events while it runs. The tests write a database, set the filters, call Scan and compare the
 * names from GetMatches, which keep the order of the file. Scan pumps messages as it walks, so a
 * test can act in the middle of one by setting ui.onPump, just as a user's input would. Filters
 * and stop requests are kept in the dialog between scans, so a test that scans more than once has
 * to set or clear them itself.
 */
#include "devices/DeviceDatabase.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/FileUtil.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVireoBit = 0x20000;
constexpr uint32_t kGarnetBit = 0x40;

class DeviceTypeScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        ConnectModel(dlg, MODEL_VIREO);
        // Does nothing, so a scan that finds no usable database cannot reach the handler installed
        // outside the test.
        m_previousClose = CDeviceDatabase::SetCloseRequest([] {});
    }
    void TearDown() override {
        CDeviceDatabase::SetCloseRequest(m_previousClose);
        Shell() = CShellState{};
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (const DeviceMatch& m : dlg.GetMatches())
            names.push_back(m.name);
        return names;
    }
    // The records share code 0x1000 because a scan does not look at codes. The defaults pass an
    // empty filter on a Vireo, so a test spells out just the property it is about.
    static DeviceRecord Rec(const std::string& name, int manufacturer = 1, int category = 145,
                            int package = 17, uint32_t models = kVireoBit) {
        DeviceRecord r = MakeRecord(0x1000, models, name);
        r.Manufacturer = static_cast<uint16_t>(manufacturer);
        r.Category = static_cast<uint16_t>(category);
        r.Package = static_cast<uint8_t>(package);
        return r;
    }

    CRecordingUi ui;
    CScopedDataFolder data{"scan"};
    CDeviceTypeDlg dlg;

private:
    CDeviceDatabase::CloseRequest m_previousClose;
};

TEST_F(DeviceTypeScanTest, FiltersByManufacturerCategoryAndPackage) {
    data.WriteDatabase({Rec("AMD-EPROM", 1, 145, 17), Rec("GENERIC", 42, 145, 17),
                        Rec("ATMEL-EEPROM", 2, 18, 49), Rec("AMD-OTP", 1, 147, 33),
                        Rec("AMD-FLASH", 1, 80, 97)});
    struct Case {
        CDeviceTypeDlg::Filters filters;
        std::vector<std::string> listed;
    };
    // The rows fill Filters by position, so reordering its fields would change their meaning. A
    // round value takes a whole group: category 144 (0x90) lists 145 and 147, package 32 (0x20)
    // lists 33, while 145 or 17 asks for that value alone. Manufacturer 42 is left out of the
    // unfiltered list and appears when it is asked for by number.
    const Case cases[] = {
        {{}, {"AMD-EPROM", "ATMEL-EEPROM", "AMD-OTP", "AMD-FLASH"}},
        {{42, 0, 0, 0, 0, ""}, {"GENERIC"}},
        {{1, 0, 0, 0, 0, ""}, {"AMD-EPROM", "AMD-OTP", "AMD-FLASH"}},
        {{0, 144, 0, 0, 0, ""}, {"AMD-EPROM", "AMD-OTP"}},
        {{0, 145, 0, 0, 0, ""}, {"AMD-EPROM"}},
        {{0, 16, 0, 0, 0, ""}, {"ATMEL-EEPROM"}},
        {{0, 0, 32, 0, 0, ""}, {"AMD-OTP"}},
        {{0, 0, 48, 0, 0, ""}, {"ATMEL-EEPROM"}},
        {{0, 0, 17, 0, 0, ""}, {"AMD-EPROM"}},
        {{1, 144, 33, 0, 0, ""}, {"AMD-OTP"}},
    };
    for (const Case& c : cases) {
        dlg.SetFilters(c.filters);
        ASSERT_EQ(dlg.Scan(), 1);
        EXPECT_EQ(Listed(), c.listed)
            << c.filters.manufacturer << "/" << c.filters.category << "/" << c.filters.package;
        EXPECT_TRUE(dlg.IsScanComplete());
    }
}

TEST_F(DeviceTypeScanTest, FiltersByAdapterAndJtag) {
    std::vector<DeviceRecord> records;
    for (auto [name, adapter] : std::vector<std::pair<const char*, uint16_t>>{
             {"PLAIN", 0}, {"SK7", 7}, {"GROUP13", 13}, {"JTAG", 9995}, {"PAIR23", 23}}) {
        DeviceRecord r = Rec(name);
        r.VireoAdapter = adapter;
        r.HalcyonAdapter = 9995; // the Halcyon adapter must not count for a Vireo
        records.push_back(r);
    }
    data.WriteDatabase(records);
    struct Case {
        int32_t adapter;
        int32_t jtag;
        std::vector<std::string> listed;
    };
    // A filter value need not equal the record's adapter: 113 finds the one with 13, and 24 the
    // one with 23, while 7 matches just 7. The JTAG filter selects adapter 9995 and overrides the
    // adapter filter, so 7 with JTAG lists JTAG and not SK7.
    const Case cases[] = {{0, 0, {"PLAIN", "SK7", "GROUP13", "JTAG", "PAIR23"}},
                          {7, 0, {"SK7"}},
                          {113, 0, {"GROUP13"}},
                          {24, 0, {"PAIR23"}},
                          {72, 0, {}},
                          {0, 1, {"JTAG"}},
                          {7, 1, {"JTAG"}}};
    for (const Case& c : cases) {
        CDeviceTypeDlg::Filters f;
        f.adapter = c.adapter;
        f.jtag = c.jtag;
        dlg.SetFilters(f);
        ASSERT_EQ(dlg.Scan(), 1);
        EXPECT_EQ(Listed(), c.listed) << c.adapter << "/" << c.jtag;
    }
}

// SetPrivate opens the list to private records but not to hidden ones, nor to those of other
// models. It takes effect with the next scan.
TEST_F(DeviceTypeScanTest, ListsOnlyRecordsTheModelMaySee) {
    data.WriteDatabase({Rec("MINE"), Rec("GARNET", 1, 145, 17, kGarnetBit),
                        Rec("HIDDEN", 1, 145, 17, kVireoBit | 0x200000),
                        Rec("PRIVATE", 1, 145, 17, kVireoBit | 0x400000)});
    ASSERT_EQ(dlg.Scan(), 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"MINE"}));
    dlg.SetPrivate(true);
    ASSERT_EQ(dlg.Scan(), 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"MINE", "PRIVATE"}));
}

TEST_F(DeviceTypeScanTest, MatchEntriesCarryTheRecord) {
    dlg.SetFamily(FAMILY_HALCYON);
    dlg.SetModel(MODEL_HALCYON30);
    DeviceRecord listed = Rec("27C256 (A)", 30, 145, 33, 0x4000);
    listed.HalcyonAdapter = 570;
    // 0x4000 is a bit the connected Halcyon model accepts. OTHER carries it too but has
    // manufacturer 42, so the scan leaves it out.
    data.WriteDatabase({Rec("OTHER", 42, 145, 17, 0x4000), listed});
    ASSERT_EQ(dlg.Scan(), 1);
    ASSERT_EQ(dlg.GetMatches().size(), 1u);
    const DeviceMatch& m = dlg.GetMatches()[0];
    EXPECT_EQ(m.name, "27C256 (A)");
    EXPECT_EQ(m.manufacturer, 30);
    EXPECT_EQ(m.package, 33);
    EXPECT_EQ(m.adapter, 570);
    // Record numbers count from 1 and include the records left out, so the only match, at index 0,
    // is record 2. An index into the matches must not be used as a record number.
    EXPECT_EQ(m.record, 2);
}

TEST_F(DeviceTypeScanTest, NameFilter) {
    struct Case {
        const char* name;
        const char* filter;
        bool passes;
    };
    // The filter's characters must occur in the name in order, with gaps allowed: for 27C0256 the
    // 0 is skipped and 2, 5, 6 follow. After a '-' a '#' takes any digit, so -## passes -15 but
    // not -1X. The literal with \xFA is split in two because a hex escape runs on over following
    // hex digits and would swallow 256.
    const Case cases[] = {
        {"27C256", "", true},
        {"27C256", "27C256", true},
        {"27C2560", "27C256", true},
        {"27C0256", "27C256", true}, // in order, not necessarily adjacent
        {"27c256", "27C256", true},  // the name is compared in capitals
        {"27C25", "27C256", false},
        {"27C 256", "27C256", false}, // the test stops at a blank
        {"27C\xFA"
         "256",
         "27C256", true}, // the blank byte of the file is no blank here
        {"27C256-##", "27C256-15", true},
        {"27C256##", "27C25615", false}, // '#' stands for a digit only after a '-'
        {"27C256-##", "27C256-1X", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "AX", true},
    };
    for (const Case& c : cases) {
        // Mimics the 24-byte name field of a record, padded with zeros. The name of 24 letters
        // fills it without a terminator, so the match must rely on the length it is given.
        uint8_t name[24] = {};
        std::memcpy(name, c.name, std::strlen(c.name));
        bool dash = false;
        EXPECT_EQ(CDeviceTypeDlg::NameMatches(name, 24, c.filter, dash), c.passes)
            << c.name << " / " << c.filter;
    }
}

TEST_F(DeviceTypeScanTest, NameFilterIsCutTo23Characters) {
    CDeviceTypeDlg::Filters f;
    f.name = std::string(30, 'A');
    dlg.SetFilters(f);
    EXPECT_EQ(dlg.GetFilters().name.size(), 23u);
}

// The view of a test: counts what the scan reports and can act on a pump.
class CCountingView : public IDeviceScanView {
public:
    void OnScanStart() override { ++starts; }
    void OnMatchAdded(size_t index) override { added.push_back(index); }
    void OnScanEnd() override { ++ends; }
    int starts = 0;
    int ends = 0;
    std::vector<size_t> added;
};

TEST_F(DeviceTypeScanTest, FilterChangeDuringTheScanRestartsIt) {
    data.WriteDatabase({Rec("AAA"), Rec("BBB"), Rec("ABC"), Rec("CCC")});
    CCountingView view;
    int pumps = 0;
    // The first two pumps let AAA and BBB into the unfiltered list. At the third the filter
    // becomes C, and the walk starts over before ABC is added. Testing for exactly 3 makes the
    // restart happen once; a test for 3 or more would restart without end.
    ui.onPump = [&] {
        // The user types into the name box while the third record is due.
        if (++pumps == 3) {
            CDeviceTypeDlg::Filters f;
            f.name = "C";
            dlg.SetFilters(f);
            dlg.RequestRestart();
        }
        return false;
    };
    ASSERT_EQ(dlg.Scan(&view), 1);
    EXPECT_EQ(view.starts, 2);
    // A restart reports a new start but no end for the pass it abandons, so a view has to clear
    // its list at each start and not wait for an end.
    EXPECT_EQ(view.ends, 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"ABC", "CCC"}));
    // Indexes 0 and 1 come twice: first for AAA and BBB, then for ABC and CCC, because the restart
    // empties the match list.
    EXPECT_EQ(view.added, (std::vector<size_t>{0, 1, 0, 1}));
    EXPECT_FALSE(dlg.IsScanning());
}

// The stop arrives at the second pump, before A2 is judged, yet A2 is still listed and the walk
// ends there. A stopped scan returns 1 and counts as complete, so neither tells that the list is
// partial.
TEST_F(DeviceTypeScanTest, StopRequestEndsTheScanAfterTheCurrentRecord) {
    data.WriteDatabase({Rec("A1"), Rec("A2"), Rec("A3"), Rec("A4")});
    int pumps = 0;
    ui.onPump = [&] {
        if (++pumps == 2)
            dlg.RequestStop();
        return false;
    };
    ASSERT_EQ(dlg.Scan(), 1);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_TRUE(dlg.IsScanComplete());
    // Withdraws the stop request, so that the second scan can walk all four records.
    dlg.ClearStop();
    ui.onPump = nullptr;
    ASSERT_EQ(dlg.Scan(), 1);
    EXPECT_EQ(Listed().size(), 4u);
}

TEST_F(DeviceTypeScanTest, MatchListGrowsBeyondTheRoomReservedAtConnect) {
    data.WriteDatabase({Rec("ONLY")});
    dlg.OpenDatabase(); // room for 1 + 100 matches
    std::vector<DeviceRecord> many;
    for (int i = 0; i < 400; ++i)
        many.push_back(Rec("D" + std::to_string(i)));
    // The scan must follow the file as it is now and not the length measured by OpenDatabase. With
    // 400 matches the list passes the reserved 101, and the last one, D399, is record 400.
    data.WriteDatabase(many); // the file grew after the connection
    ASSERT_EQ(dlg.Scan(), 1);
    ASSERT_EQ(dlg.GetMatches().size(), 400u);
    EXPECT_EQ(dlg.GetMatches()[399].name, "D399");
    EXPECT_EQ(dlg.GetMatches()[399].record, 400);
    dlg.CloseDatabase();
    EXPECT_TRUE(dlg.GetMatches().empty());
}

// A scan that cannot open its file must also leave the scanning state, or the dialog would go on
// looking busy after the message.
TEST_F(DeviceTypeScanTest, MissingDatabaseEndsTheScanWithTheMessage) {
    ASSERT_EQ(dlg.Scan(), 0);
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{"Can't open file: " + data.DatabasePath() +
                                                    " (" + FileErrorText(ENOENT) + ")"});
    EXPECT_FALSE(dlg.IsScanning());
}

} // namespace
