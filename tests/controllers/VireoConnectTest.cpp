// The Vireo controller's connection, the settings it restores, the device type it applies to
// the programmer, and its dispatch by operation code.

#include "buffer/ObjFileRead.h"
#include "controllers/ControllerMessages.h"
#include "devices/DeviceMessages.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/Version.h"
#include "tests/controllers/VireoFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Drives a Vireo controller against an emulated programmer and compares the lines that reached it.
// Mark and Since cut out the lines of one step, so what Connect sent does not count in later
// comparisons.
class VireoConnectTest : public VireoFixture {
protected:
    // Stores a device as the model's current type settings (slot -1) or a favourite's.
    static void StoreDevice(const char* code, int slot = -1, uint32_t adapter = 0) {
        CRegistryKey key;
        if (slot < 0)
            ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
        else
            ASSERT_EQ(key.OpenForModel("Favourites", Format("%02d", slot).c_str(), "Type Settings"),
                      0);
        // The code is stored as text and read back as hexadecimal digits: "1256" selects device
        // 0x1256.
        key.SetString("KVXCode", code);
        key.SetDword("Adapter", adapter);
    }
    // The lines that applied a device: records, type and adapter.
    static Lines Applied(const Lines& lines) {
        // Keeps the order of the lines but only their first four characters, so HMK001B becomes
        // HMK0 and HT1512 becomes HT15. Full codes and adapters need a check of their own.
        Lines kept;
        for (const std::string& l : lines)
            if (l.rfind("HT", 0) == 0 || l.rfind("HMK", 0) == 0 || l.rfind("FXP", 0) == 0 ||
                l.rfind("HD", 0) == 0)
                kept.push_back(l.substr(0, 4));
        return kept;
    }
    uint16_t Selected() { return Ctrl().GetDeviceTypeDlg().GetDeviceCode(); }
};

TEST_F(VireoConnectTest, OnLineTheIdentityIsCheckedAndRecordOneSent) {
    EXPECT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    const Lines lines = emulator->Lines();
    // An ASSERT, because the range of seven lines taken next would run past the end of a shorter
    // list.
    ASSERT_GE(lines.size(), 7u);
    // The sixth line is compared with itself, which fixes its place in the sequence but not its
    // content. Its FXP prefix is checked separately below.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 7),
              (Lines{Format("Y%04X", GetProgramVersion()), "V", "D", "HXR000100", "HD80", lines[5],
                     "HXR000000"}));
    EXPECT_EQ(lines[5].substr(0, 3), "FXP");
    EXPECT_EQ(Ctrl().GetLastRRecord(), 1);
    EXPECT_EQ(Ctrl().GetProtocol().GetFamily(), FAMILY_VIREO);
    EXPECT_EQ(Ctrl().GetProtocol().GetSocketCount(), 1);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetFamily(), FAMILY_VIREO);
    EXPECT_EQ(Ctrl().GetProgSettings().GetModel(), MODEL_VIREO);
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(VireoConnectTest, AnotherProgrammerIsRefused) {
    CProgrammerEmulator garnet(MODEL_GARNET);
    port.AttachTransport(std::make_unique<CEmulatorTransport>(garnet, PORT_USB));
    // Connect reports the mode, not the refusal, so a wrong programmer shows only in the message
    // and in what was left unsent.
    EXPECT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_CTRL_WRONG_PROGRAMMER)});
    EXPECT_EQ(garnet.Lines().back(), "D"); // no device data went down
    EXPECT_EQ(Ctrl().GetLastRRecord(), 0);
}

