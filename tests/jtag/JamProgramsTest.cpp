// Whole programs of both dialects against the emulated chain, through the port object.

#include "tests/jtag/JamPrograms.h"
#include "tests/jtag/JamFixture.h"

#include "jtag/JamNotes.h"

namespace {

// Plays complete JAM and STAPL programs against an emulated JTAG chain, then checks both what the
// player reports and what is left on the devices. Each run yields a status, which is 0 when the
// player got through the text, and an exit code, which carries the program's own verdict. The
// tests set up a condition through the emulator, play, and compare device 0's first words with the
// expected pattern or read back the exports and the clock trace.
class JamPrograms : public JamFixture {
protected:
    std::vector<uint16_t> Memory(size_t words) {
        std::vector<uint16_t> out;
        for (size_t i = 0; i < words; ++i)
            out.push_back(static_cast<uint16_t>(emulator.Jtag().Device(0).Memory()[i]));
        return out;
    }
};

} // namespace

TEST_F(JamPrograms, JamProgramsAndVerifiesTheIspMemory) {
    const JamRun run = Play(JamProgramAndVerify());
    EXPECT_EQ(run.status, 0) << run.line;
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.version, 1);
    EXPECT_EQ(Memory(8), PatternWords());
    EXPECT_EQ(emulator.Jtag().Device(0).Memory()[8], 0xFFFF) << "erased past the data";
    EXPECT_FALSE(emulator.Jtag().Device(0).HasFailed());
    EXPECT_FALSE(emulator.Jtag().Device(0).IsIspEnabled());
    EXPECT_EQ(emulator.Jtag().State(), TAP_IDLE) << "the run leaves the TAP idle";
    EXPECT_EQ(endStatus, 0);
    EXPECT_TRUE(ui.Errors().empty());
}

TEST_F(JamPrograms, ProgrammingThatDoesNotWaitFailsItsVerify) {
    // A failed verify is the program's own verdict, so the status stays 0 and only the exit code
    // becomes 11.
    const JamRun run = Play(JamProgramAndVerify(50));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.exit, 11);
    EXPECT_TRUE(emulator.Jtag().Device(0).HasFailed());
}

TEST_F(JamPrograms, StaplActionsProgramVerifyAndReadTheIdcode) {
    // The CRC is added after the line ends are converted, so it covers the text exactly as it is
    // played.
    for (const std::string& text :
         {WithCrc(StaplProgramAndVerify()), WithCrc(WithCrLf(StaplProgramAndVerify()))}) {
        SCOPED_TRACE(text.find('\r') != std::string::npos ? "CR LF" : "LF");
        // The first pass leaves word 5 changed, so each pass starts on a chain set up anew.
        emulator.Jtag().SetDevices(CJtagChain::DefaultDevices());
        uint16_t expected = 0, computed = 0;
        EXPECT_EQ(JamCheckCrc(text.data(), static_cast<int32_t>(text.size()), &expected, &computed),
                  0);
        EXPECT_EQ(expected, computed);

        JamRun run = Play(text, "PROGRAM");
        EXPECT_EQ(run.status, 0) << run.line;
        EXPECT_EQ(run.exit, 0);
        EXPECT_EQ(run.version, 2);
        EXPECT_EQ(Memory(8), PatternWords());

        // The action is asked for in lower case here and in upper case below; both find it.
        run = Play(text, "verify");
        EXPECT_EQ(run.status, 0) << run.line;
        EXPECT_EQ(run.exit, 0);

        // One word changed on the device: the verify finds it.
        emulator.Jtag().Device(0).Memory()[5] = 0xFFFE;
        run = Play(text, "VERIFY");
        EXPECT_EQ(run.exit, 11);

        // Drops the lines of the earlier runs, because the comparison below expects the export
        // alone.
        report.logLines.clear();
        run = Play(text, "READ_IDCODE");
        EXPECT_EQ(run.exit, 0);
        // The value is exported in decimal: 0x25A1778B is 631338891.
        EXPECT_EQ(Lines(), (std::vector<std::string>{"Export: key = \"IDCODE\", value = " +
                                                     std::to_string(0x25A1778B) + "\n"}));
    }
}

TEST_F(JamPrograms, OptionalProcedureFollowsTheInitList) {
    const std::string text = StaplProgramAndVerify();
    // Without VERIFY=1 the optional verify does not run: a device that cannot hold the data
    // still passes.
    emulator.Jtag().Device(0).Memory()[0] = 0; // stays 0 whatever is programmed
    JamRun run = Play(text, "PROGRAM");
    EXPECT_EQ(run.exit, 0);
    // The init entry works in lower case and with blanks around the equals sign.
    run = Play(text, "PROGRAM", {"verify = 1"});
    EXPECT_EQ(run.exit, 0) << "erased first, so it holds the data";
    // A device whose erase never completes in time keeps the old contents.
    std::vector<JtagDeviceParams> slow = CJtagChain::DefaultDevices();
    // The erase is still unfinished when the program moves on, so word 0 keeps its 0 and the
    // verify sees it.
    slow[0].eraseUs = 200000;
    emulator.Jtag().SetDevices(slow);
    emulator.Jtag().Device(0).Memory()[0] = 0;
    run = Play(text, "PROGRAM", {"VERIFY=1"});
    EXPECT_EQ(run.exit, 11);
}

TEST_F(JamPrograms, ChainFaultsFailTheIdcodeCheck) {
    const std::string text = StaplProgramAndVerify();
    // A value of -1 turns either fault off. One fault is cleared before the next is set, and the
    // last run shows that neither has a lasting effect.
    emulator.Jtag().stuckTdo = 0;
    EXPECT_EQ(Play(text, "READ_IDCODE").exit, 2);
    emulator.Jtag().stuckTdo = -1;
    emulator.Jtag().brokenAfter = 0;
    EXPECT_EQ(Play(text, "READ_IDCODE").exit, 2);
    emulator.Jtag().brokenAfter = -1;
    EXPECT_EQ(Play(text, "READ_IDCODE").exit, 0);
}

TEST_F(JamPrograms, TraceShowsEveryClockOfTheRun) {
    emulator.Jtag().EnableTrace(1000);
    const JamRun run = Play(Program({"STATE IDLE;", "EXIT 0;"}));
    ASSERT_EQ(run.status, 0);
    // Reset and idle, the extra idle clock, and the reset that ends the run.
    const auto& trace = emulator.Jtag().Trace();
    // Seven clocks start the run and six end it. This is an assertion because the indexing below
    // needs the entries.
    ASSERT_EQ(trace.size(), 13u);
    std::string tms;
    for (const JtagTraceEntry& e : trace)
        tms.push_back(static_cast<char>('0' + e.tms));
    EXPECT_EQ(tms, "1111100"
                   "111110");
    // Entry 5 is the sixth clock and the first with TMS 0, the one that leaves reset.
    EXPECT_EQ(trace[5].stateBefore, TAP_RESET);
    EXPECT_EQ(trace[5].stateAfter, TAP_IDLE);
}
