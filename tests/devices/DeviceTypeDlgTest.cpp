/*
 * Writes small device databases into a scoped data folder and checks what a CDeviceTypeDlg makes
 * of them. A test builds DeviceRecord values, writes them as the database and calls SelectByCode
 * or Scan, then reads the decoded device through GetDeviceInfo and the accessors, while the
 * recording UI collects error boxes and message pumps. The connected model decides which records
 * count, so it has to be set before the lookup. Shell state, the close handler and the status text
 * outlive a single dialog, which is why the fixture or the test that touches them puts them back.
 */
#include "devices/DeviceTypeDlg.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceDetails.h"
#include "devices/DeviceStatusText.h"
#include "platform/CurrentDevice.h"
#include "platform/FileUtil.h"
#include "platform/LinuxStrings.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Model bits of a record's model mask. A record is suitable for the connected model when that
// model's bit is set, so a record can serve several models by combining bits, as 0x20000 | 0x40
// does for a Vireo and a Garnet.
constexpr uint32_t kVireoBit = 0x20000;
constexpr uint32_t kGarnetBit = 0x40;
constexpr uint32_t kHalcyon20Bit = 0x800;
constexpr uint32_t kPelicanBit = 0x800000;
// These two share the mask with the model bits but restrict it instead. A hidden record is passed
// over even by a lookup by code, while a private one is still found that way.
constexpr uint32_t kHidden = 0x200000;
constexpr uint32_t kPrivate = 0x400000;

const char* kNoDevice = "No device selected";
const char* kCannotAccept = "Programmer cannot accept this type";

// Members are built in the order ui, data, dlg and destroyed in reverse, so the dialog goes first,
// while the folder and the UI recorder still exist. Tests start as a connected Vireo without a
// device, and those that need another model call ConnectModel again.
class DeviceTypeDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        ConnectModel(dlg, MODEL_VIREO);
        // The handler captures this, so it may not stay installed after the test. SetCloseRequest
        // hands back the handler it replaces, and TearDown needs that value to restore it.
        m_previousClose = CDeviceDatabase::SetCloseRequest([this] { ++closeRequests; });
    }
    void TearDown() override {
        CDeviceDatabase::SetCloseRequest(m_previousClose);
        Shell() = CShellState{};
    }
    std::vector<std::string> Errors() const { return ui.Errors(); }

    CRecordingUi ui;
    CScopedDataFolder data{"devices"};
    CDeviceTypeDlg dlg;
    // Counts how often the program was asked to close. Tests use it to tell a database that cannot
    // be used at all (1) from a failure the program survives (0).
    int closeRequests = 0;

private:
    CDeviceDatabase::CloseRequest m_previousClose;
};

// ---- Lookup by code ----

struct RecordShape {
    // The three fields that steer the choice within a run of equal codes: the model mask, the
    // record flags, where 1 marks a preferred record, and the adapter that is compared when the
    // caller asks for a certain one.
    uint32_t models;
    uint16_t flags;
    uint16_t vireoAdapter;
};

struct LookupCase {
    const char* what;
    std::vector<RecordShape> run; // records of code 0x1234, named R1, R2, ...
    uint16_t adapter;
    // The name doubles as the position: "R3" is the third record of the run. With nullptr the test
    // expects result 0, no device set and a single refusal message.
    const char* chosen; // nullptr: refused with message 105
};

// GoogleTest finds this overload by argument type and prints the case's own words in a failure,
// instead of a dump of the struct's bytes.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

class SelectByCodeRunTest : public DeviceTypeDlgTest,
                            public ::testing::WithParamInterface<LookupCase> {};

// Surrounds the run with a record of a lower and one of a higher code, both suitable for a Vireo.
// The lookup therefore has to pass over BEFORE to reach the run and has to stop at its end: in a
// refused case, going on would wrongly select AFTER.
TEST_P(SelectByCodeRunTest, ChoosesTheRecordOfTheRun) {
    const LookupCase& c = GetParam();
    std::vector<DeviceRecord> records = {MakeRecord(0x1111, kVireoBit, "BEFORE")};
    for (size_t i = 0; i < c.run.size(); ++i) {
        // The names count from 1, so run[0] becomes "R1", matching the chosen column of the cases.
        DeviceRecord r = MakeRecord(0x1234, c.run[i].models, "R" + std::to_string(i + 1));
        r.RecordFlags = c.run[i].flags;
        r.VireoAdapter = c.run[i].vireoAdapter;
        records.push_back(r);
    }
    // A later record of another code that would be suitable must not be reached.
    records.push_back(MakeRecord(0x2222, kVireoBit, "AFTER"));
    data.WriteDatabase(records);
    int result = dlg.SelectByCode(0x1234, c.adapter);
    if (c.chosen) {
        EXPECT_EQ(result, 1) << c.what;
        EXPECT_EQ(dlg.GetDeviceInfo().Name, c.chosen) << c.what;
        EXPECT_TRUE(Errors().empty()) << c.what;
    } else {
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_FALSE(dlg.IsTypeSet()) << c.what;
        EXPECT_EQ(Errors(), std::vector<std::string>{kCannotAccept}) << c.what;
    }
}

