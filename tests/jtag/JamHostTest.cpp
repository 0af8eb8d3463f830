// The host layer over the port: the link's failures end the run as failures, demo mode is
// refused, waits last at least as long as asked, and every byte of the text is a character.

#include "link/LinkMessages.h"
#include "tests/jtag/JamFixture.h"
#include "tests/jtag/JamPrograms.h"

#include "jtag/JamNotes.h"
#include "jtag/JamSymbols.h"
#include "jtag/JamText.h"
#include "link/LinkTimeout.h"
#include "platform/StringTable.h"

#include <climits>

namespace {

class JamHost : public JamFixture {
protected:
    // The CAPTURE makes the player wait for answers from the programmer, which the timeout test
    // depends on.
    const std::string idcodes = Program({
        "BOOLEAN ID[64];",
        "BOOLEAN ZERO[64];",
        "DRSCAN 64, ZERO[0..63], CAPTURE ID[0..63];",
        "EXIT 0;",
    });
};

} // namespace

TEST_F(JamHost, DeadLinkEndsTheRunWithAFailure) {
    // A program that only sends, as programming does: nothing waits for an answer.
    const std::string program = Program({
        "BOOLEAN ZERO[64];",
        "DRSCAN 64, ZERO[0..63];",
        "EXIT 0;",
    });
    // The run is started by hand instead of through Play, because the transport may only begin to
    // fail once the pass-through has been entered.
    ASSERT_EQ(link.JamStart(), 0);
    transport->failing = true;
    int32_t line = 0, exit = -1;
    const int status = player.JamExecute(program.data(), static_cast<int32_t>(program.size()),
                                         nullptr, nullptr, 1, &line, &exit, nullptr);
    EXPECT_EQ(status, JAMC_LINK_FAILURE);
    EXPECT_EQ(exit, -1) << "no exit code from a run that failed";
    EXPECT_EQ(line, 2);
    // The message once, however many clocks failed after it.
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{LoadString(IDS_FATAL_COMMS)}));
    // The failure sticks to the link: ending the run reports it again instead of success.
    EXPECT_EQ(link.JamEnd(), JAMC_LINK_FAILURE);
}

TEST_F(JamHost, SilentProgrammerEndsTheTdoWaitAtTheLinkTimeout) {
    // A known timeout on the fake clock lets the elapsed time be checked exactly instead of within
    // a margin.
    SetLinkTimeoutMs(500);
    ASSERT_EQ(link.JamStart(), 0);
    // Silence begins only after the start has succeeded, and the clock is read after it too, so
    // the measured time is that of the player's wait alone.
    emulator.Faults().silent = true;
    const uint64_t before = clock.NowMs();
    int32_t line = 0, exit = -1;
    const int status = player.JamExecute(idcodes.data(), static_cast<int32_t>(idcodes.size()),
                                         nullptr, nullptr, 1, &line, &exit, nullptr);
    // The timeout is not part of the fixture, so it is put back here and does not carry over into
    // later tests.
    SetLinkTimeoutMs(0);
    EXPECT_EQ(status, JAMC_LINK_FAILURE);
    // If each of the 64 captured bits waited for its own timeout, the sum would be far above 500.
    EXPECT_EQ(clock.NowMs() - before, 500u) << "one timeout, then the link counts as failed";
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{LoadString(IDS_FATAL_COMMS)}));
}

TEST_F(JamHost, DemoModeIsRefusedBeforeAnythingIsSent) {
    // SetUp has chosen the online mode, so the demo mode is set here, before Play calls JamStart.
    // TearDown clears the mode again.
    Shell().connectionMode = CONNECTION_DEMO;
    const JamRun run = Play(idcodes);
    // Play returns the status of JamStart without calling the player when the start fails, so this
    // is the link's own refusal.
    EXPECT_EQ(run.status, JAMC_LINK_REFUSED);
    EXPECT_TRUE(emulator.Lines().empty());
    EXPECT_EQ(transport->bytesToProgrammer, 0u);
    EXPECT_EQ(ui.beeps, (std::vector<BeepKind>{BeepKind::Exclamation}));
    EXPECT_TRUE(ui.Errors().empty());
}

