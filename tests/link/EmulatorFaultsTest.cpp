// Faults of the emulated programmer and of its devices, as the host meets them through the
// port: an adapter pulled out in the middle of a transfer, a socket that fails only its
// verify, a device that fails to erase. (A late reply and a reply without a line feed are in
// OutOfStepTest.cpp.)

#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "platform/TextUtil.h"
#include "tests/support/TestEnvironment.h"

namespace {

class Faults : public LinkFixture {
protected:
    void ConnectTyped(int model, uint32_t size = 0x1000) {
        Connect(model);
        emulator->SetDeviceSize(size);
        if (emulator->GetFamily() == FAMILY_GARNET)
            ASSERT_EQ(prot.SendTypeCode(0x42), 1);
        else
            ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    }
};

TEST_F(Faults, AnAdapterPulledOutInTheMiddleOfATransfer) {
    // A download: the block that was going out when the adapter went fails.
    ConnectTyped(MODEL_VIREO);
    emulator->Faults().unplugAfterBlocks = 2;
    EXPECT_EQ(Download(0, TestPattern(0x800, 1)), -1);
    EXPECT_TRUE(emulator->IsUnplugged());
    EXPECT_EQ(transport->blocks.size(), 3u);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "F(X)P")}));
    // Nothing reaches the programmer any more.
    ui.boxes.clear();
    std::string identity;
    EXPECT_EQ(prot.GetIdent(identity), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));

    // An upload: the host gets the blocks before the unplug, then the link is gone.
    ConnectTyped(MODEL_VIREO);
    emulator->Faults().unplugAfterBlocks = 3;
    ui.boxes.clear();
    int result = 0;
    Upload(0, 0x1000, result);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(emulator->IsUnplugged());
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "FXR000400001000"
                                                                               "00000000")}));
}

TEST_F(Faults, ASocketThatFailsOnlyItsVerify) {
    // Single socket: programming passes, the programmer's verify finds the weak byte at the
    // first address programmed, and so does the PC reading the device back.
    for (int kind : {16, 17, 19}) {
        SCOPED_TRACE(kind);
        ConnectTyped(MODEL_VIREO);
        emulator->Chip(0).failVerify = true;
        auto data = TestPattern(0x100, 3);
        data[0] = 0x5A;
        ASSERT_EQ(prot.ClearStatus(), 1);
        EXPECT_EQ(Download(0x20, data), XFER_OK);
        ASSERT_EQ(prot.SetTransferKind(kind), 1);
        EXPECT_EQ(Download(0x20, data), XFER_OK);
        ASSERT_EQ(prot.GetStatus(), 1);
        EXPECT_EQ(prot.Status().socketCodes[0], kind == 16 ? 136 : kind == 17 ? 137 : 138);
        EXPECT_EQ(prot.Status().socketValues[0], 0x20u);
        ASSERT_EQ(prot.SetTransferKind(0), 1);
        int result = -1;
        const auto back = Upload(0x20, 0x100, result);
        EXPECT_EQ(result, XFER_OK);
        EXPECT_EQ(back[0], data[0] ^ 0x01);
        EXPECT_TRUE(std::equal(back.begin() + 1, back.end(), data.begin() + 1));
    }

    // Gang: the programming cycle passes the blank check and the programming on every
    // socket and fails the faulty socket's verify only.
    ConnectTyped(MODEL_HALCYON30);
    emulator->Chip(5).failVerify = true;
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0, 0x1000, result, false), 1);
    const auto image = TestPattern(0x1000, 4);
    ASSERT_EQ(prot.SendData(image.data(), 0x1000, nullptr, result, false), 1);
    ASSERT_EQ(prot.EndDownload(result, false), 1);
    ASSERT_EQ(prot.RunProgramXP(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 1);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(prot.Status().socketCodes[s], s == 5 ? 138 : 3) << s;
    ASSERT_EQ(prot.RunVerifyV(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().socketCodes[5], 138);
    EXPECT_EQ(prot.Status().socketCodes[4], 3);
}

TEST_F(Faults, ADeviceThatFailsToErase) {
    // Vireo: the erase reports its failure and the device keeps its bytes.
    ConnectTyped(MODEL_VIREO);
    emulator->Chip(0).Fill(0x10, {0x00});
    emulator->Chip(0).failErase = true;
    ASSERT_EQ(prot.RunEraseXE(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 9);
    EXPECT_EQ(prot.Status().socketCodes[0], 141);
    EXPECT_EQ(emulator->Chip(0).Get(0x10), 0x00);

    // Halcyon: only the faulty socket fails; the others are erased.
    ConnectTyped(MODEL_HALCYON20);
    for (int s = 0; s < 8; ++s)
        emulator->Chip(s).Fill(0, {0x00, 0x00});
    emulator->Chip(2).failErase = true;
    ASSERT_EQ(prot.RunEraseE(nullptr), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    for (int s = 0; s < 8; ++s) {
        EXPECT_EQ(prot.Status().socketCodes[s], s == 2 ? 141 : 3) << s;
        EXPECT_EQ(emulator->Chip(s).Get(1), s == 2 ? 0x00 : 0xFF) << s;
    }

    // Garnet: the erase packet is refused as a device error, which the status shows.
    ConnectTyped(MODEL_GARNET_B);
    emulator->Chip(0).Fill(0, {0x00});
    emulator->Chip(0).failErase = true;
    prot.SetOperation(ROP_ERASE);
    ASSERT_EQ(prot.SendSpecialS(nullptr, {0x00}), 1);
    EXPECT_EQ(prot.Status().statusCode, 164);
    EXPECT_EQ(prot.Status().socketCodes[0], 142);
    emulator->Chip(0).failErase = false;
    ASSERT_EQ(prot.SendSpecialS(nullptr, {0x00}), 1);
    EXPECT_EQ(prot.Status().socketCodes[0], 3);
    EXPECT_EQ(emulator->Chip(0).Get(0), 0xFF);
}

} // namespace
