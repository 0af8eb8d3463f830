// The Halcyon controller's connection, settings restore and device type, end to end against
// the emulated gang programmers: the identity of every model, the master/split rule, the
// RAM-module check of a device, and the transfer-result tables.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/Version.h"
#include "tests/controllers/HalcyonFixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr uint16_t kEprom = 0x1512;    // 27C512, 64 KiB
constexpr uint16_t kFlash512 = 0x2140; // 39SF040, 512 KiB
constexpr uint16_t kPic18 = 0x6452;    // PIC18F452, special-function family 35

class HalcyonConnectTest : public HalcyonFixture {
protected:
    static void StoreCode(const std::string& code) {
        CRegistryKey key;
        ASSERT_EQ(key.OpenForModel("Type Settings"), 0);
        key.SetString("KVXCode", code);
    }
};

TEST_F(HalcyonConnectTest, IdentityChoosesTheModelAndItsSockets) {
    const struct {
        int model;
        int sockets;
    } cases[] = {{MODEL_HALCYON10, 1},  {MODEL_HALCYON20, 8}, {MODEL_HALCYON30, 8},
                 {MODEL_HALCYON40, 16}, {MODEL_HALCYON50, 8}, {MODEL_HALCYON60, 8},
                 {MODEL_HALCYON90, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(GetModelName(c.model));
        Use(c.model);
        Shell().model = c.model;
        // The main frame's guess is replaced by what the programmer says it is.
        Ctrl().SetModel(MODEL_HALCYON10);
        Ctrl().Connect();
        EXPECT_TRUE(Ui().Errors().empty());
        EXPECT_EQ(Ctrl().GetModel(), c.model);
        EXPECT_EQ(Ctrl().GetProtocol().GetSocketCount(), c.sockets);
        EXPECT_EQ(Ctrl().GetProgSettings().GetModel(), c.model);
        const Lines& lines = emulator->Lines();
        ASSERT_GE(lines.size(), 3u);
        // The host says it is the gang version of the program.
        EXPECT_EQ(lines[0], Format("Y%04X", GetProgramVersion() | 0x8000));
        EXPECT_EQ(lines[1], "V");
        EXPECT_EQ(lines[2], "D");
    }
}

TEST_F(HalcyonConnectTest, AProgrammerOfAnotherFamilyIsRefused) {
    Use(MODEL_HALCYON40);
    // A Vireo answers the Halcyon's questions.
    auto vireo = std::make_unique<CProgrammerEmulator>(MODEL_VIREO);
    port.AttachTransport(std::make_unique<CEmulatorTransport>(*vireo, PORT_USB));
    emulator = std::move(vireo);
    Ctrl().Connect();
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_CTRL_WRONG_PROGRAMMER)});
    EXPECT_EQ(Ctrl().GetModel(), MODEL_HALCYON40);
    // Nothing is restored or sent after the identity.
    EXPECT_EQ(emulator->Lines().back(), "D");
}

TEST_F(HalcyonConnectTest, DemoModeAsksNothingAndKeepsTheModel) {
    Use(MODEL_HALCYON60, CONNECTION_DEMO);
    Ctrl().Connect();
    EXPECT_TRUE(emulator->Lines().empty());
    EXPECT_EQ(Ctrl().GetModel(), MODEL_HALCYON60);
    EXPECT_EQ(Ctrl().GetProtocol().GetSocketCount(), 8);
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kEprom), 1);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), kEprom);
}

TEST_F(HalcyonConnectTest, StoredDeviceAndSettingsAreRestoredAndSent) {
    StoreCode("1512");
    StoreSetting("BufClrSet", 2);
    StoreSetting("AddrTo", 0xFFFF);
    StoreSetting("CksumMonEn", 1);
    StoreSetting("MasterCksum", 0x1234);
    Ctrl().Connect();
    ASSERT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), kEprom);
    EXPECT_EQ(Ctrl().GetProgSettings().GetBufferClearSetting(), 2);
    // Every setting goes to the programmer, in the Halcyon's order.
    Lines settings;
    for (const std::string& line : emulator->Lines())
        if (line.rfind("HM", 0) == 0 && line.rfind("HML", 0) != 0)
            settings.push_back(line.substr(0, 3));
    EXPECT_EQ(settings, (Lines{"HMB", "HMI", "HMM", "HMR", "HMA", "HMS", "HMC", "HME", "HMF", "HMV",
                               "HMN", "HMW"}));
    EXPECT_TRUE(HasLine(emulator->Lines(), "HMS01"));
    EXPECT_TRUE(HasLine(emulator->Lines(), "HMC000300001234"));
    EXPECT_TRUE(HasLine(emulator->Lines(), "HME0100000000"));
    EXPECT_TRUE(HasLine(emulator->Lines(), "HMF000000000000FFFF"));
    EXPECT_EQ(emulator->Setting('B'), 1u);
    // The programmer answers the mode it watches with; the monitor stays on the next time.
    const size_t mark = Mark();
    Ctrl().GetProgSettings().ApplyAll();
    EXPECT_TRUE(HasLine(Since(mark), "HMC000300001234"));
}

