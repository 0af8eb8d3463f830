// Every wait for the programmer looks at stop requests: the operation's Abort and a signal
// end it within one look, at the moments that hurt most (a long blank check, the end of a
// download while the programmer still programs, an upload, a programmer fallen silent), the
// operation ends as aborted, and the programmer answers the next command.

#include "tests/link/LinkFixture.h"

#include "jtag/JamPortLink.h"
#include "jtag/JamTypes.h"
#include "platform/StopRequest.h"
#include "tests/support/TestEnvironment.h"

#include <csignal>
#include <optional>

namespace {

// What stops the wait: the Abort of the watched operation's report, or a signal.
enum class Stop { ABORT, SIGNAL };

class StopWait : public LinkFixture, public ::testing::WithParamInterface<Stop> {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ResetStopSignals();
    }
    void TearDown() override {
        ui.onPump = nullptr;
        ResetStopSignals();
        LinkFixture::TearDown();
    }
    // A slow programmer: a 256 KiB device takes seconds over everything.
    void ConnectSlow(double factor = 1) {
        Connect(MODEL_VIREO);
        emulator->SetDeviceSize(0x40000);
        CEmulatorSpeed speed = CEmulatorSpeed::Realistic();
        ASSERT_TRUE(CEmulatorSpeed::Parse(std::to_string(factor), speed));
        emulator->SetSpeed(speed);
        ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    }
    // From the clock time `at` on, the stop of the test's parameter is requested: the
    // report's Abort is pressed, or a signal comes. The operation's window is watched as the
    // operation frame watches it.
    void StopAt(uint64_t at) {
        stopAt = at;
        watch.emplace([this] { return GetParam() == Stop::ABORT && clock.NowMs() >= stopAt; });
        ui.onPump = [this] {
            if (GetParam() == Stop::SIGNAL && clock.NowMs() >= stopAt && !signalled) {
                signalled = true;
                NoteStopSignal(SIGTERM);
            }
            return false;
        };
    }
    // Time from the stop request to the end of the step.
    uint64_t Late(const std::function<void()>& step) {
        step();
        return clock.NowMs() - stopAt;
    }
    // While the stop holds in the operation, no other work starts on the device. Then the
    // programmer takes the next command and works: the link is in step again.
    void ExpectUsable() {
        const size_t lines = emulator->Lines().size();
        CHeadlessReport refused;
        EXPECT_EQ(prot.RunBlankCheckXB(&refused), 0);
        int result = -1;
        EXPECT_EQ(prot.StartDownload(0, 16, result, false), 1);
        EXPECT_EQ(result, XFER_ABORTED);
        EXPECT_EQ(emulator->Lines().size(), lines);
        EXPECT_TRUE(ui.boxes.empty());
        watch.reset();
        ui.onPump = nullptr;
        ASSERT_EQ(prot.ReturnToIdle(), 1);
        emulator->SetSpeed(CEmulatorSpeed::Instant());
        CHeadlessReport report;
        EXPECT_EQ(prot.RunBlankCheckXB(&report), 1);
        ASSERT_EQ(prot.GetStatus(), 1);
        EXPECT_NE(prot.Status().statusCode, 154);
        EXPECT_FALSE(emulator->IsBusy());
    }

    uint64_t stopAt = 0;
    bool signalled = false;
    std::optional<CAbortWatch> watch;
};

// The longest a stop may wait for its look, with the programmer's answer to the break-off.
constexpr uint64_t kPromptMs = kStopLookMs + 20;

TEST_P(StopWait, ALongOperationIsBrokenOffAndReportsItselfAborted) {
    ConnectSlow();
    const uint64_t due = CEmulatorSpeed::Realistic().Us(EmulatorWork::Blank, 0x40000) / 1000;
    StopAt(clock.NowMs() + due / 2);
    CHeadlessReport report;
    int ran = -1;
    EXPECT_LE(Late([&] { ran = prot.RunBlankCheckXB(&report); }), kPromptMs);
    // The programmer ended its line: the operation ran, and its status says it was aborted.
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(port.IsInStep());
    EXPECT_TRUE(ui.boxes.empty());
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 154);
    EXPECT_TRUE(prot.Status().statusCode & 0x80) << "an aborted check never passes";
    ExpectUsable();
}