// The rules in order: a record must carry the model's bit, must not be hidden, and must have the
// requested adapter unless that is 0. Among those left the first preferred one wins, otherwise the
// first of all. With flags 0, 0, 1 on three Vireo records R3 is chosen, but if the flagged record
// is a Garnet's or hidden, the choice falls back to R1. Asking for adapter 570 among 27, 570 and
// 33 gives R2.
INSTANTIATE_TEST_SUITE_P(
    Runs, SelectByCodeRunTest,
    ::testing::Values(
        LookupCase{"first suitable without a preferred record",
                   {{kVireoBit, 0, 0}, {kVireoBit, 0, 0}, {kVireoBit, 0, 0}},
                   0,
                   "R1"},
        LookupCase{"the preferred third record wins",
                   {{kVireoBit, 0, 0}, {kVireoBit, 0, 0}, {kVireoBit, 1, 0}},
                   0,
                   "R3"},
        LookupCase{"a preferred record for another model does not count",
                   {{kVireoBit, 0, 0}, {kGarnetBit, 1, 0}},
                   0,
                   "R1"},
        LookupCase{"the first preferred record ends the walk",
                   {{kVireoBit, 1, 0}, {kVireoBit, 1, 0}},
                   0,
                   "R1"},
        LookupCase{"records without the model's bit are skipped",
                   {{kGarnetBit, 0, 0}, {kHalcyon20Bit, 0, 0}, {kVireoBit, 0, 0}},
                   0,
                   "R3"},
        LookupCase{"a hidden first record is skipped",
                   {{kVireoBit | kHidden, 0, 0}, {kVireoBit, 0, 0}},
                   0,
                   "R2"},
        LookupCase{"a hidden preferred record is skipped",
                   {{kVireoBit, 0, 0}, {kVireoBit | kHidden, 1, 0}},
                   0,
                   "R1"},
        LookupCase{"a private record is found by code", {{kVireoBit | kPrivate, 0, 0}}, 0, "R1"},
        LookupCase{
            "no record for the model", {{kGarnetBit, 0, 0}, {kPelicanBit, 0, 0}}, 0, nullptr},
        LookupCase{"the adapter picks its record",
                   {{kVireoBit, 0, 27}, {kVireoBit, 0, 570}, {kVireoBit, 0, 33}},
                   570,
                   "R2"},
        LookupCase{"no record with the adapter", {{kVireoBit, 0, 27}}, 570, nullptr},
        LookupCase{"adapter 0 takes any", {{kVireoBit, 0, 27}, {kVireoBit, 0, 570}}, 0, "R1"}));

// Four records share code 0x1512, and the model alone decides between them. 0x2440 contains the
// Garnet bit 0x40. 0xDC800 lacks 0x20000, so a Vireo passes over HALCYONS although it is marked
// preferred, and takes VIREO.
TEST_F(DeviceTypeDlgTest, EachModelFindsItsOwnRecordOfACode) {
    struct Case {
        int model;
        const char* chosen;
    };
    DeviceRecord garnet = MakeRecord(0x1512, 0x2440, "GARNETS");
    DeviceRecord halcyon = MakeRecord(0x1512, 0xDC800, "HALCYONS");
    halcyon.RecordFlags = 1;
    // This record carries the Halcyon bits as well, so the Halcyon models have two suitable
    // records. They must get HALCYONS, which comes first and is the preferred one.
    DeviceRecord vireo = MakeRecord(0x1512, kVireoBit | 0xDC800, "VIREO");
    DeviceRecord pelican = MakeRecord(0x1512, kPelicanBit, "PELICAN");
    data.WriteDatabase({garnet, halcyon, vireo, pelican});
    const Case cases[] = {{MODEL_VIREO, "VIREO"},        {MODEL_GARNET, "GARNETS"},
                          {MODEL_GARNET_A, "GARNETS"},   {MODEL_GARNET_C, "GARNETS"},
                          {MODEL_HALCYON10, "HALCYONS"}, {MODEL_HALCYON40, "HALCYONS"},
                          {MODEL_HALCYON90, "HALCYONS"}, {MODEL_PELICAN, "PELICAN"}};
    for (const Case& c : cases) {
        ConnectModel(dlg, c.model);
        ASSERT_EQ(dlg.SelectByCode(0x1512, 0), 1) << c.model;
        EXPECT_EQ(dlg.GetDeviceInfo().Name, c.chosen) << c.model;
    }
    // Without a model there is no bit to match, so even a code that is in the file is refused.
    ConnectModel(dlg, MODEL_NONE);
    EXPECT_EQ(dlg.SelectByCode(0x1512, 0), 0);
}

// Code 0 counts as success, not as a failed lookup. It clears the code and replaces the display
// name, but the other decoded fields keep their last values, so Name and Size say nothing about
// whether a device is set. Callers have to ask IsTypeSet.
TEST_F(DeviceTypeDlgTest, CodeZeroDropsTheDeviceAndKeepsTheRest) {
    data.WriteDatabase({MakeRecord(0x1234, kVireoBit, "KEPT")});
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    // A lookup that reads the database pumps messages, so an unchanged pump count shows that the
    // file was not walked for code 0.
    int pumpsBefore = ui.pumps;
    EXPECT_EQ(dlg.SelectByCode(0, 0), 1);
    EXPECT_EQ(ui.pumps, pumpsBefore) << "code 0 reads nothing";
    const DeviceInfo& d = dlg.GetDeviceInfo();
    EXPECT_EQ(d.Code, 0);
    EXPECT_FALSE(dlg.IsTypeSet());
    EXPECT_EQ(d.DisplayName, kNoDevice);
    EXPECT_EQ(d.Name, "KEPT");
    EXPECT_EQ(d.Size, 0x8000u);
}

