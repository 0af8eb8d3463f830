// The emulated programmer takes its time on the program's clock: long operations stream their
// phases and stars as they go and take time in proportion to the device, downloads go at the
// pace of the programming, and a long operation can be stopped half-way.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "tests/support/TestEnvironment.h"

namespace {

class Timing : public LinkFixture {
protected:
    void ConnectTimed(int model, uint32_t size,
                      CEmulatorSpeed speed = CEmulatorSpeed::Realistic()) {
        Connect(model);
        emulator->SetDeviceSize(size);
        emulator->SetSpeed(speed);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    }

    // How long an operation took on the clock.
    uint64_t Took(const std::function<void()>& step) {
        const uint64_t before = clock.NowMs();
        step();
        return clock.NowMs() - before;
    }
};

TEST_F(Timing, LongOperationsTakeTimeInProportionToTheDevice) {
    const CEmulatorSpeed speed = CEmulatorSpeed::Realistic();
    uint64_t took[2] = {};
    const uint32_t sizes[2] = {0x10000, 0x20000};
    for (int i = 0; i < 2; ++i) {
        ConnectTimed(MODEL_VIREO, sizes[i]);
        CHeadlessReport report;
        took[i] = Took([&] { ASSERT_EQ(prot.RunBlankCheckXB(&report), 1); });
        // The stars came one by one as the device was checked.
        std::vector<int> expected{0};
        for (int star = 1; star <= 16; ++star)
            expected.push_back(star * 100 / 16);
        expected.push_back(100);
        EXPECT_EQ(report.progress, expected);
        const uint64_t due = speed.Us(EmulatorWork::Blank, sizes[i]) / 1000;
        EXPECT_GE(took[i], due);
        EXPECT_LT(took[i], due + 20);
    }
    EXPECT_GT(took[1], took[0] * 3 / 2);
}

TEST_F(Timing, AByteWideEpromProgramsInSeconds) {
    ConnectTimed(MODEL_HALCYON20, 0x10000);
    ASSERT_EQ(prot.SetTransferKind(0x30), 1);
    ASSERT_EQ(Download(0, TestPattern(0x10000, 1)), XFER_OK);
    CHeadlessReport report;
    const uint64_t took = Took([&] { ASSERT_EQ(prot.RunProgramXP(&report), 1); });
    EXPECT_GT(took, 2000u);
    EXPECT_LT(took, 10000u);
    // Blank check, programming and verify, each with its stars.
    EXPECT_EQ(report.logIds,
              (std::vector<uint32_t>{IDS_STEP_BLANKCHECK, IDS_STEP_PROGRAMMING, IDS_STEP_VERIFY}));
    ASSERT_EQ(prot.GetStatus(), 1);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ(prot.Status().socketCodes[s], 3) << s;

    // The same operations take no time at the speed of the unit tests.
    ConnectTimed(MODEL_HALCYON20, 0x10000, CEmulatorSpeed::Instant());
    EXPECT_EQ(Took([&] { ASSERT_EQ(prot.RunProgramXP(nullptr), 1); }), 0u);
}

TEST_F(Timing, ADownloadGoesAtThePaceOfTheProgramming) {
    for (int portClass : {PORT_USB, PORT_PARALLEL}) {
        SCOPED_TRACE(portClass == PORT_USB ? "usb" : "parallel port");
        Connect(MODEL_VIREO, portClass);
        emulator->SetDeviceSize(0x10000);
        emulator->SetSpeed(CEmulatorSpeed::Realistic());
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
        // The clock time of each block the host sent.
        std::vector<uint64_t> sent;
        ui.onPump = [&] {
            sent.push_back(clock.NowMs());
            return false;
        };
        const auto data = TestPattern(0x4000, 2);
        CHeadlessReport report;
        const uint64_t took = Took([&] { ASSERT_EQ(Download(0, data, false, &report), XFER_OK); });
        const uint64_t due = CEmulatorSpeed::Realistic().Us(EmulatorWork::Program, 0x4000) / 1000;
        EXPECT_GE(took, due);
        EXPECT_LT(took, due + 50);
        // Past the programmer's buffer the blocks go out no faster than they are programmed.
        ASSERT_EQ(sent.size(), 64u);
        EXPECT_GE(sent[40] - sent[20], 20 * 256 * 40 / 1000u);
        for (size_t i = 0; i < data.size(); ++i)
            ASSERT_EQ(emulator->Chip(0).Get(static_cast<uint32_t>(i)), data[i]) << i;
        ui.onPump = nullptr;
    }
}

// A reset stops everything: bytes of a broken-off download that the programmer had taken
// ahead of its programming keep the next download waiting for nothing.
TEST_F(Timing, AResetLeavesNoProgrammingForTheNextDownloadToWaitFor) {
    ConnectTimed(MODEL_VIREO, 0x10000);
    // Half the device arrives at once, as an adapter that takes bytes ahead passes them on:
    // about a second and a half of programming.
    const std::string header = "FXP0004" + std::string("00010000") + "00000000";
    emulator->HostBytes(reinterpret_cast<const uint8_t*>(header.data()), header.size());
    const std::vector<uint8_t> half = TestPattern(0x8000, 4);
    emulator->HostBytes(half.data(), half.size());
    emulator->HostControl(0);
    // The line feed that answers the reset, as the host reads it.
    uint8_t answer[4] = {};
    ASSERT_EQ(emulator->Read(answer, sizeof answer), 1u);
    emulator->Chip(0).Erase();
    const uint64_t took = Took([&] { ASSERT_EQ(Download(0, TestPattern(256, 5)), XFER_OK); });
    EXPECT_LT(took, CEmulatorSpeed::Realistic().Us(EmulatorWork::Program, 0x1000) / 1000);
}

TEST_F(Timing, AnUploadComesAtThePaceOfTheReading) {
    ConnectTimed(MODEL_VIREO, 0x20000);
    std::vector<uint8_t> back(0x20000);
    int result = -1;
    prot.InitTransfer(0x20000);
    const uint64_t took = Took(
        [&] { ASSERT_EQ(prot.Upload(0, 0x20000, back.data(), nullptr, result, false, false), 1); });
    EXPECT_EQ(result, XFER_OK);
    const uint64_t due = CEmulatorSpeed::Realistic().Us(EmulatorWork::Read, 0x20000) / 1000;
    EXPECT_GE(took, due);
    EXPECT_LT(took, due + 20);
}

// The host breaks a long operation off in the middle, by ending the line (control code 1)
// or by resetting the programmer (control code 0): the work done so far stays done, the
// rest is not done, and the status says the operation was aborted.
TEST_F(Timing, ALongOperationStopsWhereItIsWhenBrokenOff) {
    for (int code : {LINK_END_OF_LINE, LINK_RESET}) {
        SCOPED_TRACE(code);
        ConnectTimed(MODEL_HALCYON20, 0x40000);
        for (int s = 0; s < 8; ++s)
            emulator->Chip(s).Fill(0, std::vector<uint8_t>(0x40000, 0x00));
        CHeadlessReport report;
        // The operator breaks off once half the erase time has passed.
        const uint64_t half =
            clock.NowMs() + CEmulatorSpeed::Realistic().Us(EmulatorWork::Erase, 0x40000) / 2000;
        bool brokenOff = false;
        ui.onPump = [&] {
            if (!brokenOff && clock.NowMs() >= half) {
                brokenOff = true;
                port.PutCtrlAndFlush(code);
            }
            return false;
        };
        const int ran = prot.RunEraseE(&report);
        ui.onPump = nullptr;
        EXPECT_TRUE(brokenOff);
        if (code == LINK_END_OF_LINE) {
            // The stream ended at once with the line end.
            EXPECT_EQ(ran, 1);
            EXPECT_EQ(report.logIds, (std::vector<uint32_t>{IDS_STEP_ERASING}));
            ASSERT_GE(report.progress.size(), 2u);
            EXPECT_LT(report.progress[report.progress.size() - 2], 100);
        }
        ASSERT_EQ(prot.GetStatus(), 1);
        EXPECT_EQ(prot.Status().statusCode, 154);
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(emulator->Chip(s).Get(0), 0xFF) << s;
            EXPECT_EQ(emulator->Chip(s).Get(0x3FFFF), 0x00) << s;
        }
        EXPECT_FALSE(emulator->IsBusy());
        EXPECT_EQ(prot.ReturnToIdle(), 1);
        ui.boxes.clear();
    }
}

} // namespace