// The upper bound allows for rounding up to whole milliseconds: a wait of 1 us may take up to 1000
// us but not 1001. The sums are made in 64 bits because 2147483647 + 1000 does not fit in 32. Zero
// and negative waits must not move the clock at all.
TEST_F(JamHost, WaitsLastAtLeastAsLongAsAsked) {
    for (int32_t us : {1, 999, 1000, 100000, 2147483647}) {
        const uint64_t before = clock.NowUs();
        host.JamDelay(us);
        EXPECT_GE(clock.NowUs() - before, static_cast<uint64_t>(us)) << us;
        EXPECT_LT(clock.NowUs() - before, static_cast<uint64_t>(us) + 1000) << us;
    }
    const uint64_t before = clock.NowUs();
    host.JamDelay(0);
    host.JamDelay(-5);
    EXPECT_EQ(clock.NowUs(), before);
}

TEST_F(JamHost, LongWaitInAProgramLetsTheEraseComplete) {
    // 35 minutes of erase: a loop count of that many microseconds would wrap in 32 bits.
    std::vector<JtagDeviceParams> slow = CJtagChain::DefaultDevices();
    slow[0].eraseUs = 2100000000;
    emulator.Jtag().SetDevices(slow);
    // A cleared word makes the erase visible: it reads 0xFFFF at the end only if the erase ran to
    // completion before the instruction after the WAIT.
    emulator.Jtag().Device(0).Memory()[3] = 0;
    const JamRun run = Play(Program({
        "PADDING 1, 0, 6, 0;",
        "IRSCAN 8, 10;",
        "IRSCAN 8, 12;",
        "WAIT 2100000000 USEC;",
        "IRSCAN 8, 11;",
        "EXIT 0;",
    }));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(emulator.Jtag().Device(0).Memory()[3], 0xFFFFu);
}

TEST_F(JamHost, PrintAndExportGoIntoTheReport) {
    // Called before the program prints, this puts the "No Progress Messages" line first in the
    // report, and that line moves the bar like the others.
    host.JamShowFirstMessage();
    const JamRun run = Play(Program({
        "PRINT \"a\", 1 + 2, CHR$(66), CHR$(150);",
        "PRINT;",
        "EXPORT \"USERCODE\", 42;",
        "EXPORT \"NEG\", 0 - 42;",
        "EXIT 0;",
    }));
    EXPECT_EQ(run.status, 0);
    // The letter "a" arrives in upper case, CHR$(150) arrives as 0x7F, and an empty PRINT still
    // makes a line. Exported numbers are eight characters wide with the sign included, hence seven
    // digits after the minus.
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"No Progress Messages in File - Please Wait", "A3B\x7F", "",
                                        "Export: key = \"USERCODE\", value = 00000042\n",
                                        "Export: key = \"NEG\", value = -0000042\n"}));
    EXPECT_EQ(report.progress, (std::vector<int>{8, 16, 24, 32, 40}));
    // Five lines have brought the bar to 40. Seven more take it to 96, and the eighth would reach
    // 104, so it falls back to 0.
    for (int i = 0; i < 8; ++i)
        host.JamMessage("x");
    EXPECT_EQ(report.Progress(), 0) << "past 100 the bar starts again";
}

// The name matches in either case, and naming the signal twice still returns 1. An unknown name
// returns 0 and sets the position to -1, so an earlier mapping does not linger.
TEST_F(JamHost, VectorMapKnowsOneSignal) {
    EXPECT_EQ(host.JamVectorMap({"isrvpp"}), 1);
    EXPECT_EQ(host.GetVectorPosition(), 0);
    EXPECT_EQ(host.JamVectorMap({"ISRVPP", "ISRVPP"}), 1);
    EXPECT_EQ(host.JamVectorMap({"TDI"}), 0);
    EXPECT_EQ(host.GetVectorPosition(), -1);
}