// A code that exists only for another model (0x5678) and one that is not in the file (0x9999) end
// alike: result 0, the same message, and the device chosen before stays. This differs from a
// database that cannot be used, where the old device is dropped.
TEST_F(DeviceTypeDlgTest, FailedLookupKeepsThePreviousDevice) {
    data.WriteDatabase({MakeRecord(0x1234, kVireoBit, "OLD"), MakeRecord(0x5678, kGarnetBit)});
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(dlg.SelectByCode(0x5678, 0), 0);
    EXPECT_EQ(dlg.SelectByCode(0x9999, 0), 0);
    EXPECT_EQ(dlg.GetDeviceCode(), 0x1234);
    EXPECT_EQ(dlg.GetDeviceInfo().Name, "OLD");
    EXPECT_EQ(Errors(), (std::vector<std::string>{kCannotAccept, kCannotAccept}));
}

TEST_F(DeviceTypeDlgTest, LookupDispatchesWaitingMessagesFirst) {
    data.WriteDatabase({MakeRecord(0x1234, kVireoBit)});
    int waiting = 3;
    // Answers true three times and then false, which takes waiting from 3 to -1. The lookup must
    // go on pumping until it hears false. Stopping after one message would leave 2, and pumping
    // once more after the false would leave -2.
    ui.onPump = [&] { return waiting-- > 0; };
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(waiting, -1) << "every waiting message and then one empty pump";
    EXPECT_FALSE(ui.waitCursor);
}

// ---- Decoding ----

TEST_F(DeviceTypeDlgTest, DecodesEveryFieldOfTheRecord) {
    DeviceRecord r = MakeRecord(0xB22D, kVireoBit | 0x800 | kGarnetBit, "27C256 (A)");
    r.LogicNumber = 0x0102;
    r.ExtensionNumber = 0x0304;
    r.Family = 35;
    r.Variant = 7;
    r.FileKind = 0x8C;
    r.BottomAddress = 0x100;
    r.NoteNumber = 12;
    r.Availability = 0x11223344;
    r.TransformNumber = 0x21;
    r.EMapNumber = 0x22;
    r.SelectorParamA = 0xA0A1A2A3;
    r.SelectorParamB = 0xB0B1B2B3;
    r.GarnetParam9 = 9;
    r.GarnetParam10 = 10;
    r.GarnetTypeCode = 0x4321;
    r.Size = 2194;
    r.DataBits = 16;
    r.Flags1 = 0xF5;
    r.Flags2 = 0x09;
    r.Flags3 = 0xBE;
    r.GarnetAdapter = 0x00FF;
    r.DataMaskCode = 0x0103;
    r.ProgVoltage = 0x1275;
    r.GarnetParam3 = 3;
    r.GarnetParam4 = 4;
    r.AlgorithmA = 0xC8;
    r.AlgorithmB = 0xBBBB;
    r.AlgorithmC = 0xCCCC;
    r.AlgorithmFlags = 0x80;
    r.GarnetParamMask = 0x0FFE;
    r.Manufacturer = 53;
    r.Pins = 44;
    r.Package = 161;
    r.Category = 99;
    // The three adapters differ (9995 here, 570 for Halcyon, 255 for Garnet) so that the later
    // checks can tell which one became the device's adapter.
    r.VireoAdapter = 9995;
    r.HalcyonAdapter = 570;
    data.WriteDatabase({r});
    // Sets a transform other than 0 beforehand. Without it the check that decoding resets the
    // transform to 0 would pass even if nothing were reset.
    dlg.SetTransformNo(9);
    ASSERT_EQ(dlg.SelectByCode(0xB22D, 0), 1);
    const DeviceInfo& d = dlg.GetDeviceInfo();
    EXPECT_EQ(d.Code, 0xB22D);
    EXPECT_EQ(d.Manufacturer, 53);
    EXPECT_EQ(d.Pins, 44);
    EXPECT_EQ(d.Category, 99);
    EXPECT_EQ(d.GarnetTypeCode, 0x4321);
    EXPECT_EQ(d.Size, 2194u);
    EXPECT_EQ(d.DataBits, 16);
    EXPECT_EQ(d.DataMaskCode, 0x0103);
    EXPECT_EQ(d.Flags1, 0xF5);
    EXPECT_EQ(d.Flags2, 0x09);
    EXPECT_EQ(d.Flags3, 0xBE);
    EXPECT_EQ(d.GarnetAdapter, 255);
    EXPECT_EQ(d.VireoAdapter, 9995);
    EXPECT_EQ(d.HalcyonAdapter, 570);
    EXPECT_EQ(d.Adapter, 9995);
    EXPECT_EQ(d.Name, "27C256 (A)");
    EXPECT_EQ(d.DisplayName, "ALTER 27C256 (A)");
    EXPECT_EQ(d.GarnetParamMask, 0x0FFE);
    EXPECT_EQ(d.ProgVoltage, 0x1275);
    EXPECT_EQ(d.GarnetParam3, 3);
    EXPECT_EQ(d.GarnetParam4, 4);
    EXPECT_EQ(d.GarnetParam9, 9);
    EXPECT_EQ(d.GarnetParam10, 10);
    EXPECT_EQ(d.AlgorithmA, 0xC8);
    EXPECT_EQ(d.AlgorithmB, 0xBBBB);
    EXPECT_EQ(d.AlgorithmC, 0xCCCC);
    EXPECT_EQ(d.AlgorithmFlags, 0x80);
    EXPECT_EQ(d.SelectorParamA, 0xA0A1A2A3u);
    EXPECT_EQ(d.SelectorParamB, 0xB0B1B2B3u);
    EXPECT_EQ(d.TransformNumber, 0x21);
    EXPECT_EQ(d.EMapNumber, 0x22);
    EXPECT_EQ(d.LogicNumber, 0x0102);
    EXPECT_EQ(d.ExtensionNumber, 0x0304);
    EXPECT_EQ(d.Family, 35);
    EXPECT_EQ(d.Variant, 7);
    EXPECT_EQ(d.FileKind, 0x8C);
    EXPECT_EQ(d.BottomAddress, 0x100u);
    // The top address is inclusive and counts from the bottom address: 0x100 + 2194 - 1 is 2449,
    // or 0x991.
    EXPECT_EQ(d.TopAddress, 0x100u + 2194 - 1);
    EXPECT_EQ(d.NoteNumber, 12);
    EXPECT_EQ(d.Package, 161);
    EXPECT_EQ(dlg.GetActualTransform(), 0) << "every decoding resets the transform";
    EXPECT_EQ(dlg.GetLogicNumber(), 0x0102);
    EXPECT_EQ(dlg.GetExtensionNumber(), 0x0304);

    // The same record is selected again under other families. Its model mask holds 0x800 and 0x40
    // besides the Vireo bit, so these lookups succeed, and GetAdapter then gives the adapter field
    // of the connected family.
    ConnectModel(dlg, MODEL_HALCYON20);
    ASSERT_EQ(dlg.SelectByCode(0xB22D, 0), 1);
    EXPECT_EQ(dlg.GetAdapter(), 570);
    ConnectModel(dlg, MODEL_GARNET);
    ASSERT_EQ(dlg.SelectByCode(0xB22D, 0), 1);
    EXPECT_EQ(dlg.GetAdapter(), 255);
}

