/*
 * Checks how the device type dialog keeps its filters and selected device in the settings store
 * and gets them back. Both go under a key built from the current model and a slot, where -1 is the
 * model's own place and favourites run up to 9. Restoring loads the filters first, then selects
 * the device by code and adapter, and lets the stored display values replace the decoded ones.
 * Several tests write or read the store directly, so that saving and loading can be checked apart.
 */
#include "devices/DeviceDatabase.h"
#include "devices/DeviceStatusText.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/RegistryKey.h"
#include "platform/SettingsStore.h"
#include "platform/ShellState.h"
#include "tests/devices/DeviceTestSupport.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVireoBit = 0x20000;
constexpr uint32_t kGarnetBit = 0x40;

class TypeSettingsTest : public ::testing::Test {
protected:
    // Settings and shell state are shared by all tests in the process, so both are reset before a
    // model is connected; leftovers could otherwise pass for stored values.
    void SetUp() override {
        ResetSettings();
        Shell() = CShellState{};
        ConnectModel(dlg, MODEL_VIREO);
        m_previousClose = CDeviceDatabase::SetCloseRequest([] {});
        DeviceRecord a = MakeRecord(0x1512, kVireoBit | kGarnetBit, "27C512");
        a.Package = 17;
        a.Pins = 28;
        a.VireoAdapter = 0;
        // b shares code 0x1512 with a, so the code alone does not identify a record: the adapter
        // decides, 0 for the first and 27 for the PLCC one.
        DeviceRecord b = a;
        b.SetName("27C512 PLCC");
        b.Package = 33;
        b.Pins = 32;
        b.VireoAdapter = 27;
        data.WriteDatabase({a, b});
    }
    void TearDown() override {
        CDeviceDatabase::SetCloseRequest(m_previousClose);
        Shell() = CShellState{};
    }
    // Reads a value below the model's key, as stored.
    static std::optional<RegValue> Stored(const std::string& subPath, const char* name) {
        // The path follows the model that is current at the time of the call, so connecting
        // another model changes what this reads.
        return Settings().Get(
            std::string(kProgramKey) + "\\" + GetCurrentModelName() + "\\" + subPath, name);
    }

    CRecordingUi ui;
    CScopedDataFolder data{"settings"};
    CDeviceTypeDlg dlg;

private:
    CDeviceDatabase::CloseRequest m_previousClose;
};

TEST_F(TypeSettingsTest, SaveWritesEveryValueUnderTheModelsKey) {
    ASSERT_EQ(dlg.SelectByCode(0x1512, 27), 1);
    // The order is manufacturer, category, package, adapter, JTAG flag, name. Package filter 32
    // differs from the device's package 33, so a mix-up of the two stored values would show.
    CDeviceTypeDlg::Filters f{2, 144, 32, 27, 0, "27C"};
    dlg.SetFilters(f);
    dlg.SaveTypeSettings(-1);
    ReloadSettings(); // what follows reads the file
    const char* key = "Type Settings";
    EXPECT_EQ(Stored(key, "ManufacturerFilter")->dword, 2u);
    EXPECT_EQ(Stored(key, "CategoryFilter")->dword, 144u);
    EXPECT_EQ(Stored(key, "PackageFilter")->dword, 32u);
    EXPECT_EQ(Stored(key, "AdapterFilter")->dword, 27u);
    EXPECT_EQ(Stored(key, "NameFilter")->text, "27C");
    EXPECT_EQ(Stored(key, "DeviceName")->text, "AMD 27C512 PLCC");
    EXPECT_EQ(Stored(key, "KVXCode")->text, "1512");
    EXPECT_EQ(Stored(key, "Adapter")->dword, 27u);
    EXPECT_EQ(Stored(key, "Package")->dword, 33u);
    EXPECT_EQ(Stored(key, "Pins")->dword, 32u);
}

