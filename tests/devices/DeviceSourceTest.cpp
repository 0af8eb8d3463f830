/*
 * Tests the path from a device source text to a finished database. CDeviceSource::Parse turns
 * labelled entries of "Field = value" lines into records, or stops with an error naming the entry
 * and field at fault; WriteDatabase then stores the records. The parsing tests take the fields of
 * ValidFields, drop or change one, and look for a fragment of the error. The fixture tests write a
 * real file into a private data folder and read it back through CDeviceTypeDlg and
 * CDeviceDatabase, so they also depend on the shell's model and family.
 */
#include "tools/qedbuild/DeviceSource.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The fields of a valid entry; tests drop or replace one.
std::map<std::string, std::string> ValidFields() {
    // This map has to hold every name in RequiredFields: the missing-field test erases them one by
    // one and asserts that each was present. The optional fields are left out.
    return {{"Name", "27C256"},        {"DeviceCode", "0x1256"},
            {"Manufacturer", "AMD"},   {"Category", "EPROM - Parallel"},
            {"Package", "CERDIP"},     {"Pins", "28"},
            {"FileKind", "0x02"},      {"Size", "0x8000"},
            {"DataBits", "8"},         {"DataMaskCode", "1"},
            {"ModelSupport", "Vireo"}, {"Family", "0"},
            {"Variant", "0"}};
}

std::string EntryText(const std::string& label, const std::map<std::string, std::string>& fields) {
    std::string text = "[" + label + "]\n";
    // The map is sorted, so fields are written in alphabetical order, not in the order ValidFields
    // lists them.
    for (const auto& [name, value] : fields)
        text += name + " = " + value + "\n";
    return text;
}

bool Mentions(const std::string& error, const std::string& part) {
    return error.find(part) != std::string::npos;
}

TEST(DeviceSourceTest, MissingRequiredFieldNamesEntryAndField) {
    // The list of required fields comes from the parser itself, so a newly required field is
    // tested as soon as ValidFields supplies it.
    for (const std::string& field : CDeviceSource::RequiredFields()) {
        auto fields = ValidFields();
        ASSERT_EQ(fields.erase(field), 1u) << field;
        CDeviceSource source;
        // A complete entry stands first, so the error has to name the second one. Both have device
        // code 0x1256, which is allowed because they are neighbours.
        std::string text =
            EntryText("GOOD", ValidFields()) + "\n# a comment\n" + EntryText("AMD 27C256", fields);
        EXPECT_FALSE(source.Parse(text, "devices.qdb")) << field;
        EXPECT_TRUE(Mentions(source.Error(), "devices.qdb:")) << source.Error();
        EXPECT_TRUE(Mentions(source.Error(), "[AMD 27C256]")) << source.Error();
        EXPECT_TRUE(Mentions(source.Error(), "field " + field + ": missing")) << source.Error();
    }
}