// The limit lies between 0x00FF, which the decoding test reads as 255, and 0x0100, which reads as
// 0. Both the Garnet field and the adapter derived from it must show 0.
TEST_F(DeviceTypeDlgTest, GarnetAdapterOf256AndAboveReadsAsNone) {
    DeviceRecord r = MakeRecord(0x1234, kGarnetBit);
    r.GarnetAdapter = 0x0100;
    data.WriteDatabase({r});
    ConnectModel(dlg, MODEL_GARNET);
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(dlg.GetDeviceInfo().GarnetAdapter, 0);
    EXPECT_EQ(dlg.GetAdapter(), 0);
}

// The first name has 24 characters and must come through whole, with its last letter X. The second
// lookup uses a rewritten file with the same code and must show the new name, so a lookup may not
// answer from what it read earlier.
TEST_F(DeviceTypeDlgTest, DisplayNameIsShortManufacturerBlankAndName) {
    DeviceRecord r = MakeRecord(0x1234, kVireoBit, "ABCDEFGHIJKLMNOPQRSTUVWX");
    r.Manufacturer = 76;
    data.WriteDatabase({r});
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(dlg.GetDeviceInfo().DisplayName, "SPANS ABCDEFGHIJKLMNOPQRSTUVWX");
    r.Manufacturer = 30;
    r.SetName("M27C801");
    data.WriteDatabase({r});
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(dlg.GetDeviceInfo().DisplayName, "S-T M27C801");
}

// ---- Damaged databases ----

TEST_F(DeviceTypeDlgTest, MissingDatabaseRefusesWithThePathAndDropsTheDevice) {
    data.WriteDatabase({MakeRecord(0x1234, kVireoBit)});
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    std::remove(data.DatabasePath().c_str());
    EXPECT_EQ(dlg.SelectByCode(0x1234, 0), 0);
    EXPECT_FALSE(dlg.IsTypeSet());
    EXPECT_EQ(dlg.GetDeviceInfo().DisplayName, kNoDevice);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Can't open file: " + data.DatabasePath() + " (" +
                                                 FileErrorText(ENOENT) + ")"});
    EXPECT_EQ(closeRequests, 1);
}