TEST_F(VireoConnectTest, EachModeConnectsAsFarAsItCan) {
    StoreDevice("1256");
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Script File"), 0);
        key.SetString("Filename", "night.scr");
    }
    const struct {
        int mode;
        bool talks;      // anything reached the programmer
        uint16_t device; // the device restored
    } cases[] = {
        {CONNECTION_OFFLINE, false, 0},
        {CONNECTION_DEMO, false, 0x1256},
        {CONNECTION_ONLINE, true, 0x1256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new controller for each mode, so that a device restored by the mode before cannot pass
        // for one restored by this mode.
        harness->ctrl = std::make_unique<CVireoCtrl>();
        Shell().connectionMode = c.mode;
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().Connect(), c.mode);
        // Off line and demo send nothing. They differ in the device: demo restores it, off line
        // leaves none selected. The script name comes back in all three modes.
        EXPECT_EQ(!Since(mark).empty(), c.talks);
        EXPECT_EQ(Selected(), c.device);
        EXPECT_EQ(Ctrl().GetActiveScript(), "night.scr");
        EXPECT_TRUE(Ui().boxes.empty());
    }
}

TEST_F(VireoConnectTest, SettingsOfTheModelOrAFavouriteAreRestoredAndSent) {
    StoreDevice("1256");
    StoreDevice("1064", 3);
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Favourites", "03", "Programmer Settings"), 0);
        // These come back in the HMV line as hexadecimal, the low one first: 475 is 01DB and 525
        // is 020D, which gives HMV0001DB020D.
        key.SetDword("VfyHigh", 525);
        key.SetDword("VfyLow", 475);
        key.SetDword("SpecialsChkd", 1);
    }
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    EXPECT_EQ(Selected(), 0x1256);
    // The model's own settings have no second voltage, so the change seen after LoadSettings comes
    // from the favourite.
    EXPECT_FALSE(Ctrl().GetProgSettings().HasTwoVerifyVoltages());

    const size_t mark = Mark();
    // A number of 0 or more names a favourite, here the one stored under "03", and -1 the model's
    // own settings.
    EXPECT_EQ(Ctrl().LoadSettings(3), 1);
    EXPECT_EQ(Selected(), 0x1064);
    const Lines lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HT1064"));
    // Every setting goes to the programmer, which answers the voltages it took.
    for (const char* sent : {"HMB01", "HMI01", "HMM01", "HMR01", "HMA0000", "HMP0000",
                             "HMH00000000", "HMV0001DB020D", "HMU01F4", "HMN0000000000", "HMW0008"})
        EXPECT_TRUE(HasLine(lines, sent)) << sent;
    EXPECT_TRUE(Ctrl().GetProgSettings().HasTwoVerifyVoltages());
    EXPECT_TRUE(Ctrl().GetFrame().specialsExamined);

    // A stored device the programmer refuses stops the restore.
    emulator->RejectDeviceType(0x1256);
    // Goes back to the model's stored device, 1256, which the emulator has just been told to
    // refuse.
    EXPECT_EQ(Ctrl().LoadSettings(-1), 0);
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_TYPE_NOT_ACCEPTED)});
}

TEST_F(VireoConnectTest, ADeviceTakesItsRecordsTypeAndAdapter) {
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    // The order of the rows matters, since each starts with the records the one before left in the
    // programmer. 1256 must send its records again because the flash device replaced them, and
    // 1064 then finds them in place and sends only its type and adapter.
    const struct {
        uint16_t code, adapter;
        Lines applied;
    } selections[] = {
        // The PLCC record by its adapter 27; EPROM records R3 and X1.
        {0x1512, 27, {"HD80", "FXP0", "HDA0", "FXP0", "HT15", "HMK0"}},
        // A flash device takes other records.
        {0x2010, 0, {"HD80", "FXP0", "HDA0", "FXP0", "HT20", "HMK0"}},
        {0x1256, 0, {"HD80", "FXP0", "HDA0", "FXP0", "HT12", "HMK0"}},
        // The records of an EPROM are there already.
        {0x1064, 0, {"HT10", "HMK0"}},
    };
    for (const auto& s : selections) {
        SCOPED_TRACE(s.code);
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().SetDeviceTypeByCode(s.code, s.adapter), 1);
        EXPECT_EQ(Selected(), s.code);
        EXPECT_EQ(Applied(Since(mark)), s.applied);
    }
    // Adapter 27 is 1B in hexadecimal. The lines compared above are cut too short to show it.
    EXPECT_TRUE(HasLine(emulator->Lines(), "HMK001B"));
    EXPECT_EQ(emulator->GetDeviceType(), 0x1064);
    EXPECT_TRUE(Ui().boxes.empty());
}