struct BadValue {
    const char* field;
    const char* value;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter as
// field=value instead of raw bytes.
void PrintTo(const BadValue& c, std::ostream* os) { *os << c.field << "=" << c.value; }

class DeviceSourceValueTest : public ::testing::TestWithParam<BadValue> {};

TEST_P(DeviceSourceValueTest, RefusesTheValueNamingEntryAndField) {
    auto fields = ValidFields();
    // Replaces a field of the valid entry, or adds it when it is an optional one such as
    // GarnetAdapter or ProgVoltage.
    fields[GetParam().field] = GetParam().value;
    CDeviceSource source;
    EXPECT_FALSE(source.Parse(EntryText("DEV", fields), "src"));
    EXPECT_TRUE(Mentions(source.Error(), "[DEV]")) << source.Error();
    EXPECT_TRUE(Mentions(source.Error(), std::string("field ") + GetParam().field))
        << source.Error();
}

// Many values lie just past a limit: DeviceCode 0x10000 needs 17 bits, Size 0x100000000 needs 33,
// Manufacturer 77 follows the last code 76, and the long Name has 25 letters for a field of 24.
// Others test the notation: hex digits need the 0x prefix (12AB), a decimal number may not start
// with a zero (010), and a voltage takes a point and at most two decimals. Zero is refused for
// Manufacturer and Category, where the filters use it to mean all.
INSTANTIATE_TEST_SUITE_P(
    Values, DeviceSourceValueTest,
    ::testing::Values(BadValue{"DeviceCode", "0"}, BadValue{"DeviceCode", "0x10000"},
                      BadValue{"DeviceCode", "12AB"}, BadValue{"Manufacturer", "77"},
                      BadValue{"Manufacturer", "0"}, BadValue{"Manufacturer", "NOBODY"},
                      BadValue{"Category", "0"}, BadValue{"Category", "1"},
                      BadValue{"Category", "EPROMS"}, BadValue{"Package", "20"},
                      BadValue{"Package", "DIP40"}, BadValue{"Pins", "0"},
                      BadValue{"Pins", "70000"}, BadValue{"DataBits", "12"},
                      BadValue{"DataBits", "64"}, BadValue{"Family", "52"},
                      BadValue{"Variant", "256"}, BadValue{"Size", "0"},
                      BadValue{"Size", "0x100000000"}, BadValue{"Size", "010"},
                      BadValue{"Size", "-1"}, BadValue{"Size", "32K"}, BadValue{"FileKind", "256"},
                      BadValue{"ModelSupport", "Hidden"}, BadValue{"ModelSupport", "Vireo Toaster"},
                      BadValue{"ModelSupport", "0"}, BadValue{"Name", "ABCDEFGHIJKLMNOPQRSTUVWXY"},
                      BadValue{"Name", ""}, BadValue{"GarnetAdapter", "256"},
                      BadValue{"VireoAdapter", "10000"}, BadValue{"ProgVoltage", "123"},
                      BadValue{"ProgVoltage", "12.345"}, BadValue{"ProgVoltage", "12,5"},
                      BadValue{"AlgorithmA", "0x100"}, BadValue{"Flags1", "0x1FF"},
                      BadValue{"RecordFlags", "Favourite"}, BadValue{"GarnetParamMask", "0x1000"}));

TEST(DeviceSourceTest, SizeMayNotRunPastTheAddressSpace) {
    auto fields = ValidFields();
    // With Size 0x8000 the last byte would lie at 0xFFFF8001 + 0x7FFF = 0x100000000, one past the
    // 32-bit range.
    fields["BottomAddress"] = "0xFFFF8001";
    CDeviceSource source;
    EXPECT_FALSE(source.Parse(EntryText("TOP", fields), "src"));
    EXPECT_TRUE(Mentions(source.Error(), "[TOP], field Size")) << source.Error();
    // One lower, the last byte is 0xFFFFFFFF and fits. The same source object is parsed again, so
    // the failed attempt must not leave its label behind as a duplicate.
    fields["BottomAddress"] = "0xFFFF8000";
    EXPECT_TRUE(source.Parse(EntryText("TOP", fields), "src")) << source.Error();
}

TEST(DeviceSourceTest, StructuralFaults) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    auto otherCode = ValidFields();
    otherCode["DeviceCode"] = "0x2000";
    auto preferred = ValidFields();
    preferred["RecordFlags"] = "Preferred";
    // Field names and labels are compared without regard to case: "pins" repeats Pins, and [a]
    // repeats [A]. Records sharing a device code must form one unbroken run, so A and C with code
    // 0x1256 may not have B with 0x2000 between them. Within a run at most one record may be
    // preferred, even when the two are not neighbours. Lines appended after EntryText belong to
    // the last entry.
    const Case cases[] = {
        {"unknown field", EntryText("A", ValidFields()) + "Colour = red\n",
         "field Colour: no such field"},
        {"field twice", EntryText("A", ValidFields()) + "pins = 32\n", "field Pins: given twice"},
        {"label twice", EntryText("A", ValidFields()) + EntryText("a", ValidFields()),
         "[a]: the entry label is used twice"},
        {"split run",
         EntryText("A", ValidFields()) + EntryText("B", otherCode) + EntryText("C", ValidFields()),
         "[C], field DeviceCode: records of code 0x1256 must stand together (see [A])"},
        {"two preferred",
         EntryText("A", preferred) + EntryText("B", ValidFields()) + EntryText("C", preferred),
         "[C], field RecordFlags: a second preferred record"},
        {"field outside an entry", "Name = X\n" + EntryText("A", ValidFields()),
         "a field outside any entry"},
        {"no equals sign", EntryText("A", ValidFields()) + "Pins 28\n", "expected Field = value"},
        {"broken header", "[A\n", "malformed entry header"},
        {"empty source", "# nothing\n\n", "no device entries"},
    };
    for (const Case& c : cases) {
        CDeviceSource source;
        EXPECT_FALSE(source.Parse(c.text, "src")) << c.what;
        EXPECT_TRUE(Mentions(source.Error(), c.expected)) << c.what << ": " << source.Error();
    }
}