// A database whose reads fail or end before its size: the message names the file and why,
// never that its version is wrong or that the programmer cannot take the type. At the header
// the program is asked to close, as for any database it cannot use; in the middle of a walk
// the walk stops there and says so.
TEST_F(DeviceTypeDlgTest, ADatabaseThatCannotBeReadSaysWhyAndWhere) {
    std::vector<DeviceRecord> records;
    for (uint16_t code = 0x1001; code <= 0x1008; ++code)
        records.push_back(MakeRecord(code, kVireoBit));
    // The header takes the room of one record, so byte 4 * kSize is where the fourth record
    // starts: the header and three records can be read. The wanted code 0x1008 is in the eighth,
    // which makes the lookup cross the failing place.
    data.WriteDatabase(records);
    const struct {
        const char* name;
        off_t at;  // where the reads fail
        int error; // 0: they meet the end there
        int closes;
    } cases[] = {
        {"a read of the header fails", 0, EIO, 1},
        {"the reads end in the header", 1, 0, 1},
        {"the reads end after the third record", 4 * DeviceRecord::kSize, 0, 0},
        {"a read after the third record fails", 4 * DeviceRecord::kSize, EIO, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.boxes.clear();
        closeRequests = 0;
        // An error of 0 in the table stands for reads that simply stop, and the message then gives
        // kFileEndedEarly as the reason instead of a system error.
        const std::string message = LoadString(IDS_CANT_READ_DATA_FILE) + data.DatabasePath() +
                                    " (" + FileErrorText(c.error ? c.error : kFileEndedEarly) + ")";
        // Stays in force to the end of the loop body, so the lookup and the scan below meet the
        // same failure.
        CScopedFailingReads failing(CDeviceDatabase::kFileName, c.at, c.error);
        EXPECT_EQ(dlg.SelectByCode(0x1008, 0), 0);
        EXPECT_EQ(Errors(), std::vector<std::string>{message});
        EXPECT_EQ(closeRequests, c.closes);
        ui.boxes.clear();
        closeRequests = 0;
        // A scan that fails at the header returns 0 and lists nothing. One that breaks off after
        // the third record still returns 1 and keeps the three matches found so far, although it
        // shows the same message.
        EXPECT_EQ(dlg.Scan(), c.closes ? 0 : 1);
        EXPECT_EQ(Errors(), std::vector<std::string>{message});
        EXPECT_EQ(dlg.GetMatches().size(), c.closes ? 0u : 3u);
    }
}

struct DamageCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message; // the error's text before the path
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class DamagedDatabaseTest : public DeviceTypeDlgTest,
                            public ::testing::WithParamInterface<DamageCase> {};

// Begins with a good lookup, then puts the damaged bytes in the same place. The dialog has to
// notice the damage when it next opens the file, drop the device it had and ask for the close
// once.
TEST_P(DamagedDatabaseTest, RefusedWithTheMessageAndNoDeviceLeft) {
    const DamageCase& c = GetParam();
    data.WriteDatabase({MakeRecord(0x1234, kVireoBit)});
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    data.WriteBytes(c.bytes);
    EXPECT_EQ(dlg.SelectByCode(0x1234, 0), 0) << c.what;
    EXPECT_FALSE(dlg.IsTypeSet()) << c.what;
    // An ASSERT, because the next check indexes the first error and must not run on an empty list.
    ASSERT_EQ(Errors().size(), 1u) << c.what;
    EXPECT_EQ(Errors()[0], c.message + data.DatabasePath()) << c.what;
    EXPECT_EQ(closeRequests, 1) << c.what;
    // The scan refuses the same way and lists nothing.
    EXPECT_EQ(dlg.Scan(), 0) << c.what;
    EXPECT_TRUE(dlg.GetMatches().empty()) << c.what;
}

const char* kWrongVersion =
    "The following file is an incorrect version - try re-installing OSTRAVIX: ";

// Gives an otherwise valid database whose first two bytes, the version with its low byte first,
// are replaced. VersionBytes(2, 0) is version 2, while VersionBytes(0, 1) is 256, which is what a
// version 1 in the other byte order reads as.
std::vector<uint8_t> VersionBytes(uint8_t low, uint8_t high) {
    std::vector<uint8_t> bytes = DatabaseBytes({MakeRecord(0x1234, kVireoBit)});
    bytes[0] = low;
    bytes[1] = high;
    return bytes;
}

// Files too short to hold a version count as a wrong version, even when the one byte present is
// the right 0x01. That is not the case of reads that end before the file's size, which are
// reported as a read error.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedDatabaseTest,
    ::testing::Values(DamageCase{"empty file", {}, kWrongVersion},
                      DamageCase{"one byte", {0x01}, kWrongVersion},
                      DamageCase{"version 2", VersionBytes(2, 0), kWrongVersion},
                      DamageCase{"version 1 written big-endian", VersionBytes(0, 1), kWrongVersion},
                      DamageCase{"version 0", VersionBytes(0, 0), kWrongVersion}));

// A database with a header and no device: the message names the file and says it holds no
// devices (never that the programmer cannot take the type), and the program goes on.
TEST_F(DeviceTypeDlgTest, HeaderOnlyDatabaseHasNoDevices) {
    data.WriteDatabase({});
    const std::string empty = LoadString(IDS_DEVICE_DATABASE_EMPTY) + data.DatabasePath();
    EXPECT_EQ(dlg.SelectByCode(0x1234, 0), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{empty});
    EXPECT_EQ(closeRequests, 0);
    EXPECT_EQ(dlg.Scan(), 0);
    EXPECT_TRUE(dlg.GetMatches().empty());
    EXPECT_EQ(Errors(), (std::vector<std::string>{empty, empty}));
}

// With 128 bytes per record, cutting 20 leaves 108 of the last one, enough to recognise code
// 0x2222. The lookup must still treat it as absent and not decode a partial record. The whole
// record before it stays usable for both lookup and scan, and no read error is reported.
TEST_F(DeviceTypeDlgTest, RecordCutShortIsNotADevice) {
    std::vector<uint8_t> bytes =
        DatabaseBytes({MakeRecord(0x1111, kVireoBit, "WHOLE"), MakeRecord(0x2222, kVireoBit)});
    // Cut inside the last record, after its code and model bits but before its adapters.
    bytes.resize(bytes.size() - 20);
    data.WriteBytes(bytes);
    EXPECT_EQ(dlg.SelectByCode(0x2222, 0), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{kCannotAccept});
    EXPECT_EQ(dlg.SelectByCode(0x1111, 0), 1);
    EXPECT_EQ(dlg.GetDeviceInfo().Name, "WHOLE");
    ASSERT_EQ(dlg.Scan(), 1);
    ASSERT_EQ(dlg.GetMatches().size(), 1u);
    EXPECT_EQ(dlg.GetMatches()[0].name, "WHOLE");
}

// The length covers the header: two records give 3 * 128 = 384 bytes. A missing file gives 0 and a
// message, and opening again once the file exists measures it anew.
TEST_F(DeviceTypeDlgTest, OpenDatabaseMeasuresOrReportsTheMissingFile) {
    dlg.OpenDatabase();
    EXPECT_EQ(dlg.GetDatabaseLength(), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Can't open file: " + data.DatabasePath() + " (" +
                                                 FileErrorText(ENOENT) + ")"});
    EXPECT_EQ(closeRequests, 0) << "a missing database at connect does not close the program";
    data.WriteDatabase({MakeRecord(1, kVireoBit), MakeRecord(2, kVireoBit)});
    dlg.OpenDatabase();
    EXPECT_EQ(dlg.GetDatabaseLength(), 3 * 128);
}

