// The TAP state machine: the device's controller against IEEE 1149.1, the player's model and
// its paths against the device's controller, and the clocks of the player's scans.

#include "jtag/JamTap.h"
#include "emulator/JtagTap.h"
#include "jtag/JamTypes.h"
#include "tests/jtag/RecordingHost.h"

#include <gtest/gtest.h>

namespace {

// Checks the device's TAP controller against a written-out state diagram, then checks the player's
// TAP model against that controller. The player's moves are recorded as clocks on a host, and
// replaying their TMS values on the device's controller shows whether the model and the device end
// in the same state. The later tests compare the exact TMS and TDI sequences of scans, waits and
// resets, so they depend on where in the recording a scan begins.
struct Transition {
    int from, tms, to;
};

// IEEE 1149.1's state diagram, written out.
const Transition kDiagram[] = {
    {TAP_RESET, 1, TAP_RESET},       {TAP_RESET, 0, TAP_IDLE},
    {TAP_IDLE, 1, TAP_DRSELECT},     {TAP_IDLE, 0, TAP_IDLE},
    {TAP_DRSELECT, 1, TAP_IRSELECT}, {TAP_DRSELECT, 0, TAP_DRCAPTURE},
    {TAP_DRCAPTURE, 1, TAP_DREXIT1}, {TAP_DRCAPTURE, 0, TAP_DRSHIFT},
    {TAP_DRSHIFT, 1, TAP_DREXIT1},   {TAP_DRSHIFT, 0, TAP_DRSHIFT},
    {TAP_DREXIT1, 1, TAP_DRUPDATE},  {TAP_DREXIT1, 0, TAP_DRPAUSE},
    {TAP_DRPAUSE, 1, TAP_DREXIT2},   {TAP_DRPAUSE, 0, TAP_DRPAUSE},
    {TAP_DREXIT2, 1, TAP_DRUPDATE},  {TAP_DREXIT2, 0, TAP_DRSHIFT},
    {TAP_DRUPDATE, 1, TAP_DRSELECT}, {TAP_DRUPDATE, 0, TAP_IDLE},
    {TAP_IRSELECT, 1, TAP_RESET},    {TAP_IRSELECT, 0, TAP_IRCAPTURE},
    {TAP_IRCAPTURE, 1, TAP_IREXIT1}, {TAP_IRCAPTURE, 0, TAP_IRSHIFT},
    {TAP_IRSHIFT, 1, TAP_IREXIT1},   {TAP_IRSHIFT, 0, TAP_IRSHIFT},
    {TAP_IREXIT1, 1, TAP_IRUPDATE},  {TAP_IREXIT1, 0, TAP_IRPAUSE},
    {TAP_IRPAUSE, 1, TAP_IREXIT2},   {TAP_IRPAUSE, 0, TAP_IRPAUSE},
    {TAP_IREXIT2, 1, TAP_IRUPDATE},  {TAP_IREXIT2, 0, TAP_IRSHIFT},
    {TAP_IRUPDATE, 1, TAP_DRSELECT}, {TAP_IRUPDATE, 0, TAP_IDLE},
};

// Follows recorded clocks on the device's controller from Test-Logic-Reset.
int Follow(const CRecordingHost& host, size_t from = 0, int state = TAP_RESET) {
    // The start index and the start state belong together: a caller that skips clocks must pass
    // the state the TAP was in at that point.
    for (size_t i = from; i < host.clocks.size(); ++i)
        state = CJtagTap::Next(state, host.clocks[i].tms);
    return state;
}

} // namespace

TEST(JtagTapTest, DeviceControllerFollowsTheStateDiagram) {
    for (const Transition& t : kDiagram) {
        EXPECT_EQ(CJtagTap::Next(t.from, t.tms), t.to)
            << CJtagTap::Name(t.from) << " TMS " << t.tms;
        // The player's model numbers its states the same way and agrees.
        EXPECT_EQ(CJamTap::NextState(t.from, t.tms), t.to) << CJamTap::GetStateName(t.from);
    }
}