TEST_F(HalcyonConnectTest, NoStoredDeviceStillRestoresTheSettingsButSendsNone) {
    StoreCode("0000");
    StoreSetting("BufClrSet", 1);
    Ctrl().Connect();
    EXPECT_FALSE(Ctrl().GetDeviceTypeDlg().IsTypeSet());
    EXPECT_EQ(Ctrl().GetProgSettings().GetBufferClearSetting(), 1);
    EXPECT_EQ(CountLines(emulator->Lines(), "HM"), 0u);
    EXPECT_EQ(CountLines(emulator->Lines(), "HT"), 0u);
}

TEST_F(HalcyonConnectTest, MasterSplitFollowsTheModelAndItsRam) {
    const struct {
        int model;
        uint32_t stored;
        uint32_t ram;
        int loaded;
    } cases[] = {
        {MODEL_HALCYON30, 5, 0x200000, 1}, // one master from the RAM on this model
        {MODEL_HALCYON10, 3, 0x200000, 1},  {MODEL_HALCYON20, 5, 0x200000, 5},
        {MODEL_HALCYON20, 5, 0, 0},         // no RAM: the master is a ROM
        {MODEL_HALCYON20, 12, 0x200000, 1}, // no such setting
        {MODEL_HALCYON40, 0, 0x200000, 1},  // the Halcyon40 has no ROM master
        {MODEL_HALCYON40, 6, 0x200000, 6},  {MODEL_HALCYON40, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s %u, RAM %X", GetModelName(c.model), c.stored, c.ram));
        Use(c.model);
        emulator->SetRamSize(c.ram);
        StoreSetting("MasterSplit", c.stored);
        Ctrl().Connect();
        EXPECT_EQ(Ctrl().GetProgSettings().GetMasterSplit(), c.loaded);
        EXPECT_EQ(Ctrl().MasterSplit(), c.loaded);
    }
}

TEST_F(HalcyonConnectTest, ADeviceNeedsItsMemoryModule) {
    const struct {
        int model;
        uint16_t code;
        uint32_t ram;
        const char* refusal; // null: taken
    } cases[] = {
        {MODEL_HALCYON40, kEprom, 0x40000, nullptr},
        {MODEL_HALCYON40, kFlash512, 0x80000, nullptr},
        {MODEL_HALCYON40, kFlash512, 0x40000,
         "This device requires a 4 Mbit Memory Module. Your programmer is only fitted with 2 "
         "Mbits"},
        {MODEL_HALCYON90, kFlash512, 0x40000,
         "This device requires a 4 Mbit Memory Module. Your programmer is only fitted with 2 "
         "Mbits"},
        // The Halcyon20 can work from a ROM master.
        {MODEL_HALCYON20, kFlash512, 0x40000, nullptr},
        // A PIC18 needs the smallest module whatever its memory map spans.
        {MODEL_HALCYON40, kPic18, 0x40000, nullptr},
        // No RAM at all.
        {MODEL_HALCYON10, kEprom, 0,
         "This device requires a 2 Mbit Memory Module. Your programmer is only fitted with 0 "
         "Mbits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s %04X, RAM %X", GetModelName(c.model), c.code, c.ram));
        Use(c.model);
        emulator->SetRamSize(c.ram);
        Ctrl().Connect();
        const int taken = Ctrl().SetDeviceTypeByCode(c.code);
        const CDeviceTypeDlg& device = Ctrl().GetDeviceTypeDlg();
        if (c.refusal) {
            EXPECT_EQ(taken, 0);
            EXPECT_FALSE(device.IsTypeSet());
            ASSERT_EQ(Ui().boxes.size(), 1u);
            EXPECT_EQ(Ui().boxes[0].text, c.refusal);
        } else {
            EXPECT_EQ(taken, 1);
            EXPECT_EQ(device.GetDeviceCode(), c.code);
            EXPECT_TRUE(Ui().boxes.empty());
        }
        EXPECT_TRUE(HasLine(emulator->Lines(), Format("HT%04X", c.code)));
    }
}

TEST_F(HalcyonConnectTest, ATypeTheProgrammerRefusesLeavesNoDevice) {
    Ctrl().Connect();
    emulator->RejectDeviceType(kEprom);
    const size_t mark = Mark();
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(kEprom), 1);
    EXPECT_FALSE(Ctrl().GetDeviceTypeDlg().IsTypeSet());
    EXPECT_EQ(Ui().Errors(), Lines{LoadString(IDS_TYPE_NOT_ACCEPTED)});
    // No device: no question about the RAM.
    EXPECT_FALSE(HasLine(Since(mark), "G"));
}