// ---- Accessors and enables ----

TEST_F(DeviceTypeDlgTest, EveryReaderSeesTheSameDataWidth) {
    // A DataBits byte other than 8, 16 or 32 counts as 8: in the decoded device, in the width
    // code the buffer takes, and in the addresses the details pane shows in device words.
    struct Case {
        uint8_t bits;
        int width;
        int code;
        const char* top; // of 0x8000 bytes
    };
    // Code 0 is also the code for 8 bits, so it cannot serve to tell whether a device is set.
    EXPECT_EQ(dlg.GetWidthCode(), 0) << "no device";
    const Case cases[] = {{8, 8, 0, "00007FFF"},  {16, 16, 1, "00003FFF"}, {32, 32, 2, "00001FFF"},
                          {0, 8, 0, "00007FFF"},  {12, 8, 0, "00007FFF"},  {64, 8, 0, "00007FFF"},
                          {255, 8, 0, "00007FFF"}};
    for (const Case& c : cases) {
        DeviceRecord r = MakeRecord(0x1234, kVireoBit);
        r.DataBits = c.bits;
        data.WriteDatabase({r});
        ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
        EXPECT_EQ(int{dlg.GetDeviceInfo().DataBits}, c.width) << int(c.bits);
        EXPECT_EQ(dlg.GetWidthCode(), c.code) << int(c.bits);
        // FromRecord gets the raw record and not the decoded device, so it has to apply the same
        // rule for odd widths itself. The size is 0x8000 bytes: 16-bit words give 0x4000 addresses
        // and a top of 3FFF, 32-bit words give 0x2000 and 1FFF.
        EXPECT_EQ(CDeviceDetails::FromRecord(r).top, c.top) << int(c.bits);
    }
    dlg.SelectByCode(0, 0);
    EXPECT_EQ(dlg.GetWidthCode(), 0) << "dropped device";
}

struct EnableCase {
    const char* what;
    uint8_t fileKind;
    uint8_t family;
    uint8_t flags1, flags2, flags3;
    // Append BlankCheck Checksum Program Read Verify Erase Manual Special Serial
    // PlayJamOrXsvf PlayJam PlayXsvf
    const char* enables;
};

void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.what; }

class CommandEnableTest : public DeviceTypeDlgTest,
                          public ::testing::WithParamInterface<EnableCase> {};

// Turns the answers into a string of 13 digits whose order must match the column list in
// EnableCase. A new command has to be added at the same place in both, and in the string of each
// row.
std::string Enables(const CDeviceTypeDlg& d) {
    bool values[] = {d.CanAppend(),       d.CanBlankCheck(),    d.CanChecksum(),
                     d.CanProgram(),      d.CanRead(),          d.CanVerify(),
                     d.CanErase(),        d.CanManual(),        d.HasSpecialFunctions(),
                     d.CanSerialNumber(), d.CanPlayJamOrXsvf(), d.CanPlayJam(),
                     d.CanPlayXsvf()};
    std::string text;
    for (bool v : values)
        text += v ? '1' : '0';
    return text;
}

TEST_P(CommandEnableTest, EnablesFollowTheRecord) {
    const EnableCase& c = GetParam();
    DeviceRecord r = MakeRecord(0x1234, kVireoBit);
    r.FileKind = c.fileKind;
    r.Family = c.family;
    r.Flags1 = c.flags1;
    r.Flags2 = c.flags2;
    r.Flags3 = c.flags3;
    data.WriteDatabase({r});
    // The record is already in the database here, but nothing is selected yet, so all the commands
    // must be off.
    EXPECT_EQ(Enables(dlg), "0000000000000") << "no device";
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(Enables(dlg), c.enables) << c.what;
}

// The first row is the baseline, and the flag rows that follow switch off one digit each: 0x40 in
// flags1 turns 1111110101000 into 1101110101000. In the JEDEC row flags3 0x26 removes append and
// manual, yet the serial digit stays 1, because CanSerialNumber does not follow bit 0x20 as
// AllowsSerialNumbers does. JAM and XSVF kinds leave just the play commands, whatever the family
// and flags2 say.
INSTANTIATE_TEST_SUITE_P(
    Records, CommandEnableTest,
    ::testing::Values(EnableCase{"plain memory device", 0x02, 0, 0, 0, 0, "1111110101000"},
                      EnableCase{"erasable with specials", 0x02, 9, 0, 0x08, 0, "1111111111000"},
                      EnableCase{"family 50 has no specials", 0x02, 50, 0, 0, 0, "1111110101000"},
                      EnableCase{"no checksum", 0x02, 0, 0x40, 0, 0, "1101110101000"},
                      EnableCase{"no append", 0x02, 0, 0, 0, 0x04, "0111110101000"},
                      EnableCase{"no verify", 0x02, 0, 0, 0, 0x08, "1111100101000"},
                      EnableCase{"no read", 0x02, 0, 0, 0, 0x10, "1111010101000"},
                      EnableCase{"no manual", 0x02, 0, 0, 0, 0x02, "1111110001000"},
                      EnableCase{"JEDEC device", 0x0C, 1, 0, 0x08, 0x26, "0111111011000"},
                      EnableCase{"JAM device", 0x0D, 3, 0, 0x08, 0, "0000000000110"},
                      EnableCase{"JAM device with the required bit", 0x8D, 0, 0, 0, 0,
                                 "0000000000110"},
                      EnableCase{"XSVF device", 0x14, 3, 0, 0, 0, "0000000000101"},
                      EnableCase{"binary kind without the required bit is memory", 0x01, 0, 0, 0, 0,
                                 "1111110101000"}));

