// The exchange: command lines and reply lines, judging, long operations and their progress
// stream, demo answers, and a programmer that stops answering.

#include "controllers/ControllerMessages.h"
#include "link/LinkMessages.h"
#include "tests/link/LinkFixture.h"

#include "link/LinkTimeout.h"
#include "platform/Log.h"
#include "tests/support/TestEnvironment.h"

namespace {

// These tests put canned replies in a queue and look at what the host sends, as text and as
// control codes. A reply must be queued before the call that reads it. With the queue empty, the
// host meets silence and runs into the link timeout.
class Exchange : public ScriptedFixture {};

// The command's text and its end of line travel apart: "V" is sent as characters, then the line is
// ended with control code 1. The reply is handed back whole, with its first letter and its CR LF,
// so the callers do the judging and trimming.
TEST_F(Exchange, CommandGoesOutWithEndOfLineAndReplyComesBack) {
    script->replies.push_back("Y1234\r\n");
    std::string reply;
    EXPECT_EQ(port.SendCommand("V", &reply), 1);
    EXPECT_EQ(script->sent, "V");
    EXPECT_EQ(script->controls, (std::vector<int>{1}));
    EXPECT_EQ(reply, "Y1234\r\n");
}

// The limit counts the line feed. A length of 509 makes one 'Y', 508 'A's and the line feed, 510
// characters in all, and passes; one more character is treated as a broken link, not as a long
// reply.
TEST_F(Exchange, ReplyLineLimit) {
    const struct {
        size_t length;
        int ok;
    } cases[] = {{509, 1}, {510, 0}};
    for (const auto& c : cases) {
        ui.boxes.clear();
        script->replies.push_back("Y" + std::string(c.length - 1, 'A') + "\n");
        std::string reply;
        EXPECT_EQ(port.SendCommand("D", &reply), c.ok) << c.length;
        EXPECT_EQ(ui.Errors().size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_EQ(ui.Errors()[0], Msg(IDS_FATAL_COMMS));
        }
    }
}

TEST_F(Exchange, SilenceEndsInTheLinkFailureMessage) {
    const uint64_t before = clock.NowMs();
    std::string reply;
    EXPECT_EQ(port.SendCommand("HL", &reply), 0);
    EXPECT_GE(clock.NowMs() - before, 60000u);
    EXPECT_LT(clock.NowMs() - before, 61000u);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));

    // Here the stream of a long operation starts but its line never ends. The timeout must also
    // hold in the middle of a stream, or a programmer that dies while working would hang the host.
    ui.boxes.clear();
    script->replies.push_back("YB");
    EXPECT_EQ(prot.RunOperation(nullptr, "XB"), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));
}

TEST_F(Exchange, LinkTimeoutCanBeSet) {
    SetLinkTimeoutMs(5000);
    const uint64_t before = clock.NowMs();
    uint16_t v = 0;
    EXPECT_EQ(prot.GetFirmwareVersion(v), 0);
    EXPECT_GE(clock.NowMs() - before, 5000u);
    EXPECT_LT(clock.NowMs() - before, 6000u);
    // Zero brings back the default. The timeout is not part of the fixture's objects, so leaving
    // 5000 in place could reach the tests that follow; the checks above are EXPECTs, which do not
    // leave the test early, so this line is still reached.
    SetLinkTimeoutMs(0);
    EXPECT_EQ(GetLinkTimeoutMs(), kDefaultLinkTimeoutMs);
}

// Only a capital 'Y' followed by a readable hexadecimal field counts as success: "Y0312" gives
// 0x312. Every other reply here yields 0 and one message naming the command "V". Unlike silence, a
// wrong reply is not reported as a fatal link error.
TEST_F(Exchange, RepliesAreJudgedByTheirFirstCharacter) {
    const struct {
        const char* reply;
        int ok;
        const char* error;
    } cases[] = {
        {"Y0312\r\n", 1, nullptr}, {"y0312\r\n", 0, "V"}, // not a valid reply
        {"NX\r\n", 0, "V"},                               // a letter "V" does not know
        {"Y\r\n", 0, "V"},                                // the field is missing
        {"Yzz\r\n", 0, "V"},
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        script->replies.push_back(c.reply);
        uint16_t v = 0;
        EXPECT_EQ(prot.GetFirmwareVersion(v), c.ok) << c.reply;
        if (c.error) {
            EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, c.error)}));
        } else {
            EXPECT_EQ(v, 0x312);
        }
    }
}