TEST(JamText, EveryByteIsACharacterAndOnlyTheEndIsMinusOne) {
    // Where char is signed, 0xFF is -1 as a char, the same as the end mark, so JamGetc must widen
    // the bytes as unsigned. Seeking to 4, just past the last byte, fails, while 3 still works.
    const char text[] = {'A', static_cast<char>(0xFF), static_cast<char>(0x80), 'Z'};
    CJamText t(text, 4);
    EXPECT_EQ(t.JamGetc(), 'A');
    EXPECT_EQ(t.JamGetc(), 0xFF);
    EXPECT_EQ(t.JamGetc(), 0x80);
    EXPECT_EQ(t.JamGetc(), 'Z');
    EXPECT_EQ(t.JamGetc(), -1);
    EXPECT_EQ(t.JamSeek(4), -1);
    EXPECT_EQ(t.JamSeek(3), 0);
}

TEST(JamText, ByteFFNeitherEndsAProgramNorItsCrc) {
    CRecordingHost host;
    CJamPlayer player(host);
    // The byte stands once in a string and once in a comment, both ahead of the EXIT. Exit code 7
    // and a matching CRC show that both readers got past it.
    const std::string program = WithCrc("PRINT \"\xFF\";\n' \xFF in a comment\nEXIT 7;\n");
    const PlayResult r = PlayOn(player, program);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.exit, 7);
    EXPECT_EQ(host.lines, (std::vector<std::string>{"\xFF"}));
    EXPECT_EQ(JamCheckCrc(program.data(), static_cast<int32_t>(program.size()), nullptr, nullptr),
              0);
}

TEST(JamSymbolHash, EveryNameHasABucketInTheTable) {
    // This name's hash is -2^31, whose magnitude a 32-bit value cannot hold.
    const std::string name = "BAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB";
    const int bucket = CJamSymbolTable::JamHash(name);
    EXPECT_GE(bucket, 0);
    EXPECT_LT(bucket, CJamSymbolTable::kBuckets);
    CRecordingHost host;
    CJamPlayer player(host);
    // Declaring the name and then reading it back sends it through the table for storing as well
    // as for finding.
    const PlayResult r = PlayOn(player, "INTEGER " + name + " = 5;\nEXIT " + name + ";\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.exit, 5);
}

namespace {

// The emulator behind a transport that holds bytes back until flushed, as the usb library
// does.
class CBufferingTransport : public CEmulatorTransport {
public:
    using CEmulatorTransport::CEmulatorTransport;
    // Reports success at once although nothing has reached the emulator, so a caller that forgets
    // to flush notices only by the missing effect.
    int PutC(uint8_t byte) override {
        held.push_back(byte);
        return kPutOk;
    }
    int PutCFlush() override {
        // Sends the bytes in the order they were put. The base class is named explicitly because
        // the override would append to the very list being walked.
        for (uint8_t byte : held)
            CEmulatorTransport::PutC(byte);
        held.clear();
        return kPutOk;
    }
    std::vector<uint8_t> held;
};

} // namespace

TEST_F(JamHost, BufferedPinBytesGoOutBeforeAnswersAndWaits) {
    auto buffering = std::make_unique<CBufferingTransport>(emulator, PORT_USB);
    // The port now uses this transport instead of the fixture's. The fixture's transport pointer
    // is not updated, so this test must not use it.
    port.AttachTransport(std::move(buffering));
    const JamRun run = Play(JamProgramAndVerify());
    EXPECT_EQ(run.status, 0) << run.line;
    // Bytes still held back when a wait begins would reach the device after the time meant for
    // them, and the next instruction would come too early for the erase or the program step.
    EXPECT_EQ(run.exit, 0) << "the erase and every program step had their time";
    EXPECT_FALSE(emulator.Jtag().Device(0).HasFailed());
}