TEST_P(StopWait, TheEndOfADownloadIsNotWaitedForAndTheProgrammerIsResetAfter) {
    // Twenty times slower: the programmer is well behind the data when the checksum goes.
    ConnectSlow(20);
    const auto data = TestPattern(0x4000, 3);
    int result = -1;
    ASSERT_EQ(prot.StartDownload(0, static_cast<uint32_t>(data.size()), result, false), 1);
    ASSERT_EQ(
        prot.SendData(data.data(), static_cast<uint32_t>(data.size()), nullptr, result, false), 1);
    ASSERT_EQ(result, XFER_OK);
    StopAt(clock.NowMs() + 10);
    int ended = -1;
    EXPECT_LE(Late([&] { ended = prot.EndDownload(result, false); }), kPromptMs);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(result, XFER_ABORTED);
    EXPECT_TRUE(ui.boxes.empty());
    // The answer may still come: the next command resets the programmer first.
    EXPECT_FALSE(port.IsInStep());
    ExpectUsable();
}

TEST_P(StopWait, AnUploadStopsAndWhatIsOnItsWayIsDropped) {
    ConnectSlow();
    const uint64_t due = CEmulatorSpeed::Realistic().Us(EmulatorWork::Read, 0x40000) / 1000;
    StopAt(clock.NowMs() + due / 2);
    std::vector<uint8_t> back(0x40000);
    int result = -1;
    prot.InitTransfer(0x40000);
    int called = -1;
    EXPECT_LE(
        Late([&] { called = prot.Upload(0, 0x40000, back.data(), nullptr, result, false, false); }),
        kPromptMs);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(result, XFER_ABORTED);
    EXPECT_TRUE(ui.boxes.empty());
    // The programmer was told to break off: the rest of the data, and its checksum line,
    // never come.
    while (port.GetC() >= 0) {
    }
    clock.Advance(due);
    EXPECT_FALSE(emulator->OutputWaiting());
    ExpectUsable();
}

TEST_P(StopWait, ASilentProgrammerIsNotWaitedForAndNoLinkFailureIsTold) {
    ConnectSlow();
    emulator->Faults().silent = true;
    StopAt(clock.NowMs() + 1000);
    int got = -1;
    EXPECT_LE(Late([&] { got = prot.ReturnToIdle(); }), kPromptMs);
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(port.WasStopped());
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
    // A programmer that answers again is reset and used.
    emulator->Faults().silent = false;
    ExpectUsable();
}

TEST_P(StopWait, AJtagClockWithoutAnswerEndsThePlayerAsAbortedNotAsALinkFailure) {
    ConnectSlow();
    CJamPortLink link(port, prot);
    ASSERT_EQ(link.JamStart(), JAMC_SUCCESS);
    emulator->Faults().silent = true;
    StopAt(clock.NowMs() + 200);
    int tdo = 0;
    int sent = -1;
    EXPECT_LE(Late([&] { sent = link.SendPinByte(JTAG_PIN_READ_TDO, tdo); }), kPromptMs);
    EXPECT_EQ(sent, JAMC_ABORTED);
    EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
    link.JamEnd();
    emulator->Faults().silent = false;
    ExpectUsable();
}

// Each stop ends one wait: what the operation then asks of a programmer that answers is
// answered, and a later wait is not cut short.
TEST_P(StopWait, AStopEndsOneWaitOnly) {
    ConnectSlow();
    StopAt(clock.NowMs() + 100);
    CHeadlessReport report;
    ASSERT_EQ(prot.RunBlankCheckXB(&report), 1);
    ASSERT_EQ(prot.GetStatus(), 1);
    EXPECT_EQ(prot.Status().statusCode, 154);
    // Still inside the aborted operation: a second long wait runs to its end.
    emulator->Faults().lateMs = 500;
    uint64_t before = clock.NowMs();
    EXPECT_EQ(prot.ReturnToIdle(), 1);
    EXPECT_GE(clock.NowMs() - before, 500u);
}

INSTANTIATE_TEST_SUITE_P(ByAbortAndBySignal, StopWait, ::testing::Values(Stop::ABORT, Stop::SIGNAL),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                             return info.param == Stop::ABORT ? std::string("Abort")
                                                              : std::string("Signal");
                         });

} // namespace
