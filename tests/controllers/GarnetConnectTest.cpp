// The Garnet controller's connection, settings and device type end to end through the port
// object to an emulated Garnet: identification, the parameter block, the adapter hint, the
// append range a selection resets, and the restore of the stored device.

#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/GarnetFixture.h"

namespace {

// Checks what the controller sends, shows and remembers while it connects, takes a device type and
// restores a stored one. A test takes Mark() before a step and Since(mark) after it, so that only
// the lines of that step are compared, then looks at the boxes, errors and beeps of Ui() and at
// the state of Ctrl() and Device(). Connect() has to come before a type can be selected;
// ConnectWith() does both. The identity and parameter value tests call static functions and need
// no connection. Refusals are staged in the emulator, and demo mode is staged by changing the
// shell's connection mode after connecting.
class GarnetConnectTest : public GarnetFixture {};

// Apart from case the match is exact: a trailing space or an unknown suffix letter gives
// MODEL_NONE, as does an empty text.
TEST_F(GarnetConnectTest, IdentityTextsNameTheModelWhateverTheCaseOfTheirLetters) {
    const struct {
        const char* identity;
        int model;
    } cases[] = {
        {"Garnet", MODEL_GARNET},    {"GarnetA", MODEL_GARNET_A},
        {"garnetb", MODEL_GARNET_B}, {"GARNETC", MODEL_GARNET_C},
        {"GarnetA ", MODEL_NONE},    {"GarnetD", MODEL_NONE},
        {"Vireo", MODEL_NONE},       {"", MODEL_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGarnetCtrl::ModelOfIdentity(c.identity), c.model) << '"' << c.identity << '"';
}

TEST_F(GarnetConnectTest, OnLineTheProgrammerIsToldTheHostVersionAndIdentified) {
    for (int model : {MODEL_GARNET, MODEL_GARNET_A, MODEL_GARNET_C}) {
        SCOPED_TRACE(GetModelName(model));
        Use(model);
        // The frame's guess is replaced by what the programmer says it is.
        garnet->SetModel(MODEL_GARNET_B);
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        EXPECT_EQ(Ctrl().GetModel(), model);
        const Lines lines = Since(mark);
        ASSERT_GE(lines.size(), 3u);
        // Only the opening three lines are fixed in order; connecting may send more after them.
        // The size check above keeps begin() + 3 inside the list.
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"Y0530", "V", "D"}));
        EXPECT_EQ(Device().GetModel(), model);
        EXPECT_EQ(Device().GetFamily(), FAMILY_GARNET);
        EXPECT_EQ(Ctrl().GetProtocol().GetSocketCount(), 1);
        EXPECT_TRUE(Ui().Errors().empty());
    }
}

// The mismatch is reported as one error, yet Connect() still returns CONNECTION_ONLINE and the
// model set before stays. A caller cannot tell the refusal from the return value.
TEST_F(GarnetConnectTest, AProgrammerOfAnotherModelIsRefused) {
    emulator = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
    port.AttachTransport(std::make_unique<CEmulatorTransport>(*emulator, PORT_USB));
    EXPECT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    EXPECT_EQ(Ui().Errors(), std::vector<std::string>{LoadString(174)});
    EXPECT_EQ(Ctrl().GetModel(), MODEL_GARNET_B);
}