// The fields stand side by side without separators, four digits each: "abcd" and "12EF" are taken
// first, which leaves a single "0" for the third.
TEST_F(Exchange, FieldsAreReadLowerOrUpperCase) {
    script->replies.push_back("Yabcd12EF0\r\n");
    uint32_t a = 0, b = 0, c = 0;
    EXPECT_EQ(prot.QueryVerifyVoltages(a, b, c), 1);
    EXPECT_EQ(a, 0xABCDu);
    EXPECT_EQ(b, 0x12EFu);
    EXPECT_EQ(c, 0u);
}

// The first field, 01F4, is readable, yet it is not stored because the others are missing. Callers
// can rely on their variables being untouched after a failure.
TEST_F(Exchange, MissingFieldsStoreNothing) {
    script->replies.push_back("Y01F4\r\n");
    uint32_t a = 7, b = 7, c = 7;
    EXPECT_EQ(prot.QueryVerifyVoltages(a, b, c), 0);
    EXPECT_EQ(a, 7u);
}

// The first letter does not decide here, so even an 'N' reply can succeed. Once a zero is found in
// second or third place, the value is read from the fourth character on: "N015" gives 5, not 0x15,
// and "Y0012" gives 0x12. "Y00" has its zero but no digits after it, so it fails.
TEST_F(Exchange, HgIsAcceptedWithAZeroInSecondOrThirdPlace) {
    const struct {
        const char* reply;
        int ok;
        uint32_t value;
    } cases[] = {{"Y0012\r\n", 1, 0x12},
                 {"N015\r\n", 1, 5},
                 {"NX05\r\n", 1, 5},
                 {"NXX5\r\n", 0, 0},
                 {"Y00\r\n", 0, 0}};
    for (const auto& c : cases) {
        script->replies.push_back(c.reply);
        uint32_t value = 0;
        EXPECT_EQ(prot.QueryHG(value), c.ok) << c.reply;
        EXPECT_EQ(value, c.value) << c.reply;
    }
}

// The leading 'Y' is dropped. Eight bytes hold seven characters and the terminating zero, so
// "Halcyon20" is cut to "Halcyon" and the call still succeeds. The string form has no such cut:
// 508 characters are what the longest accepted line leaves after its 'Y' and line feed.
TEST_F(Exchange, IdentityIsCopiedUpToTheLineEndAndBounded) {
    script->replies.push_back("YHalcyon20\r\n");
    char small[8];
    EXPECT_EQ(prot.GetIdent(small, sizeof small), 1);
    EXPECT_STREQ(small, "Halcyo"
                        "n");
    script->replies.push_back("Y" + std::string(508, 'Q') + "\n");
    std::string identity;
    EXPECT_EQ(prot.GetIdent(identity), 1);
    EXPECT_EQ(identity.size(), 508u);
}

// A packet is a count, the bytes and a four-digit sum that includes the count: 0x02 + 0xAA + 0xBB
// = 0x0167. The command is built in the same way, so {1} goes out as 01, 01 and the sum 0002. When
// the sum is wrong the caller's block keeps its old content, here 9.
TEST_F(Exchange, HxsAnswerChecksumMustMatch) {
    script->replies.push_back("Y02AABB0167\r\n");
    SpecialBlock answer;
    EXPECT_EQ(prot.SendSpecialHXS(nullptr, {1}, answer), 1);
    EXPECT_EQ(answer, (SpecialBlock{0xAA, 0xBB}));
    script->replies.push_back("Y02AABB0168\r\n");
    SpecialBlock other{9};
    EXPECT_EQ(prot.SendSpecialHXS(nullptr, {1}, other), 0);
    EXPECT_EQ(other, SpecialBlock{9});
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "HXS0101"
                                                                               "0002")}));
}

// A reply that cannot be read gives size 0, and that 0 is not remembered: the second call sends
// "G" again and gets the real size.
TEST_F(Exchange, UnreadableBufferSizeIsAskedAgain) {
    script->replies.push_back("YXYZ\r\n");
    script->replies.push_back("Y00100000\r\n");
    EXPECT_EQ(prot.GetBufferSize(), 0u);
    EXPECT_EQ(prot.GetBufferSize(), 0x100000u);
    EXPECT_EQ(script->sent, "GG");
}