TEST_F(VireoConnectTest, ADeviceTheProgrammerCannotTakeLeavesTheOneBefore) {
    const struct {
        const char* name;
        // Applied only after 1256 has been accepted, so that there is a device to return to when
        // 2010 fails.
        std::function<void(CProgrammerEmulator&)> fault;
        std::string message;
    } cases[] = {
        {"its data cannot be downloaded",
         [](CProgrammerEmulator& e) {
             // Refuses the line that starts with HDA0, before the type is sent. The message names
             // the refused line.
             e.Faults().refusePrefix = "HDA0";
             e.Faults().refuseLetter = 'X';
         },
         LoadString(IDS_COMMS_FAILURE_IN) + "HDA0"},
        {"the type is refused", [](CProgrammerEmulator& e) { e.RejectDeviceType(0x2010); },
         LoadString(IDS_TYPE_NOT_ACCEPTED)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Controller and emulator are both new, so the fault of one case does not reach the next.
        harness->ctrl = std::make_unique<CVireoCtrl>();
        emulator = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
        port.AttachTransport(std::make_unique<CEmulatorTransport>(*emulator, PORT_USB));
        ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
        ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
        // Set by hand to see that a failed change leaves it alone.
        Ctrl().GetFrame().specialsExamined = true;
        Ui().boxes.clear();
        c.fault(*emulator);
        const size_t mark = Mark();
        EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x2010, 0), 0);
        EXPECT_EQ(Ui().Errors(), Lines{c.message});
        // The device before is selected and the programmer holds it again, data and type.
        EXPECT_EQ(Selected(), 0x1256);
        const Lines lines = Since(mark);
        EXPECT_EQ(CountLines(lines, "HMK"), 1u); // the refused device's adapter never went
        EXPECT_EQ(lines.back(), "HMK0000");
        // The selection in the program and the type in the programmer must agree again, or later
        // commands would run with the settings of another device.
        EXPECT_EQ(emulator->GetDeviceType(), 0x1256);
        EXPECT_EQ(Ctrl().GetLastXRecord(), 1);
        EXPECT_TRUE(Ctrl().GetFrame().specialsExamined);
    }
    // With no device before, none stays selected.
    harness->ctrl = std::make_unique<CVireoCtrl>();
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    emulator->RejectDeviceType(0x1064);
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x1064, 0), 0);
    EXPECT_EQ(Selected(), 0);
}

TEST_F(VireoConnectTest, CodesNoRecordHasAndCodeZero) {
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 1);
    CObjDoc* doc = harness->OpenImage(std::vector<uint8_t>(16, 0x5A));
    ASSERT_NE(doc, nullptr);
    // The range must be known at this point, or finding it unknown after the device changes would
    // prove nothing.
    ASSERT_EQ(doc->GetObjFile().GetReader()->IsRangeKnown(), 1);

    // The result is 1 although no record has this code. Only the message tells the user, and the
    // selection stays as it was.
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x7777, 0), 1);
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_TYPE_NOT_ACCEPTED)});
    EXPECT_EQ(Selected(), 0x1256);

    // Code 0 is not an error: it clears the selection without a message.
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0, 0), 1);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceInfo().DisplayName,
              LoadString(IDS_DEVICE_NONE_SELECTED));
    // Every open buffer works its range out again for the new device.
    EXPECT_EQ(doc->GetObjFile().GetReader()->IsRangeKnown(), 0);

    Shell().connectionMode = CONNECTION_OFFLINE;
    Ui().beeps.clear();
    // Off line the call gives 0 and a beep, unlike the unknown code above, which gives 1 and a
    // message.
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(0x1256, 0), 0);
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
}

TEST_F(VireoConnectTest, CodesTheVireoDoesNotServeCloseTheReport) {
    // Connected first, so that the zeros below do not come from being off line.
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_ONLINE);
    for (int code : {0, 31, 32, 33, 34, 37, 99})
        EXPECT_EQ(Ctrl().RunOperation(code), 0) << code;
}

} // namespace