TEST(DeviceSourceTest, NamesAndUnitsBecomeCodes) {
    auto fields = ValidFields();
    fields["Manufacturer"] = "s-t";
    fields["Category"] = "Logic - GAL";
    fields["Package"] = "JTAG/ISP";
    // Model names may be separated by a comma or by blanks alone; their bits are combined into one
    // mask.
    fields["ModelSupport"] = "Vireo, GarnetC Halcyon40 Pelican Private";
    fields["ProgVoltage"] = "3.3";
    fields["RecordFlags"] = "preferred";
    CDeviceSource source;
    ASSERT_TRUE(source.Parse(EntryText("A", fields), "src")) << source.Error();
    // r is read only before the source is parsed again; the loop below fetches the entry anew
    // after each Parse.
    const DeviceRecord& r = source.Entries()[0].record;
    EXPECT_EQ(r.Manufacturer, 30);
    EXPECT_EQ(r.Category, 98);
    EXPECT_EQ(r.Package, 161);
    EXPECT_EQ(r.ModelSupport, 0x20000u | 0x2000 | 0x800 | 0x800000 | 0x400000);
    EXPECT_EQ(r.ProgVoltage, 0x0330);
    EXPECT_EQ(r.RecordFlags, 1);
    struct Volts {
        const char* text;
        uint16_t bcd;
    };
    // Voltages become four decimal digits, with missing ones filled by zeros: 5 gives 0x0500 and
    // 12.5 gives 0x1250.
    for (Volts v : {Volts{"12.75", 0x1275}, Volts{"5", 0x0500}, Volts{"25.00", 0x2500},
                    Volts{"0", 0x0000}, Volts{"12.5", 0x1250}}) {
        fields["ProgVoltage"] = v.text;
        ASSERT_TRUE(source.Parse(EntryText("A", fields), "src")) << source.Error();
        EXPECT_EQ(source.Entries()[0].record.ProgVoltage, v.bcd) << v.text;
    }
}

// Every field written by the builder and read back through the device model.
class BuiltDatabaseTest : public ::testing::Test {
protected:
    // The model and family are set both in the shell and in dlg, so that the two agree on a
    // Halcyon programmer before a device is selected.
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        Shell().model = MODEL_HALCYON50;
        Shell().family = FAMILY_HALCYON;
        dlg.SetModel(MODEL_HALCYON50);
        dlg.SetFamily(FAMILY_HALCYON);
    }
    // Shell() outlives the test, so its state is put back for whichever test runs next.
    void TearDown() override { Shell() = CShellState{}; }

    // Members are constructed in this order before SetUp runs and destroyed in reverse, so the
    // data folder is in place for the whole life of dlg.
    CRecordingUi ui;
    CScopedDataFolder data{"built"};
    CDeviceTypeDlg dlg;
};