// In the stream, 'B' opens a phase, the next letter names it, eight digits follow, and then the
// stars. Each star adds a sixteenth, rounded down: 6, 12, 18 and so on up to 100. The end of the
// operation reports 100 once more, hence the extra entry.
TEST_F(Exchange, LongOperationProgressStream) {
    script->replies.push_back("YBP00012345****************\r\n");
    CHeadlessReport report;
    EXPECT_EQ(prot.RunOperation(&report, "XP"), 1);
    EXPECT_EQ(script->sent, "HXP");
    EXPECT_EQ(report.logIds, (std::vector<uint32_t>{IDS_STEP_PROGRAMMING}));
    std::vector<int> expected{0};
    for (int n = 1; n <= 16; ++n)
        expected.push_back(n * 100 / 16);
    expected.push_back(100);
    EXPECT_EQ(report.progress, expected);
    EXPECT_EQ(port.IsC(), 0);
}

// A 'Y' is success whatever number of stars follows, so phases with two stars or one are no
// failure. "NC" has a message of its own without the command, while other refusals and unknown
// replies name the full command, "HXB".
TEST_F(Exchange, LongOperationEndings) {
    const struct {
        const char* stream;
        int ok;
        std::vector<uint32_t> steps;
        std::vector<std::string> errors;
    } cases[] = {
        {"Y\r\n", 1, {}, {}},
        {"YOK\r\n", 1, {}, {}},
        {"YBE00000000**BV00000000*E\r\n", 1, {IDS_STEP_ERASING, IDS_STEP_VERIFY}, {}},
        {"NCxyz\r\n", 0, {}, {LoadString(IDS_CONTROL_DISCONTINUITY)}},
        {"NT\r\n", 0, {}, {LoadString(IDS_COMMS_FAILURE_IN) + "HXB"}},
        {"?\r\n", 0, {}, {LoadString(IDS_COMMS_FAILURE_IN) + "HXB"}},
    };
    for (const auto& c : cases) {
        ui.boxes.clear();
        script->replies.push_back(c.stream);
        CHeadlessReport report;
        EXPECT_EQ(prot.RunOperation(&report, "XB"), c.ok) << c.stream;
        EXPECT_EQ(report.logIds, c.steps) << c.stream;
        EXPECT_EQ(ui.Errors(), c.errors) << c.stream;
        // The whole reply line was read, the message only after it.
        EXPECT_EQ(port.IsC(), 0) << c.stream;
    }
}

// Letters may share a text: 'K' and 'T' both show the RAM fill, and 'x' ends up with the same
// short text as 'A'.
TEST_F(Exchange, PhaseLetters) {
    const std::pair<char, uint32_t> cases[] = {{'B', IDS_STEP_BLANKCHECK},
                                               {'C', IDS_STEP_READING_CHECKSUM},
                                               {'E', IDS_STEP_ERASING},
                                               {'P', IDS_STEP_PROGRAMMING},
                                               {'Q', IDS_STEP_SERIAL_NUMBERS},
                                               {'R', IDS_STEP_READING},
                                               {'U', IDS_STEP_VERIFY_LOW},
                                               {'V', IDS_STEP_VERIFY},
                                               {'S', IDS_STEP_SPECIAL},
                                               {'K', IDS_STEP_RAM_FILL},
                                               {'T', IDS_STEP_RAM_FILL},
                                               {'W', IDS_STEP_VERIFY_HIGH},
                                               {'Z', IDS_STEP_REMOTE_OPERATION},
                                               {'A', IDS_STEP_REMOTE_OPERATION_SHORT},
                                               {'x', IDS_STEP_REMOTE_OPERATION_SHORT}};
    for (const auto& [letter, id] : cases) {
        CHeadlessReport report;
        prot.ShowPhase(&report, letter);
        EXPECT_EQ(report.logIds, std::vector<uint32_t>{id}) << letter;
    }
    prot.ShowPhase(nullptr, 'B'); // nothing to show it in
}

