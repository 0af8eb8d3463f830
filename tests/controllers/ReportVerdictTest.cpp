// What a report tells a production line, end to end through the emulated programmers of every
// family: a socket where nothing was done never counts good, a locked device counts bad and is
// not to be labelled, and the counters, the socket boxes and the status line agree.

#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "tests/controllers/GarnetFixture.h"
#include "tests/controllers/HalcyonFixture.h"
#include "tests/controllers/VireoDeviceFixture.h"

namespace {

using Outcome = CControllerHarness::Outcome;

constexpr uint16_t kEprom = 0x1256; // 27C256: in every family's list

// Whatever else it says, a socket box never shows a pass the counters do not count, nor a
// failure they do not count.
void ExpectCountsAgreeWithSockets(const Outcome& outcome, int sockets) {
    int passes = 0, failures = 0;
    for (int s = 0; s < sockets; ++s) {
        const CHeadlessReport::SocketView& view = outcome.report.sockets[s];
        passes += view.text == LoadString(IDS_CELL_OK) ? 1 : 0;
        failures += view.colour == 2 ? 1 : 0;
    }
    EXPECT_EQ(outcome.report.good, passes);
    EXPECT_EQ(outcome.report.bad, failures);
}

// An error of the whole programmer: its message in the status line, every socket neutral,
// nothing counted good, the report failed.
void ExpectNothingPassed(const Outcome& outcome, uint32_t statusId, int sockets) {
    ASSERT_TRUE(outcome.reported);
    EXPECT_EQ(outcome.report.statusId, statusId);
    for (int s = 0; s < sockets; ++s) {
        EXPECT_EQ(outcome.report.sockets[s].text, LoadString(IDS_CELL_NOTHING_DONE)) << s;
        EXPECT_EQ(outcome.report.sockets[s].colour, 0) << s;
    }
    EXPECT_EQ(outcome.report.good, 0);
    EXPECT_EQ(outcome.report.overall, 2);
}

// ---- Garnet --------------------------------------------------------------------------------

class GarnetVerdictTest : public GarnetFixture {};

TEST_F(GarnetVerdictTest, AnEmptySocketProgrammedAnywayIsNeverGood) {
    ConnectWith(kEprom);
    harness->OpenImage(TestPattern(Info().Size, 1));
    Chip().present = false;
    AnswerNeedBlank({CNeedBlankDlg::RESULT_IGNORE});
    const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
    EXPECT_EQ(dialogs.needBlankShown, 1);
    ExpectNothingPassed(program, IDS_STATUS_NO_DEVICE_IN_SOCKET, 1);
    EXPECT_EQ(program.report.bodyResult, 1);
    // Nothing went to the programmer's socket.
    EXPECT_EQ(CountLines(emulator->Lines(), "FP"), 0u);
}

// ---- Vireo ---------------------------------------------------------------------------------

class VireoVerdictTest : public VireoDeviceFixture {};

TEST_F(VireoVerdictTest, ALockedDeviceThatWouldNotEraseCountsBad) {
    Use(kFlash);
    Chip().Fill(0, TestPattern(Size(), 3));
    Chip().locked = true;
    const Outcome erase = harness->Run([&] { return Ctrl().EraseDevice(); });
    ASSERT_TRUE(erase.reported);
    EXPECT_EQ(erase.report.sockets[0].text, LoadString(IDS_CELL_LOCKED));
    EXPECT_EQ(erase.report.bad, 1);
    EXPECT_EQ(erase.report.overall, 2);
    ExpectCountsAgreeWithSockets(erase, 1);
}

TEST_F(VireoVerdictTest, ADeviceWithoutASignatureIsNotRecognisedAndNotPassed) {
    Use(kEprom8);
    Chip().deviceCode = 0;
    const Outcome identify = harness->Run([&] { return Ctrl().StartAutoTypeSelect(); });
    ExpectNothingPassed(identify, IDS_STATUS_TYPE_NOT_RECOGNISED, 1);
}

// ---- Halcyon -------------------------------------------------------------------------------

class HalcyonVerdictTest : public HalcyonFixture {
protected:
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }
};

TEST_F(HalcyonVerdictTest, ALockedSocketAmongGoodOnesCountsBadOnEveryModel) {
    for (int model : {MODEL_HALCYON10, MODEL_HALCYON20, MODEL_HALCYON40}) {
        SCOPED_TRACE(GetModelName(model));
        Use(model);
        ConnectWith(kEprom);
        const std::vector<uint8_t> image = TestPattern(Size(), 4);
        std::copy(image.begin(), image.end(), emulator->Ram().begin());
        const int locked = Sockets() - 1;
        emulator->Chip(locked).locked = true;
        const Outcome program = Run([&] { return Ctrl().ProgramDevice(); });
        ASSERT_TRUE(program.reported);
        EXPECT_EQ(program.report.sockets[locked].text, LoadString(IDS_CELL_LOCKED));
        EXPECT_EQ(program.report.bad, 1);
        EXPECT_EQ(program.report.good, Sockets() - 1);
        EXPECT_EQ(program.report.statusId, IDS_STATUS_REJECT_AND_LABEL);
        ExpectCountsAgreeWithSockets(program, Sockets());
    }
}

TEST_F(HalcyonVerdictTest, DevicesWithoutASignatureAreNotRecognisedAndNotPassed) {
    Use(MODEL_HALCYON90);
    ConnectWith(kEprom);
    for (int s = 0; s < Sockets(); ++s)
        emulator->Chip(s).deviceCode = 0;
    const Outcome identify = Run([&] { return Ctrl().AutoTypeSelect(); });
    ExpectNothingPassed(identify, IDS_STATUS_TYPE_NOT_RECOGNISED, Sockets());
    EXPECT_FALSE(Ctrl().GetDeviceTypeDlg().IsTypeSet());
}

} // namespace