TEST(JtagTapTest, PlayerReachesEveryStateFromEveryOther) {
    // The loops rely on the states being numbered without gaps from RESET to IRUPDATE. They cover
    // 16 * 16 = 256 pairs, including a move from a state to itself.
    for (int from = RESET; from <= IRUPDATE; ++from) {
        for (int to = RESET; to <= IRUPDATE; ++to) {
            CRecordingHost host;
            CJamTap tap(host);
            tap.JamInitJtag();
            ASSERT_EQ(tap.JamGotoJtagState(from), 0);
            ASSERT_EQ(Follow(host), from);
            // Separates the clocks of the first move from those of the second, so that the replay
            // and the length limit below look at the second alone.
            const size_t mark = host.clocks.size();
            ASSERT_EQ(tap.JamGotoJtagState(to), 0) << from << " to " << to;
            EXPECT_EQ(tap.GetState(), to);
            // The device's controller, driven by the same clocks, is where the model says.
            EXPECT_EQ(Follow(host, mark, from), to) << from << " to " << to;
            EXPECT_LE(host.clocks.size() - mark, 8u) << from << " to " << to;
        }
    }
}

TEST(JtagTapTest, StateNamesAreTheJamKeywords) {
    // The position in the array is the state number, so the order matters: DRSHIFT is 4 and
    // IRUPDATE is 15.
    const char* names[] = {"RESET",   "IDLE",    "DRSELECT", "DRCAPTURE", "DRSHIFT",   "DREXIT1",
                           "DRPAUSE", "DREXIT2", "DRUPDATE", "IRSELECT",  "IRCAPTURE", "IRSHIFT",
                           "IREXIT1", "IRPAUSE", "IREXIT2",  "IRUPDATE"};
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(CJamTap::JamGetJtagStateFromName(names[s]), s);
    // The lookup distinguishes case and wants the whole keyword; anything else gives -1.
    EXPECT_EQ(CJamTap::JamGetJtagStateFromName("idle"), -1);
    EXPECT_EQ(CJamTap::JamGetJtagStateFromName("SHIFT"), -1);
}

// Each test starts with the player's TAP initialised but not yet moved. The first move therefore
// brings the reset sequence with it, unless a test clears the recording after an earlier scan.
class JamTapClocks : public ::testing::Test {
protected:
    void SetUp() override { tap.JamInitJtag(); }
    CRecordingHost host;
    CJamTap tap{host};
    // Bits go out from bit 0 upwards, so 1011 appears on TDI as 1, 1, 0, 1. The pattern is not
    // symmetric, which makes a reversed order visible.
    const uint32_t data[2] = {0b1011, 0};
};

TEST_F(JamTapClocks, FirstScanOfARunResetsTheTap) {
    ASSERT_EQ(tap.JamDoDrscan(4, data, 0), 0);
    // Reset sequence, one more clock in IDLE, into DRSHIFT, four bits with TMS 1 on the last,
    // DRPAUSE, then to IDLE.
    EXPECT_EQ(host.Tms(), "111110"
                          "0"
                          "100"
                          "0001"
                          "0"
                          "110");
    // The target bits start at clock 10, after 6 clocks of reset, 1 in IDLE and 3 into DRSHIFT.
    EXPECT_EQ(host.Tdi().substr(10, 4), "1101");
    EXPECT_EQ(tap.GetState(), IDLE);
    EXPECT_EQ(Follow(host), TAP_IDLE);
}

TEST_F(JamTapClocks, StatesAndWaits) {
    ASSERT_EQ(tap.JamGotoJtagState(IRPAUSE), 0);
    size_t mark = host.clocks.size();
    // A pause state can be held with TMS 0, so asking for it again costs one clock.
    ASSERT_EQ(tap.JamGotoJtagState(IRPAUSE), 0);
    EXPECT_EQ(host.Tms(mark), "0");
    ASSERT_EQ(tap.JamGotoJtagState(DRSELECT), 0);
    mark = host.clocks.size();
    // DRSELECT is left on any clock, whatever TMS is, so asking for it again must not clock at
    // all.
    ASSERT_EQ(tap.JamGotoJtagState(DRSELECT), 0);
    EXPECT_EQ(host.Tms(mark), "");
    ASSERT_EQ(tap.JamGotoJtagState(RESET), 0);
    mark = host.clocks.size();
    // Waiting in RESET needs TMS 1 throughout, since a single 0 would move the TAP to IDLE.
    ASSERT_EQ(tap.JamDoWaitCycles(100, RESET), 0);
    EXPECT_EQ(host.Tms(mark), std::string(100, '1'));
}