TEST_F(GarnetConnectTest, TheTypeCodeAndTheParameterBlockGoToTheProgrammer) {
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    const struct {
        uint16_t code;
        Lines expected;
    } cases[] = {
        // A 27C256: parameter 2 alone, the programming voltage 12.75 V as BCD.
        {0x1256, {"T1256", "A00020400001275008D"}},
        // A 24C02 has no parameters.
        {0x4002, {"T4002"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%04X", c.code));
        const size_t mark = Mark();
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(c.code), 1);
        Lines lines = Since(mark);
        ASSERT_FALSE(lines.empty());
        // The whole list is compared, so an extra line fails too. In the 27C256 block 00001275
        // holds the voltage, and the closing 8D equals the hexadecimal sum of the bytes before it:
        // 02 + 04 + 12 + 75.
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(GarnetConnectTest, ParameterValuesComeFromTheDeviceRecord) {
    DeviceInfo info;
    info.Size = 0x12345;
    info.ProgVoltage = 1250;
    info.GarnetParam3 = 3;
    info.GarnetParam4 = 4;
    info.AlgorithmA = 5;
    info.AlgorithmB = 6;
    info.AlgorithmC = 7;
    info.AlgorithmFlags = 8;
    info.GarnetParam9 = 9;
    info.GarnetParam10 = 10;
    const uint32_t expected[] = {0x12345, 1250, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    // Parameters count from 1, the array from 0. The values all differ, so two swapped fields
    // would show; parameter 11 gives 0.
    for (int k = 1; k <= 11; ++k)
        EXPECT_EQ(CGarnetCtrl::ParameterValue(info, k), expected[k - 1]) << "parameter " << k;
    // Parameter 12: the data mask of the low byte of the data-mask code.
    const struct {
        uint16_t code;
        uint32_t mask;
    } masks[] = {{0, 0},      {1, 0xFFFF}, {2, 0x0FFF},     {3, 0x3FFF},
                 {4, 0x01FF}, {9, 0xFFFF}, {0x0102, 0x0FFF}};
    // Only the low byte counts: 0x0102 gives the mask of code 2, 0x0FFF. Code 9 gives the full
    // 0xFFFF, as code 1 does.
    for (const auto& m : masks) {
        info.DataMaskCode = m.code;
        EXPECT_EQ(CGarnetCtrl::ParameterValue(info, 12), m.mask) << m.code;
    }
}

// Numbers with a family of adapters give their names, 0 gives no text, 255 a general phrase, and
// others, such as 20, the plain number.
TEST_F(GarnetConnectTest, AnAdapterHintIsShownAndAcknowledged) {
    EXPECT_EQ(CGarnetCtrl::AdapterText(0), "");
    EXPECT_EQ(CGarnetCtrl::AdapterText(255), "as required");
    EXPECT_EQ(CGarnetCtrl::AdapterText(13), "SK13/SK113");
    EXPECT_EQ(CGarnetCtrl::AdapterText(72), "SK72/SK23/SK24");
    EXPECT_EQ(CGarnetCtrl::AdapterText(97), "SK97/SK197/SK297/SK397");
    EXPECT_EQ(CGarnetCtrl::AdapterText(20), "20");
    EXPECT_EQ(CGarnetCtrl::AdapterText(68), "68");

    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    // An AT89C2051 sits in adapter 20.
    size_t mark = Mark();
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x5920), 1);
    ASSERT_EQ(Ui().boxes.size(), 1u);
    EXPECT_EQ(Ui().boxes[0].text, "Fit adapter  20");
    EXPECT_EQ(Ui().boxes[0].caption, "Warning");
    EXPECT_EQ(Ui().boxes[0].icon, MsgIcon::Information);
    // The J goes out last, after the type and whatever else the selection sends.
    EXPECT_EQ(Since(mark).back(), "J");
    // A device without an adapter gets neither.
    Ui().boxes.clear();
    // A fresh mark keeps the J of the first device out of the count, just as clearing the boxes
    // drops its hint.
    mark = Mark();
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256), 1);
    EXPECT_TRUE(Ui().boxes.empty());
    EXPECT_EQ(CountLines(Since(mark), "J"), 0u);
}

TEST_F(GarnetConnectTest, ARefusedTypeLeavesNoDeviceSelected) {
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    // A device is selected first, so that the unset type below proves the refusal dropped it.
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256), 1);
    emulator->RejectDeviceType(0x1512);
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x1512), 0);
    EXPECT_FALSE(Device().IsTypeSet());
    EXPECT_EQ(Ui().Errors().size(), 1u);
}

