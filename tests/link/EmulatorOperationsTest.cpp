// The emulated gang programmer's operations on its sockets and RAM, through the protocol.

#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

namespace {

class GangOperations : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        Connect(MODEL_HALCYON20);
        emulator->SetDeviceSize(0x1000);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    }
    // Runs an operation and reads the status line.
    void Run(int (CHostProt::*op)(IHostReport*)) {
        ASSERT_EQ((prot.*op)(nullptr), 1);
        ASSERT_EQ(prot.GetStatus(), 1);
    }
};

TEST_F(GangOperations, ReadProgramVerifyThroughTheRam) {
    emulator->Chip(0).Fill(0, {0x12, 0x34, 0x56});
    Run(&CHostProt::RunReadR);
    EXPECT_EQ(emulator->Ram()[1], 0x34);

    emulator->Chip(4).present = false;
    Run(&CHostProt::RunProgramXP);
    EXPECT_EQ(prot.Status().statusCode, 1);
    EXPECT_EQ(emulator->Chip(7).Get(2), 0x56);
    EXPECT_EQ(prot.Status().socketCodes[4], 2);
    EXPECT_EQ(prot.Status().socketCodes[7], 3);

    emulator->Chip(3).Fill(0x800, {0x00});
    Run(&CHostProt::RunVerifyV);
    EXPECT_EQ(prot.Status().statusCode, 2);
    EXPECT_EQ(prot.Status().socketCodes[3], 138);
    EXPECT_EQ(prot.Status().socketValues[3], 0x800u);
    EXPECT_EQ(prot.Status().socketCodes[2], 3);
}

TEST_F(GangOperations, EraseAndBlankCheck) {
    emulator->Chip(5).Fill(0x10, {0x00});
    Run(&CHostProt::RunBlankCheckB);
    EXPECT_EQ(prot.Status().socketCodes[5], 134);
    EXPECT_EQ(prot.Status().socketValues[5], 0x10u);
    emulator->Chip(6).locked = true;
    emulator->Chip(6).Fill(0, {0x00});
    Run(&CHostProt::RunEraseE);
    EXPECT_EQ(prot.Status().socketCodes[5], 3);
    EXPECT_EQ(prot.Status().socketCodes[6], 150);
    Run(&CHostProt::RunBlankCheckB);
    EXPECT_EQ(prot.Status().socketCodes[5], 3);
}

TEST_F(GangOperations, RamFillAndTestPattern) {
    ASSERT_EQ(prot.RunRamFillXK(nullptr, 0x10, 0x13, 0xABCD), 1);
    EXPECT_EQ(emulator->Ram()[0x10], 0xCD);
    EXPECT_EQ(emulator->Ram()[0x11], 0xAB);
    EXPECT_EQ(emulator->Ram()[0x13], 0xAB);
    EXPECT_EQ(emulator->Ram()[0x14], 0xFF);
    ASSERT_EQ(prot.RunRamTestXT(nullptr, 2), 1);
    EXPECT_EQ(emulator->Ram()[0], 0x55);
    EXPECT_EQ(emulator->Ram()[1], 0xAA);
}

TEST_F(GangOperations, AutomaticTypeSelectionReportsTheCode) {
    for (int s = 0; s < emulator->GetSocketCount(); ++s)
        emulator->Chip(s).deviceCode = 0xC013;
    Run(&CHostProt::RunAutoTypeA);
    EXPECT_EQ(prot.Status().statusCode, 11);
    EXPECT_EQ(prot.Status().deviceCode, 0xC013);
}

TEST_F(GangOperations, NoTypeSet) {
    Connect(MODEL_HALCYON20);
    Run(&CHostProt::RunBlankCheckB);
    EXPECT_EQ(prot.Status().statusCode, 149);
}

TEST_F(GangOperations, SettingsAnswerTheValueInForce) {
    uint32_t value = 0;
    ASSERT_EQ(prot.SetReverseCheck(0, value), 1);
    ASSERT_EQ(prot.QueryReverseCheck(value), 1);
    EXPECT_EQ(value, 0u);
    uint32_t from = 0x10, to = 0x20;
    ASSERT_EQ(prot.SetAddressRange(from, to), 1);
    ASSERT_EQ(prot.QueryAddressRange(from, to), 1);
    EXPECT_EQ(from, 0x10u);
    EXPECT_EQ(to, 0x20u);
    uint32_t a = 0x10, b = 0x1000; // beyond the device
    EXPECT_EQ(prot.SetAddressRange(a, b), 0);
    EXPECT_EQ(ui.Errors().back(), Msg(IDS_INVALID_ADDRESSES));
    ASSERT_EQ(prot.SetSpecialAuto(3, 1), 1);
    int on = 0;
    ASSERT_EQ(prot.QuerySpecialAuto(3, on), 1);
    EXPECT_EQ(on, 1);
}

} // namespace