// The first row has no bit set, and each row after it sets one bit and changes one answer, which
// ties the accessor to its bit. Serial numbers work the other way round: they are allowed until
// 0x20 in flags3 forbids them. The last row sets all the bits at once.
TEST_F(DeviceTypeDlgTest, FlagAccessorsReadTheirBits) {
    struct Case {
        uint8_t flags1, flags2, flags3;
        bool readOnly, cannotRead, serial, programmerChecksum, jtag, noVerifyPass, erasesFirst,
            noBlankCheck, noSet;
    };
    const Case cases[] = {
        {0, 0, 0, false, false, true, false, false, false, false, false, false},
        {0, 0x01, 0, true, false, true, false, false, false, false, false, false},
        {0, 0, 0x10, false, true, true, false, false, false, false, false, false},
        {0, 0, 0x20, false, false, false, false, false, false, false, false, false},
        {0, 0, 0x80, false, false, true, true, false, false, false, false, false},
        {0x80, 0, 0, false, false, true, false, true, false, false, false, false},
        {0x20, 0, 0, false, false, true, false, false, true, false, false, false},
        {0x10, 0, 0, false, false, true, false, false, false, true, false, false},
        {0x01, 0, 0, false, false, true, false, false, false, false, true, false},
        {0x04, 0, 0, false, false, true, false, false, false, false, false, true},
        {0xFF, 0xFF, 0xFF, true, true, false, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        DeviceRecord r = MakeRecord(0x1234, kVireoBit);
        r.Flags1 = c.flags1;
        r.Flags2 = c.flags2;
        r.Flags3 = c.flags3;
        data.WriteDatabase({r});
        ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
        // Names the three flag bytes in hexadecimal, since the checks below do not say which row
        // failed.
        SCOPED_TRACE(testing::Message()
                     << std::hex << int(c.flags1) << "/" << int(c.flags2) << "/" << int(c.flags3));
        EXPECT_EQ(dlg.IsReadOnly(), c.readOnly);
        EXPECT_EQ(dlg.CannotRead(), c.cannotRead);
        EXPECT_EQ(dlg.AllowsSerialNumbers(), c.serial);
        EXPECT_EQ(dlg.UsesProgrammerChecksum(), c.programmerChecksum);
        EXPECT_EQ(dlg.UsesJtagVoltage(), c.jtag);
        EXPECT_EQ(dlg.SkipsVerifyPass(), c.noVerifyPass);
        EXPECT_EQ(dlg.ErasesBeforeProgram(), c.erasesFirst);
        EXPECT_EQ(dlg.SkipsBlankCheck(), c.noBlankCheck);
        EXPECT_EQ(dlg.RefusesSetOfDevices(), c.noSet);
    }
}

// One device's image in a file ends where its maps put the last of its special data: a file
// no longer than that is one device, not a set of them.
TEST_F(DeviceTypeDlgTest, ImageEndTakesInTheSpecialData) {
    struct Case {
        const char* what;
        uint8_t family, variant;
        uint32_t size, end;
    };
    // Without special data the end is size - 1, as 0x8000 gives 0x7FFF. Otherwise it is the
    // highest address the family's maps reach: 0x200000 bytes with lock data end at 0x200045,
    // which is 70 bytes more. The reach need not be close to the memory, as the end at 0xF000FF
    // for a size of 0x8000 shows.
    const Case cases[] = {
        {"memory only", 0, 0, 0x8000, 0x7FFF},
        {"PIC16F84A: configuration and data EEPROM", 9, 15, 0x800, 0x427F},
        {"29LV160B: lock data behind the memory", 17, 16, 0x200000, 0x200045},
        {"lock data and a HI-ROM block", 17, 24, 0x400000, 0x400143},
        {"only the buffer map reaches beyond", 48, 1, 0x10000, 0x11FFF},
        {"PIC18F452: data EEPROM far above", 35, 3, 0x8000, 0xF000FF},
        {"a family whose maps hold no range", 43, 9, 0x2000, 0x1FFF},
    };
    std::vector<DeviceRecord> records;
    for (const Case& c : cases) {
        // Numbering the codes from 0x1000 gives each case its own record, so one database serves
        // the whole table.
        records.push_back(MakeRecord(static_cast<uint16_t>(0x1000 + records.size()), kVireoBit));
        records.back().Family = c.family;
        records.back().Variant = c.variant;
        records.back().Size = c.size;
    }
    data.WriteDatabase(records);
    for (const DeviceRecord& r : records) {
        // Finds the case by the record's place in the vector. This needs r to be a reference into
        // records, because the address of a copy would give a meaningless index.
        const Case& c = cases[&r - records.data()];
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dlg.SelectByCode(r.DeviceCode, 0), 1);
        EXPECT_EQ(dlg.GetImageEnd(), c.end);
    }
}

