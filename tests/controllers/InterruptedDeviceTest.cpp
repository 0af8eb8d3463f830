// A device whose programming was broken off, by the user's Abort or by a step the programmer
// refused, never counts good: not in the counters, the status line, the socket's text and
// lamp, the result picture, Last Report or the result a script goes by; and the programmer is
// never told it is done. End to end through the port object to the emulated Vireo and Garnet
// (the Halcyon's sockets are in SerialProgrammingTest).

#include "platform/StringTable.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/MomentTransport.h"
#include "tests/controllers/VireoDeviceFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Outcome = CVireoHarness::Outcome;
constexpr uint32_t IDS_ABORTED = 110;
constexpr uint32_t IDS_REFUSED = 1118;
constexpr int kLampFailure = 3;

// What the operator and a script are shown of a device that was broken off.
void ExpectReject(const Outcome& run, uint32_t why) {
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(run.report.bodyResult, 1); // the report waits for the operator
    EXPECT_EQ(run.report.good, 0);
    EXPECT_EQ(run.report.bad, 1);
    EXPECT_EQ(run.report.overall, 2);
    EXPECT_EQ(run.report.statusId, why);
    EXPECT_EQ(run.report.sockets[0].text, LoadString(why));
    EXPECT_EQ(run.report.sockets[0].lamp, kLampFailure);
    EXPECT_TRUE(run.report.checksumText.empty());
}

class VireoInterruptedTest : public VireoDeviceFixture {};

TEST_F(VireoInterruptedTest, AProgramBrokenOffInItsVerifyIsAReject) {
    const struct {
        const char* name;
        bool aborted; // else the programmer refuses the step
        uint32_t why;
        int code; // socket 0's code in the status record
    } cases[] = {
        {"the user aborts while Verifying", true, IDS_ABORTED, SRC_ABORTED},
        {"the programmer refuses the verify", false, IDS_REFUSED, SRC_REFUSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(kEprom8);
        harness->OpenImage(TestPattern(Size(), 5));
        if (c.aborted) {
            // The moment the verify pass starts, the operator presses Abort.
            AttachMoment(port, *emulator, LastLineIs(*emulator, "HD13"),
                         CControllerHarness::PressAbort)
                .afterLines = true;
        } else {
            emulator->Faults().refusePrefix = "FXR";
            emulator->Faults().refuseLetter = 'X';
        }
        const size_t mark = Mark();
        const Outcome program = harness->Run([&] { return Ctrl().ProgramDevice(); });
        ExpectReject(program, c.why);
        EXPECT_TRUE(HasLine(Since(mark), "HD13"));
        // The programmer is not told the device is done; a script's run does not go on as if
        // it were.
        EXPECT_EQ(CountLines(Since(mark), "HU00010003"), 0u);
        EXPECT_EQ(Ctrl().GetProtocol().Status().socketCodes[0], c.code);
        EXPECT_FALSE(Ctrl().GetFrame().LastOperationPassed());

        // Last Report tells the same later.
        const Outcome last = harness->Run([&] { return Ctrl().ShowLastReport(); });
        EXPECT_EQ(last.report.good, 0);
        EXPECT_EQ(last.report.bad, 1);
        EXPECT_EQ(last.report.overall, 2);
        EXPECT_EQ(last.report.sockets[0].text, LoadString(c.why == IDS_ABORTED ? 1192 : 1193));
    }
}

TEST_F(VireoInterruptedTest, AnAbortedVerifyAddsNoGoodDevice) {
    Use(kEprom8);
    const Bytes pattern = TestPattern(Size(), 6);
    harness->OpenImage(pattern);
    Chip().Fill(0, pattern);
    AttachMoment(port, *emulator, LastLineIs(*emulator, "HD13"), CControllerHarness::PressAbort)
        .afterLines = true;
    const Outcome verify = harness->Run([&] { return Ctrl().VerifyDevice(0); });
    EXPECT_EQ(verify.report.good, 0);
    EXPECT_EQ(verify.report.overall, 2);
    EXPECT_EQ(verify.report.sockets[0].text, LoadString(IDS_ABORTED));
    EXPECT_FALSE(Ctrl().GetFrame().LastOperationPassed());
}

class GarnetInterruptedTest : public GarnetFixture {};

TEST_F(GarnetInterruptedTest, AProgramAbortedInItsDownloadIsAReject) {
    ConnectWith(0x1256);
    const Bytes pattern = TestPattern(Info().Size, 7);
    harness->OpenImage(pattern);
    // Pressed while the data goes out.
    harness->AbortAfterPolls(2);
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    ExpectReject(program, IDS_ABORTED);
    EXPECT_FALSE(Ctrl().GetFrame().LastOperationPassed());
    EXPECT_NE(Chip().Get(Info().Size - 1), pattern.back());

    // The next device passes, and the counters of a report count it alone.
    Chip() = CEmulatedChip(Info().Size);
    const Outcome next = Run([&] { return Ctrl().ProgramDevice(); });
    ASSERT_TRUE(CVireoHarness::Passed(next)) << ::testing::PrintToString(next.errors);
    EXPECT_EQ(next.report.good, 1);
    EXPECT_EQ(next.report.bad, 0);
}

} // namespace