TEST_F(GarnetConnectTest, TypesAreSetOnLineOnlyAndUnknownCodesSendNothing) {
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    Shell().connectionMode = CONNECTION_DEMO;
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x1256), 0);
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    Shell().connectionMode = CONNECTION_ONLINE;
    const size_t mark = Mark();
    // An unknown code still returns 1, so success alone does not mean a device is selected;
    // IsTypeSet() tells.
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x7777), 1);
    EXPECT_TRUE(Since(mark).empty());
    EXPECT_FALSE(Device().IsTypeSet());
}

TEST_F(GarnetConnectTest, SelectingADeviceResetsTheAppendRangeToTheWholeDevice) {
    ConnectWith(0x1256);
    Ctrl().SetAppendDeviceStart(0x100);
    Ctrl().SetAppendLength(0x10);
    Ctrl().SetAppendFileStart(0x20);
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1512), 1);
    EXPECT_EQ(Ctrl().GetAppendDeviceStart(), 0u);
    // 0x10000 is the full 64 KB of the newly selected device, not a length kept from the 27C256.
    EXPECT_EQ(Ctrl().GetAppendLength(), 0x10000u);
    EXPECT_EQ(Ctrl().GetAppendFileStart(), 0u);
}

// Connect() itself restores the stored type and sends it to the new programmer; the explicit
// LoadSettings() afterwards succeeds as well.
TEST_F(GarnetConnectTest, TheStoredDeviceIsSelectedAgainWhenTheSettingsAreRestored) {
    ConnectWith(0x1512);
    Device().SaveTypeSettings(-1);
    Use(MODEL_GARNET_B);
    const size_t mark = Mark();
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    EXPECT_EQ(Device().GetDeviceCode(), 0x1512);
    EXPECT_TRUE(HasLine(Since(mark), "T1512"));
    EXPECT_EQ(Ctrl().LoadSettings(-1), 1);
}

TEST_F(GarnetConnectTest, ARestoreWhoseDeviceTheProgrammerRefusesFails) {
    ConnectWith(0x1512);
    Device().SaveTypeSettings(-1);
    // The rejection must come after ConnectWith(), which needs the same code accepted to have
    // something to store.
    emulator->RejectDeviceType(0x1512);
    EXPECT_EQ(Ctrl().LoadSettings(-1), 0);
    EXPECT_FALSE(Device().IsTypeSet());
}

TEST_F(GarnetConnectTest, LastReportNeedsAnOperationAndRunsInDemoMode) {
    ConnectWith(0x1256);
    Outcome last = Run([&] { return Ctrl().ShowLastReport(); });
    EXPECT_EQ(last.ran, 0);
    // No report yet is no error: a plain notice says so.
    EXPECT_TRUE(last.errors.empty());
    ASSERT_EQ(Ui().boxes.size(), 1u);
    // rfind() from position 0 is a prefix test: the notice must begin with the string and a blank
    // line, and what follows is left open.
    EXPECT_EQ(Ui().boxes[0].text.rfind(LoadString(159) + "\n\n", 0), 0u);
    EXPECT_EQ(Ui().boxes[0].icon, MsgIcon::Information);
    Outcome blank = Run([&] { return Ctrl().BlankCheck(); });
    ASSERT_TRUE(CVireoHarness::Passed(blank));
    // The blank check has to run on line to leave a report; showing it again works without the
    // programmer.
    Shell().connectionMode = CONNECTION_DEMO;
    last = Run([&] { return Ctrl().ShowLastReport(); });
    EXPECT_EQ(last.ran, 1);
    EXPECT_EQ(last.report.titleId, 1301u);
    EXPECT_EQ(last.report.model, MODEL_GARNET);
    EXPECT_EQ(last.report.family, FAMILY_GARNET);
    EXPECT_EQ(last.report.sockets[0].text, LoadString(1151));
}

} // namespace