TEST_F(BuiltDatabaseTest, EveryFieldDecodesAsWritten) {
    // The values differ from field to field almost throughout, so two fields swapped on the way
    // are noticed. ModelSupport includes Halcyon50, the model the fixture connects. RecordFlags is
    // given as a number here, where other tests use the name Preferred.
    const char* text = R"(# every field with a value of its own
[FULL]
Name = GAL 22V10 B
DeviceCode = 0xBEEF
Manufacturer = LAT
Category = Logic - GAL
Package = PLCC
Pins = 28
FileKind = 0x8C
Size = 5892
BottomAddress = 0x10
DataBits = 32
DataMaskCode = 4
ProgVoltage = 16.50
ModelSupport = Halcyon50 Vireo
RecordFlags = 1
Family = 40
Variant = 17
Flags1 = 0xF5
Flags2 = 0x09
Flags3 = 0xBE
VireoAdapter = 9995
HalcyonAdapter = 522
GarnetAdapter = 200
GarnetTypeCode = 0x4321
GarnetParamMask = 0x0FFF
GarnetParam3 = 3
GarnetParam4 = 4
GarnetParam9 = 9
GarnetParam10 = 10
AlgorithmA = 200
AlgorithmB = 0xBBBB
AlgorithmC = 0xCCCC
AlgorithmFlags = 0x80
NoteNumber = 321
LogicNumber = 0x0102
ExtensionNumber = 0x0304
TransformNumber = 33
EMapNumber = 34
SelectorParamA = 0xA0A1A2A3
SelectorParamB = 0xB0B1B2B3
Availability = 0x11223344
)";
    CDeviceSource source;
    ASSERT_TRUE(source.Parse(text, "src")) << source.Error();
    ASSERT_TRUE(source.WriteDatabase(data.DatabasePath())) << source.Error();
    ASSERT_EQ(dlg.SelectByCode(0xBEEF, 0), 1);
    const DeviceInfo& d = dlg.GetDeviceInfo();
    EXPECT_EQ(d.Name, "GAL 22V10 B");
    EXPECT_EQ(d.DisplayName, "LAT GAL 22V10 B");
    EXPECT_EQ(d.Code, 0xBEEF);
    EXPECT_EQ(d.Manufacturer, 43);
    EXPECT_EQ(d.Category, 98);
    EXPECT_EQ(d.Package, 33);
    EXPECT_EQ(d.Pins, 28);
    EXPECT_EQ(d.FileKind, 0x8C);
    EXPECT_EQ(d.Size, 5892u);
    EXPECT_EQ(d.BottomAddress, 0x10u);
    // The top address is the last byte, not the one after it: 0x10 + 0x1704 - 1 = 0x1713.
    EXPECT_EQ(d.TopAddress, 0x10u + 5892 - 1);
    EXPECT_EQ(d.DataBits, 32);
    EXPECT_EQ(d.DataMaskCode, 4);
    // The mask is derived from DataMaskCode: code 4 stands for the nine bits 0x01FF.
    EXPECT_EQ(dlg.GetDataMask(), 0x01FF);
    EXPECT_EQ(d.ProgVoltage, 0x1650);
    EXPECT_EQ(d.Family, 40);
    EXPECT_EQ(d.Variant, 17);
    EXPECT_EQ(d.Flags1, 0xF5);
    EXPECT_EQ(d.Flags2, 0x09);
    EXPECT_EQ(d.Flags3, 0xBE);
    EXPECT_EQ(d.VireoAdapter, 9995);
    EXPECT_EQ(d.HalcyonAdapter, 522);
    EXPECT_EQ(d.GarnetAdapter, 200);
    // Of the three adapter numbers, the one for the connected family becomes the device's adapter,
    // here HalcyonAdapter.
    EXPECT_EQ(d.Adapter, 522);
    EXPECT_EQ(d.GarnetTypeCode, 0x4321);
    EXPECT_EQ(d.GarnetParamMask, 0x0FFF);
    EXPECT_EQ(d.GarnetParam3, 3);
    EXPECT_EQ(d.GarnetParam4, 4);
    EXPECT_EQ(d.GarnetParam9, 9);
    EXPECT_EQ(d.GarnetParam10, 10);
    EXPECT_EQ(d.AlgorithmA, 200);
    EXPECT_EQ(d.AlgorithmB, 0xBBBB);
    EXPECT_EQ(d.AlgorithmC, 0xCCCC);
    EXPECT_EQ(d.AlgorithmFlags, 0x80);
    EXPECT_EQ(d.NoteNumber, 321);
    EXPECT_EQ(d.LogicNumber, 0x0102);
    EXPECT_EQ(d.ExtensionNumber, 0x0304);
    EXPECT_EQ(d.TransformNumber, 33);
    EXPECT_EQ(d.EMapNumber, 34);
    EXPECT_EQ(d.SelectorParamA, 0xA0A1A2A3u);
    EXPECT_EQ(d.SelectorParamB, 0xB0B1B2B3u);
    // Availability is not part of the selected device; it is shown from the record.
    CDeviceDatabase database;
    ASSERT_TRUE(database.OpenQuiet());
    DeviceRecord r;
    // Record numbers start at 1; this is the single record counted below.
    ASSERT_TRUE(database.ReadRecord(1, r));
    EXPECT_EQ(r.Availability, 0x11223344u);
    EXPECT_EQ(r.RecordFlags, 1);
    EXPECT_EQ(r.ModelSupport, 0x8000u | 0x20000u);
    EXPECT_EQ(database.GetRecordCount(), 1u);
}

TEST_F(BuiltDatabaseTest, FailedWriteKeepsTheOldDatabase) {
    CDeviceSource source;
    ASSERT_TRUE(source.Parse(EntryText("A", ValidFields()), "src"));
    ASSERT_TRUE(source.WriteDatabase(data.DatabasePath()));
    std::string before = ReadFileText(data.DatabasePath());
    // A header of 128 bytes and one record of 128.
    EXPECT_EQ(before.size(), 256u);
    // The target folder does not exist, so the write must fail, set an error and leave the
    // existing database byte for byte as it was.
    EXPECT_FALSE(source.WriteDatabase(data.Path() + "no/such/folder/QED.BIN"));
    EXPECT_FALSE(source.Error().empty());
    EXPECT_EQ(ReadFileText(data.DatabasePath()), before);
}

} // namespace