TEST_F(JamTapClocks, MicrosecondWaitBeforeAnyMoveLeavesTheTapAlone) {
    // Although IDLE is named as the wait state, no clock is sent; the host only gets the delay.
    ASSERT_EQ(tap.JamDoWaitMicroseconds(250, IDLE), 0);
    EXPECT_TRUE(host.clocks.empty());
    EXPECT_EQ(host.delays, (std::vector<int32_t>{250}));
}

TEST_F(JamTapClocks, PaddingAroundTheTarget) {
    ASSERT_EQ(tap.JamSetDrPreamble(3, 0, nullptr), 0);
    // A scan of zero target bits is accepted here because the padding supplies the last bit, the
    // one that carries TMS 1.
    ASSERT_EQ(tap.JamDoDrscan(0, data, 0), 0);
    // Three padding ones, the last with TMS 1.
    EXPECT_EQ(host.Tms().substr(10, 3), "001");
    EXPECT_EQ(host.Tdi().substr(10, 3), "111");

    // The preamble is read from bit 10 on. The bits on either side of the four ones are 0, so a
    // wrong start index would show up on TDI.
    const uint32_t pattern[1] = {0x3C00}; // bits 10..13 set
    // The second scan starts from IDLE without a reset, so only the 3 clocks into DRSHIFT come
    // before its 4 + 4 + 2 bits.
    host.clocks.clear();
    ASSERT_EQ(tap.JamSetDrPreamble(4, 10, pattern), 0);
    ASSERT_EQ(tap.JamSetDrPostamble(2, 0, nullptr), 0);
    ASSERT_EQ(tap.JamDoDrscan(4, data, 0), 0);
    EXPECT_EQ(host.Tdi().substr(3, 10), "1111"
                                        "1101"
                                        "11");
}

TEST_F(JamTapClocks, CaptureWritesExactlyTheTargetBits) {
    ASSERT_EQ(tap.JamSetDrPreamble(2, 0, nullptr), 0);
    ASSERT_EQ(tap.JamSetDrPostamble(1, 0, nullptr), 0);
    // TDO: two preamble bits, four target bits 0, 1, 1, 0, one postamble bit.
    host.tdoQueue = {1, 1, 0, 1, 1, 0, 1};
    // Starts with all bits set, so that a 0 written outside the target would show. The four target
    // bits go to bits 8 to 11, where 0, 1, 1, 0 from the lowest up make the digit 6.
    uint32_t capture[1] = {0xFFFFFFFFu};
    ASSERT_EQ(tap.JamSwapDr(4, data, 0, capture, 8), 0);
    EXPECT_EQ(capture[0], 0xFFFFF6FFu); // bits 8..11 = 0, 1, 1, 0
    size_t reads = 0;
    for (const auto& c : host.clocks)
        reads += static_cast<size_t>(c.read);
    // TDO is read on the 2 + 4 + 1 shifted bits and not on the clocks that move between states.
    EXPECT_EQ(reads, 7u);
}

TEST_F(JamTapClocks, ScanWithNothingToShiftIsRefused) {
    // Without a bit with TMS 1 the TAP would stay in Shift while the model says Pause.
    EXPECT_EQ(tap.JamDoDrscan(0, data, 0), 11);
    EXPECT_EQ(tap.JamDoIrscan(-4, data, 0), 11);
    // The refusal comes before the first clock, so not even the reset sequence is sent.
    EXPECT_TRUE(host.clocks.empty());
}

TEST_F(JamTapClocks, ResetAtTheEndOfARunOnlyWhenTheTapMoved) {
    ASSERT_EQ(tap.JamFreeJtagPadding(1), 0);
    EXPECT_TRUE(host.clocks.empty());
    ASSERT_EQ(tap.JamGotoJtagState(DRPAUSE), 0);
    const size_t mark = host.clocks.size();
    ASSERT_EQ(tap.JamFreeJtagPadding(1), 0);
    // Five clocks with TMS 1 lead from DRPAUSE through DREXIT2, DRUPDATE, DRSELECT and IRSELECT to
    // RESET, and the 0 then enters IDLE.
    EXPECT_EQ(host.Tms(mark), "111110");
}