// The start sends its command without ending the line and waits for no reply, since raw pin bytes
// are to follow. The programmer's verdict is read only by JamEnd, which names "HJ" when it is an
// 'N'.
TEST_F(Exchange, JtagPassThrough) {
    EXPECT_EQ(prot.JamStart(), 1);
    EXPECT_EQ(script->sent, "HJ000000");
    EXPECT_TRUE(script->controls.empty());
    script->replies.push_back("Y\r\n");
    EXPECT_EQ(prot.JamEnd(), 1);
    script->replies.push_back("N\r\n");
    EXPECT_EQ(prot.JamEnd(), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_COMMS_FAILURE_IN, "HJ")}));
}

class EmulatedExchange : public LinkFixture {};

TEST_F(EmulatedExchange, JtagPinBytesReachTheChain) {
    Connect(MODEL_VIREO);
    ASSERT_EQ(prot.JamStart(), 1);
    // From Test-Logic-Reset to Shift-DR: TMS 0, 1, 0, 0; IDCODE is selected after the reset.
    for (uint8_t tms : {0, 1, 0, 0})
        port.PutC(tms);
    // The device nearest TDO puts its IDCODE out first, 0x...8B: bits 1, 1, 0, 1. Asked
    // before the clock, TDO is the bit this clock shifts out; after the pulse, the next one.
    port.PutC(0x04);
    EXPECT_EQ(port.WaitC(), 1);
    // The first clock has moved the chain on to the second bit. This byte clocks that one away and
    // then looks, so it sees the third bit, 0. The next byte looks before its clock and sees the
    // same third bit again. TMS stays 0 in all of them, which keeps the chain in Shift-DR.
    port.PutC(0x0C);
    EXPECT_EQ(port.WaitC(), 0);
    port.PutC(0x04);
    EXPECT_EQ(port.WaitC(), 0);
    port.PutC(0x00); // no TDO asked: no answer
    EXPECT_EQ(port.IsC(), 0);
    EXPECT_EQ(emulator->Jtag().State(), TAP_DRSHIFT);
    EXPECT_EQ(prot.JamEnd(), 1);
    EXPECT_EQ(prot.ReturnToIdle(), 1);
}

TEST_F(EmulatedExchange, LongOperationsAgainstTheEmulator) {
    Connect(MODEL_VIREO);
    ASSERT_EQ(prot.SetDeviceType(0x42), 1);
    CHeadlessReport report;
    EXPECT_EQ(prot.RunEraseXE(&report), 1);
    EXPECT_EQ(report.logIds, (std::vector<uint32_t>{IDS_STEP_ERASING, IDS_STEP_BLANKCHECK}));
    EXPECT_EQ(report.Progress(), 100);
}

TEST_F(EmulatedExchange, ParallelPortStopsSendingWhenTheProgrammerTalks) {
    Connect(MODEL_VIREO, PORT_PARALLEL);
    port.PutS("D");
    port.PutCtrlAndFlush(1);
    // The programmer now talks: the next text does not go out.
    EXPECT_EQ(port.PutS("HI"), kPutPeerTalking);
    EXPECT_EQ(emulator->Lines(), (std::vector<std::string>{"D"}));
}

TEST_F(EmulatedExchange, FailedLinkWhileSending) {
    Connect(MODEL_VIREO);
    // The link has to fail after connecting, because Connect needs a working one.
    transport->failing = true;
    EXPECT_EQ(prot.ReturnToIdle(), 0);
    EXPECT_EQ(ui.Errors(), (std::vector<std::string>{Msg(IDS_FATAL_COMMS)}));
}

TEST_F(EmulatedExchange, CommandsAndRepliesGoToTheEventLog) {
    CLog log;
    CLog* previous = &EventLog();
    SetEventLog(&log);
    Connect(MODEL_GARNET);
    std::string identity;
    prot.GetIdent(identity);
    Shell().connectionMode = CONNECTION_DEMO;
    uint32_t mode = 0, value = 0;
    prot.QueryMasterChecksum(mode, value);
    // The log is a local object, so the previous one must be back in place before this test ends;
    // otherwise the event log would refer to a destroyed object. The demo query before this must
    // leave no trace in the text, as its command never goes to a programmer.
    SetEventLog(previous);
    const std::string text = ReadFileText(log.GetPath());
    EXPECT_NE(text.find("D\r\n YGarnet\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("QHMC"), std::string::npos);
}

} // namespace