TEST_F(TypeSettingsTest, RoundTripRestoresFiltersDeviceAndDisplay) {
    struct Case {
        int slot;
        const char* keyPath;
    };
    const Case cases[] = {{-1, "Type Settings"},
                          {3, "Favourites\\03\\Type Settings"},
                          {9, "Favourites\\09\\Type Settings"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        CDeviceTypeDlg saved;
        ConnectModel(saved, MODEL_VIREO);
        ASSERT_EQ(saved.SelectByCode(0x1512, 27), 1);
        saved.SetFilters({1, 145, 17, 0, 1, "27C512"});
        saved.SaveTypeSettings(c.slot);
        EXPECT_TRUE(Stored(c.keyPath, "KVXCode").has_value());
        // The JTAG flag is not stored by itself: when set, 9995 takes the place of the adapter
        // filter, and loading turns it back into jtag 1 and adapter 0.
        EXPECT_EQ(Stored(c.keyPath, "AdapterFilter")->dword, 9995u) << "JTAG/ISP checked";

        // A second dialog has none of the saved state, so the values checked below must come from
        // the store. Filter package 17 does not keep the device with package 33 from being
        // restored.
        CDeviceTypeDlg restored;
        ConnectModel(restored, MODEL_VIREO);
        ASSERT_EQ(restored.RestoreTypeSettings(c.slot, true), 1);
        const CDeviceTypeDlg::Filters& f = restored.GetFilters();
        EXPECT_EQ(f.manufacturer, 1);
        EXPECT_EQ(f.category, 145);
        EXPECT_EQ(f.package, 17);
        EXPECT_EQ(f.jtag, 1);
        EXPECT_EQ(f.adapter, 0);
        EXPECT_EQ(f.name, "27C512");
        EXPECT_EQ(restored.GetDeviceCode(), 0x1512);
        EXPECT_EQ(restored.GetDeviceInfo().Name, "27C512 PLCC") << "selected with its adapter";
        EXPECT_EQ(restored.GetAdapter(), 27);
        EXPECT_EQ(DeviceStatusText().device, "AMD 27C512 PLCC");
        EXPECT_EQ(DeviceStatusText().adapter, "SK27 ");
    }
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(TypeSettingsTest, StoredDisplayWinsOverTheDecodedOne) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
        key.SetString("KVXCode", "1512");
        key.SetString("DeviceName", "A NAME LONGER THAN THIRTY-ONE CHARACTERS");
        // Each number is wider than its field: 0x10007 keeps 7, 0x1FF keeps 0xFF and 0x10040 keeps
        // 0x40. The name is cut to 31 characters.
        key.SetDword("Adapter", 0x10007);
        key.SetDword("Package", 0x1FF);
        key.SetDword("Pins", 0x10040);
    }
    ASSERT_EQ(dlg.RestoreTypeSettings(-1, false), 1);
    const DeviceInfo& d = dlg.GetDeviceInfo();
    EXPECT_EQ(d.DisplayName, "A NAME LONGER THAN THIRTY-ONE C");
    EXPECT_EQ(d.Adapter, 7);
    EXPECT_EQ(d.Package, 0xFF);
    EXPECT_EQ(d.Pins, 0x40);
    EXPECT_EQ(DeviceStatusText().adapter, "SK7  ");
}

TEST_F(TypeSettingsTest, StoredCodeThatNoLongerExistsLeavesNoDevice) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
        key.SetString("KVXCode", "ABCD");
        key.SetString("DeviceName", "AMD 27C999");
        key.SetDword("ManufacturerFilter", 1);
    }
    // No record has code 0xABCD, so the restore gives 0 and a message, but the filters loaded
    // before the lookup stay in place.
    EXPECT_EQ(dlg.RestoreTypeSettings(-1, false), 0);
    EXPECT_FALSE(dlg.IsTypeSet());
    EXPECT_EQ(ui.Errors(), std::vector<std::string>{"Programmer cannot accept this type"});
    EXPECT_EQ(dlg.GetFilters().manufacturer, 1) << "the filters are restored first";
    EXPECT_EQ(DeviceStatusText().device, "No device selected");
}