// The record's kind byte and the format numbers are different scales: 0x0C becomes 19. The high
// bit matters for binary data, where 0x02 gives file kind 3 and 0x82 gives 6, with 6 as the
// default format for both. JEDEC is the narrower question, true for 0x0C alone, while IsJedecOrPof
// also takes 0x0E and 0x0F.
TEST_F(DeviceTypeDlgTest, FormatQuestions) {
    struct Case {
        uint8_t kind;
        int fileKind, defaultFormat;
        bool jam, xsvf, jedecOrPof, jedec;
    };
    const Case cases[] = {
        {0x02, 3, 6, false, false, false, false},  {0x82, 6, 6, false, false, false, false},
        {0x0C, 19, 19, false, false, true, true},  {0x0E, 22, 22, false, false, true, false},
        {0x0F, 21, 21, false, false, true, false}, {0x0D, 23, 23, true, false, false, false},
        {0x14, 26, 26, false, true, false, false}, {0x15, 5, 5, false, false, false, false},
    };
    for (const Case& c : cases) {
        DeviceRecord r = MakeRecord(0x1234, kVireoBit);
        r.FileKind = c.kind;
        data.WriteDatabase({r});
        ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(dlg.GetFileKind(), c.fileKind);
        EXPECT_EQ(dlg.GetDefaultFormat(), c.defaultFormat);
        EXPECT_EQ(dlg.IsJam(), c.jam);
        EXPECT_EQ(dlg.IsXsvf(), c.xsvf);
        EXPECT_EQ(dlg.IsJedecOrPof(), c.jedecOrPof);
        EXPECT_EQ(dlg.IsJedec(), c.jedec);
    }
}

// Works without a device. The values have indexes 0 to 4: setting one outside that range returns 0
// and stores nothing, and reading index 5 gives 0. ClearMiscValues leaves value 4 alone, so
// whoever relies on a clean value 4 must reset it separately.
TEST_F(DeviceTypeDlgTest, MiscValuesAndTransformState) {
    EXPECT_EQ(dlg.SetMiscValue(4, 77), 1);
    EXPECT_EQ(dlg.SetMiscValue(0, 11), 1);
    EXPECT_EQ(dlg.SetMiscValue(5, 99), 0);
    EXPECT_EQ(dlg.SetMiscValue(-1, 99), 0);
    EXPECT_EQ(dlg.GetParam(0), 11);
    EXPECT_EQ(dlg.GetParam(4), 77);
    EXPECT_EQ(dlg.GetParam(5), 0);
    dlg.ClearMiscValues();
    EXPECT_EQ(dlg.GetParam(0), 0);
    EXPECT_EQ(dlg.GetParam(4), 77) << "the selector clears values 0 to 3";
    dlg.SetSelectorParamB(0x345);
    EXPECT_EQ(dlg.GetTransferLength(), 0x345u);
    dlg.SetHwValue(0x1234);
    dlg.SetHgValue(0x5678);
    EXPECT_EQ(dlg.GetHwValue(), 0x1234);
    EXPECT_EQ(dlg.GetHgValue(), 0x5678);
}

// The registry keeps a plain pointer to the dialog of a family. Changing the family must therefore
// clear the old entry, and destroying a dialog must clear its own, or GetFamilyDevice would return
// a dangling pointer.
TEST_F(DeviceTypeDlgTest, RegistersAsTheFamilysCurrentDevice) {
    DeviceRecord r = MakeRecord(0x1234, kVireoBit | 0x800);
    r.DataMaskCode = 3;
    data.WriteDatabase({r});
    EXPECT_EQ(GetFamilyDevice(FAMILY_VIREO), &dlg);
    // With a registered dialog but no device the blank value is the full 16 bits. Selecting the
    // record with mask code 3 narrows it to 0x3FFF, the low 14 bits.
    EXPECT_EQ(GetDeviceBlankValue(), 0xFFFF) << "no device yet";
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    EXPECT_EQ(GetDeviceBlankValue(), 0x3FFF);
    ConnectModel(dlg, MODEL_HALCYON20);
    EXPECT_EQ(GetFamilyDevice(FAMILY_VIREO), nullptr);
    EXPECT_EQ(GetFamilyDevice(FAMILY_HALCYON), &dlg);
    {
        CDeviceTypeDlg other;
        other.SetFamily(FAMILY_GARNET);
        EXPECT_EQ(GetFamilyDevice(FAMILY_GARNET), &other);
    }
    EXPECT_EQ(GetFamilyDevice(FAMILY_GARNET), nullptr) << "a destroyed model unregisters";
}

// ---- Status bar ----

TEST_F(DeviceTypeDlgTest, StatusBarShowsNameAndAdapter) {
    DeviceRecord r = MakeRecord(0x1234, kVireoBit, "27C512");
    r.VireoAdapter = 7;
    data.WriteDatabase({r});
    int changes = 0;
    // The callback refers to the local counter, and the status text is shared, so the test must
    // clear the callback before it returns.
    DeviceStatusText().onChange = [&] { ++changes; };
    ASSERT_EQ(dlg.SelectByCode(0x1234, 0), 1);
    dlg.ShowDeviceInStatusBar();
    EXPECT_EQ(DeviceStatusText().device, "AMD 27C512");
    // Adapter 7 is shown as "SK7" followed by two blanks, which belong to the expected text.
    EXPECT_EQ(DeviceStatusText().adapter, "SK7  ");
    // Selecting a device does not touch the status bar. The single change comes from
    // ShowDeviceInStatusBar, so callers have to call it after a lookup.
    EXPECT_EQ(changes, 1);
    dlg.SelectByCode(0, 0);
    dlg.ShowDeviceInStatusBar();
    EXPECT_EQ(DeviceStatusText().device, kNoDevice);
    // No device needs no adapter: the one of the device before is gone too.
    EXPECT_EQ(DeviceStatusText().adapter, "");
    EXPECT_EQ(changes, 2);
    DeviceStatusText().onChange = nullptr;
}

} // namespace