TEST_F(HalcyonConnectTest, OffLineNothingIsAskedAndTheDeviceCannotBeChanged) {
    Use(MODEL_HALCYON40, CONNECTION_OFFLINE);
    StoreSetting("MasterSplit", 6);
    Ctrl().Connect();
    EXPECT_EQ(Ctrl().GetProgSettings().GetMasterSplit(), 6);
    EXPECT_EQ(Ctrl().SetDeviceTypeByCode(kEprom), 0);
    EXPECT_EQ(Ui().beeps, std::vector<BeepKind>{BeepKind::Exclamation});
    EXPECT_TRUE(emulator->Lines().empty());
}

TEST_F(HalcyonConnectTest, TransferResultsAndTheirMessages) {
    ConnectWith(kEprom);
    // The programmer says why it refused a step ("HN") in its status code.
    const struct {
        int result;
        int stepStatus;        // -1: "HN" not asked
        uint32_t check;        // message of CheckTransferResult; 0 none (goes on)
        uint32_t programCheck; // of CheckProgramTransferResult
        int programSocketCode; // socket A1's code told to the programmer; 0 none
    } cases[] = {
        {XFER_OK, -1, 0, 0, 0},
        {XFER_PROGRAM_FAIL, -1, IDS_CTRL_PROGRAM_FAILED, 0, 0},
        {XFER_INVALID, -1, IDS_CTRL_COMMS_FAILURE, IDS_CTRL_COMMS_FAILURE, 0},
        {XFER_DEVICE_ABSENT, -1, IDS_DEVICE_ABSENT, IDS_DEVICE_ABSENT, 0},
        {4, -1, IDS_CTRL_COMMS_FAILURE, IDS_CTRL_COMMS_FAILURE, 0},
        {XFER_TYPE_NOT_SET, -1, IDS_TYPE_NOT_SET_PROG, IDS_TYPE_NOT_SET_PROG, 0},
        {6, -1, IDS_CTRL_NOT_BLANK, IDS_CTRL_NOT_BLANK, 0},
        {XFER_DEVICE_ERROR, -1, IDS_DEVICE_ERROR, 0, 142},
        {XFER_REFUSED_J, -1, IDS_CTRL_FORMAT_MISMATCH, IDS_CTRL_FORMAT_MISMATCH, 0},
        {XFER_REFUSED_W, -1, IDS_CTRL_FILE_CHECKSUM, IDS_CTRL_FILE_CHECKSUM, 0},
        {XFER_REFUSED_M, -1, IDS_CTRL_RESET_POLARITY, 0, 144},
        {11, -1, IDS_CTRL_COMMS_FAILURE, IDS_CTRL_COMMS_FAILURE, 0},
        {XFER_ABORTED, -1, IDS_CTRL_ABORTED, IDS_CTRL_ABORTED, 0},
        {13, -1, IDS_CTRL_COMMS_FAILURE, IDS_CTRL_COMMS_FAILURE, 0},
        {XFER_REFUSED_X, 156, IDS_CTRL_INAPPROPRIATE, IDS_CTRL_INAPPROPRIATE, 0},
        {XFER_REFUSED_X, 154, IDS_CTRL_UNKNOWN_EXTENDED_ERROR, IDS_CTRL_UNKNOWN_EXTENDED_ERROR, 0},
        // "N" and a letter of no meaning: the programmer refused; the link is sound.
        {XFER_REFUSED, -1, IDS_STEP_REFUSED, IDS_STEP_REFUSED, 0},
        {16, -1, IDS_CTRL_COMMS_FAILURE, IDS_CTRL_COMMS_FAILURE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("result %d, step status %d", c.result, c.stepStatus));
        for (bool program : {false, true}) {
            if (c.stepStatus >= 0) {
                // A RAM fill leaves the status the programmer reports next.
                emulator->Faults().statusCode = c.stepStatus;
                ASSERT_EQ(Ctrl().GetProtocol().RunRamTestXT(nullptr, 1), 1);
            }
            Ui().boxes.clear();
            const size_t mark = Mark();
            const int goesOn = program ? Ctrl().CheckProgramTransferResult(c.result)
                                       : Ctrl().CheckTransferResult(c.result);
            const uint32_t message = program ? c.programCheck : c.check;
            const bool silent = c.result == XFER_OK || (program && message == 0);
            EXPECT_EQ(goesOn, silent ? 1 : 0) << program;
            EXPECT_EQ(Ui().Errors(), silent ? Lines{} : Lines{LoadString(message)}) << program;
            const Lines sent = Since(mark);
            EXPECT_EQ(HasLine(sent, "HN"), c.stepStatus >= 0) << program;
            const int code = program ? c.programSocketCode : 0;
            EXPECT_EQ(HasLine(sent, Format("HU000000%02X", code)), code != 0) << program;
        }
    }
}

} // namespace