TEST_F(TypeSettingsTest, StoredCodesThatSelectNothing) {
    struct Case {
        const char* stored;
        uint16_t code;
    };
    // The whole text must be hex digits: "12G4" gives 0 and not 0x12, and "1512X" gives 0 in spite
    // of its four good digits. Lower case is accepted, so "00ff" gives 0x00FF.
    const Case cases[] = {{"0000", 0},      {"", 0},      {"12G4", 0},
                          {"1512", 0x1512}, {"1512X", 0}, {"00ff", 0x00FF}};
    for (const Case& c : cases) {
        {
            CRegistryKey key;
            ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
            key.SetString("KVXCode", c.stored);
        }
        // The 0xEEEE marks show that both outputs are written even when the text holds no usable
        // code; the true result does not promise a device.
        uint16_t code = 0xEEEE;
        uint16_t adapter = 0xEEEE;
        ASSERT_TRUE(dlg.ReadStoredDevice(-1, code, adapter));
        EXPECT_EQ(code, c.code) << c.stored;
        EXPECT_EQ(adapter, 0);
    }
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
        key.SetString("KVXCode", "0000");
    }
    // Code 0 means that no device was chosen, so the restore succeeds without a message, unlike
    // the unknown code 0xABCD.
    EXPECT_EQ(dlg.RestoreTypeSettings(-1, true), 1) << "code 0000 selects nothing";
    EXPECT_FALSE(dlg.IsTypeSet());
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(TypeSettingsTest, EachModelKeepsItsOwnSettings) {
    ASSERT_EQ(dlg.SelectByCode(0x1512, 0), 1);
    dlg.SaveTypeSettings(-1);
    CDeviceTypeDlg garnet;
    ConnectModel(garnet, MODEL_GARNET);
    uint16_t code = 0;
    uint16_t adapter = 0;
    ASSERT_TRUE(garnet.ReadStoredDevice(-1, code, adapter));
    EXPECT_EQ(code, 0) << "the Garnet's key is another";
    // The key follows the shell's model, not the dialog that asks: the same object now reads the
    // Vireo's code.
    Shell().model = MODEL_VIREO;
    ASSERT_TRUE(garnet.ReadStoredDevice(-1, code, adapter));
    EXPECT_EQ(code, 0x1512);
}

TEST_F(TypeSettingsTest, FilterLoadingRules) {
    struct Case {
        uint32_t adapterFilter;
        const char* name;
        int32_t adapter;
        int32_t jtag;
        const char* loadedName;
    };
    // A number such as 123 is the adapter filter itself, and 9995 is the JTAG mark. The 26 letters
    // are cut to 23, ending at W.
    const Case cases[] = {{9995, "", 0, 1, ""},
                          {123, "27C256", 123, 0, "27C256"},
                          {0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, "ABCDEFGHIJKLMNOPQRSTUVW"}};
    for (const Case& c : cases) {
        {
            CRegistryKey key;
            ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
            key.SetDword("AdapterFilter", c.adapterFilter);
            key.SetString("NameFilter", c.name);
        }
        dlg.ClearFilters();
        dlg.LoadFilterSettings(-1);
        EXPECT_EQ(dlg.GetFilters().adapter, c.adapter) << c.adapterFilter;
        EXPECT_EQ(dlg.GetFilters().jtag, c.jtag) << c.adapterFilter;
        EXPECT_EQ(dlg.GetFilters().name, c.loadedName);
    }
}

TEST_F(TypeSettingsTest, SavingJtagWithAnAdapterNumberStores9995) {
    // With both given, the JTAG flag wins and adapter 123 is lost: loading gives 0. Saving the
    // filters works with no device selected.
    dlg.SetFilters({0, 0, 0, 123, 1, ""});
    dlg.SaveTypeSettings(-1);
    EXPECT_EQ(Stored("Type Settings", "AdapterFilter")->dword, 9995u);
    dlg.ClearFilters();
    dlg.LoadFilterSettings(-1);
    EXPECT_EQ(dlg.GetFilters().jtag, 1);
    EXPECT_EQ(dlg.GetFilters().adapter, 0);
}

TEST_F(TypeSettingsTest, DisplayLoadWithoutADeviceDoesNothing) {
    {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
        key.SetString("DeviceName", "AMD 27C512");
    }
    DeviceStatusText().Set("untouched", "untouched");
    // The stored name is not shown without a selected device, so the status text set above must
    // survive.
    dlg.LoadDeviceDisplay(-1);
    EXPECT_EQ(dlg.GetDeviceInfo().DisplayName, "No device selected");
    EXPECT_EQ(DeviceStatusText().device, "untouched");
}

TEST_F(TypeSettingsTest, SlotsOutsideTheFavouritesAreIgnored) {
    ASSERT_EQ(dlg.SelectByCode(0x1512, 0), 1);
    // 10 is just past the last favourite and -2 just below the model's own slot. Neither may fall
    // back to the model's own key, so that one is checked too.
    dlg.SaveTypeSettings(10);
    dlg.SaveTypeSettings(-2);
    EXPECT_FALSE(Stored("Favourites\\10\\Type Settings", "KVXCode").has_value());
    EXPECT_FALSE(Stored("Type Settings", "KVXCode").has_value());
    uint16_t code = 0;
    uint16_t adapter = 0;
    // The read itself fails for such a slot, whereas a valid slot with nothing stored gives true
    // and code 0.
    EXPECT_FALSE(dlg.ReadStoredDevice(10, code, adapter));
}

} // namespace
