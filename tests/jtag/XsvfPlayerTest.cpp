// The XSVF player end to end: streams built command by command, played through the port
// object into the emulated Vireo's JTAG chain (an ISP device nearest TDI, a boundary-scan
// device nearest TDO) on the fake clock.

#include "tests/jtag/JamFixture.h"
#include "tests/jtag/XsvfBuilder.h"

#include "emulator/JtagTap.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;

constexpr uint8_t kIrBits = 14; // 8 of the ISP device, 6 of the scan device
constexpr uint64_t kIdcodes = (uint64_t{0x25A1778B} << 32) | 0x10C4278B;

// An instruction for the ISP device with the scan device in BYPASS.
constexpr uint64_t IspInstruction(uint32_t instruction) {
    return (uint64_t{instruction} << 6) | 0x3F;
}

const std::string kSuccess = "SUCCESS - Completed XSVF execution.\n";

std::string ErrorLine(int error) { return CXsvfPlayer::ErrorText(error) + "\n"; }
std::string CommandLine(int n) { return "ERROR at XSVF command #" + std::to_string(n) + "\n"; }

class XsvfPlayerTest : public JamFixture {
protected:
    void SetUp() override {
        JamFixture::SetUp();
        emulator.Jtag().EnableTrace(1u << 20);
    }

    int Play(const Bytes& data) {
        EXPECT_EQ(link.JamStart(), 0);
        const int error = xsvf.XsvfExecute([&data](uint32_t at) { return data.at(at); },
                                           static_cast<uint32_t>(data.size()));
        endStatus = link.JamEnd();
        return error;
    }
    int Play(const CXsvfBuilder& stream) { return Play(stream.Data()); }

    const std::vector<JtagTraceEntry>& Trace() { return emulator.Jtag().Trace(); }
    // How often the chain passed through a state.
    size_t Entered(int state) {
        size_t n = 0;
        for (const JtagTraceEntry& e : Trace())
            n += e.stateBefore != state && e.stateAfter == state;
        return n;
    }
    // The TDI bits of each data-register shift, first bit in bit 0.
    std::vector<uint64_t> DrShifts() {
        std::vector<uint64_t> values;
        bool shifting = false;
        int bit = 0;
        for (const JtagTraceEntry& e : Trace()) {
            if (e.stateBefore != TAP_DRSHIFT) {
                shifting = false;
                continue;
            }
            if (!shifting) {
                values.push_back(0);
                bit = 0;
                shifting = true;
            }
            values.back() |= uint64_t{e.tdi} << bit++;
        }
        return values;
    }
    // The ISP device enabled and erased, with the program step's time as the run-test time.
    CXsvfBuilder ErasedIspDevice() {
        CXsvfBuilder s;
        s.RunTest(0).Sir(kIrBits, IspInstruction(JTAG_ISP_ENABLE));
        s.RunTest(100000).Sir(kIrBits, IspInstruction(JTAG_ISP_ERASE));
        s.RunTest(0).Sir(kIrBits, IspInstruction(JTAG_ISP_ADDRESS)).SdrSize(7).Sdr(0);
        s.Sir(kIrBits, IspInstruction(JTAG_ISP_PROGRAM)).RunTest(100).SdrSize(17);
        return s;
    }
    std::vector<uint32_t> Words(size_t n) {
        const std::vector<uint32_t>& memory = emulator.Jtag().Device(0).Memory();
        return std::vector<uint32_t>(memory.begin(), memory.begin() + static_cast<long>(n));
    }

    CXsvfPlayer xsvf{link, &report};
};

} // namespace

TEST_F(XsvfPlayerTest, ACompleteAloneResetsTheTapAndSucceeds) {
    EXPECT_EQ(Play(Bytes{XCOMPLETE}), XSVF_ERROR_NONE);
    ASSERT_EQ(Trace().size(), 5u);
    for (const JtagTraceEntry& e : Trace())
        EXPECT_EQ(e.tms, 1);
    EXPECT_EQ(emulator.Jtag().State(), TAP_RESET);
    EXPECT_EQ(Lines(), Texts{kSuccess});
    EXPECT_EQ(endStatus, 0);
}

TEST_F(XsvfPlayerTest, CommandsOutsideTheSetAreRefusedWithTheirNumber) {
    for (uint8_t code : {5, 6, 21, 255}) {
        report.logLines.clear();
        EXPECT_EQ(Play(Bytes{code}), XSVF_ERROR_ILLEGALCMD) << int(code);
        EXPECT_EQ(Lines(), (Texts{"ERROR:  Unsupported XSVF command\n", CommandLine(1)}));
    }
    report.logLines.clear();
    EXPECT_EQ(Play(CXsvfBuilder().RunTest(0).Repeat(0).Byte(6)), XSVF_ERROR_ILLEGALCMD);
    EXPECT_EQ(Lines().back(), CommandLine(3));
}

TEST_F(XsvfPlayerTest, TheChainsIdcodesAreComparedUnderTheMask) {
    struct Case {
        uint64_t expected, mask;
        int error;
    } cases[] = {
        {kIdcodes, ~uint64_t{0}, XSVF_ERROR_NONE},
        {kIdcodes ^ 1, ~uint64_t{0}, XSVF_ERROR_TDOMISMATCH},
        {kIdcodes ^ (uint64_t{1} << 63), ~uint64_t{0}, XSVF_ERROR_TDOMISMATCH},
        // The version nibble of each device left out of the compare.
        {kIdcodes ^ 0xF0000000F0000000u, 0x0FFFFFFF0FFFFFFFu, XSVF_ERROR_NONE},
    };
    for (const Case& c : cases) {
        CXsvfBuilder s;
        s.Sir(kIrBits, (uint64_t{JTAG_IDCODE} << 6) | JTAG_IDCODE).SdrSize(64).TdoMask(c.mask);
        s.SdrTdo(0, c.expected).Complete();
        report.logLines.clear();
        EXPECT_EQ(Play(s), c.error) << std::hex << c.expected;
        EXPECT_EQ(emulator.Jtag().State(), TAP_IDLE);
        if (c.error) {
            EXPECT_EQ(Lines(), (Texts{"ERROR:  TDO mismatch\n", CommandLine(4)}));
        }
    }
}

TEST_F(XsvfPlayerTest, RepeatsRetryAChainThatFailsThreeTimes) {
    // The status register shows busy until the erase had 5 ms in Run-Test/Idle; each retry
    // waits a quarter longer (2, 2, 2 ms as slept), so the fourth pass finds it done.
    JtagDeviceParams isp = CJtagChain::DefaultDevices()[0];
    isp.eraseUs = 5000;
    const std::vector<JtagDeviceParams> devices{isp, CJtagChain::DefaultDevices()[1]};
    for (int repeat : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(repeat);
        emulator.Jtag().SetDevices(devices);
        emulator.Jtag().EnableTrace(1u << 20);
        CXsvfBuilder s;
        s.RunTest(0).Sir(kIrBits, IspInstruction(JTAG_ISP_ENABLE));
        s.Sir(kIrBits, IspInstruction(JTAG_ISP_ERASE));
        s.Sir(kIrBits, IspInstruction(JTAG_ISP_STATUS));
        // 8 status bits and the scan device's BYPASS bit: not busy, enabled.
        s.SdrSize(9).TdoMask(0x1FE).RunTest(1000).Repeat(static_cast<uint8_t>(repeat));
        s.SdrTdo(0, ISP_STATUS_ENABLED << 1).Complete();
        const int error = Play(s);
        const size_t statusReads = Entered(TAP_DRCAPTURE);
        if (repeat >= 3) {
            EXPECT_EQ(error, XSVF_ERROR_NONE);
            EXPECT_EQ(statusReads, 4u);
            EXPECT_FALSE(emulator.Jtag().Device(0).IsBusy());
        } else {
            EXPECT_EQ(error, repeat == 0 ? XSVF_ERROR_TDOMISMATCH : XSVF_ERROR_MAXRETRIES);
            EXPECT_EQ(statusReads, static_cast<size_t>(repeat + 1));
        }
    }
}

TEST_F(XsvfPlayerTest, RetriesWaitAQuarterLongerEachTime) {
    // TDO stuck at 1 never matches 0: every pass fails. Waits 5000, 6250, 7812 and 7812 us,
    // slept as 5, 7, 8 and 8 ms.
    emulator.Jtag().stuckTdo = 1;
    CXsvfBuilder s;
    s.SdrSize(8).TdoMask(0xFF).RunTest(4000).Repeat(3).SdrTdo(0, 0).Complete();
    const uint64_t before = clock.NowMs();
    EXPECT_EQ(Play(s), XSVF_ERROR_MAXRETRIES);
    EXPECT_EQ(clock.NowMs() - before, 28u);
    EXPECT_EQ(Entered(TAP_DRCAPTURE), 4u);
    EXPECT_EQ(Lines(), (Texts{"ERROR:  TDO mismatch and exceeded max retries\n", CommandLine(5)}));

    // A first pass that matches waits the run-test time once.
    emulator.Jtag().stuckTdo = 0;
    const uint64_t matched = clock.NowMs();
    EXPECT_EQ(Play(s), XSVF_ERROR_NONE);
    EXPECT_EQ(clock.NowMs() - matched, 4u);
}

TEST(XsvfRetryWait, NeverShrinksHoweverLongItGrows) {
    // The longest run-test time and the most retries: growing a quarter each time, the wait
    // passes 64 bits after about a hundred retries. It must stay at its longest, never wrap
    // round to a short wait that would leave a device too little time.
    uint64_t wait = 0xFFFFFFFF;
    for (int retry = 1; retry <= 255; ++retry) {
        const uint64_t next = CXsvfPlayer::XsvfRetryWait(wait);
        ASSERT_GE(next, wait) << "retry " << retry;
        if (wait < (uint64_t{1} << 60)) {
            ASSERT_EQ(next, wait + wait / 4) << "retry " << retry;
        }
        wait = next;
    }
    EXPECT_EQ(wait, UINT64_MAX / 2);
}

TEST_F(XsvfPlayerTest, ShortWaitsAreClockedAndLongerOnesSlept) {
    struct Case {
        uint32_t us;
        uint64_t clocks, sleptMs;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {49, 49, 0}, {50, 0, 1}, {1000, 0, 1}, {1500, 0, 2}};
    // Reaching Run-Test/Idle alone, to count the clocks of the waits.
    const Bytes idle = CXsvfBuilder().State(XTAP_IDLE).Complete().Data();
    const uint64_t before = emulator.Jtag().ClockCount();
    Play(idle);
    const uint64_t idleClocks = emulator.Jtag().ClockCount() - before;
    for (const Case& c : cases) {
        // An empty data register only waits, in Run-Test/Idle.
        CXsvfBuilder s;
        s.State(XTAP_IDLE).RunTest(c.us).SdrSize(0).Sdr(0).Complete();
        const uint64_t clocks = emulator.Jtag().ClockCount();
        const uint64_t start = clock.NowMs();
        EXPECT_EQ(Play(s), XSVF_ERROR_NONE) << c.us;
        EXPECT_EQ(emulator.Jtag().ClockCount() - clocks - idleClocks, c.clocks) << c.us;
        EXPECT_EQ(clock.NowMs() - start, c.sleptMs) << c.us;
    }
}

TEST_F(XsvfPlayerTest, EndStatesAndStateMoves) {
    EXPECT_EQ(Play(CXsvfBuilder().EndDr(1).Complete()), XSVF_ERROR_NONE);
    EXPECT_EQ(xsvf.GetEndDrState(), XTAP_PAUSE_DR);
    EXPECT_EQ(Play(CXsvfBuilder().EndIr(1).Complete()), XSVF_ERROR_NONE);
    EXPECT_EQ(xsvf.GetEndIrState(), XTAP_PAUSE_IR);
    for (uint8_t command : {XENDDR, XENDIR}) {
        report.logLines.clear();
        EXPECT_EQ(Play(CXsvfBuilder().Byte(command).Byte(2).Complete()), XSVF_ERROR_ILLEGALSTATE);
        EXPECT_EQ(Lines(), (Texts{"ERROR:  Illegal TAP state\n", CommandLine(1)}));
    }

    // Pause-DR from Shift-DR after a shift that stays there, and from nowhere else.
    CXsvfBuilder paused;
    paused.SdrSize(8).SdrPart(XSDRB, 0x5A).State(XTAP_PAUSE_DR);
    EXPECT_EQ(Play(CXsvfBuilder(paused).Complete()), XSVF_ERROR_NONE);
    EXPECT_EQ(xsvf.GetTapState(), XTAP_PAUSE_DR);
    emulator.Jtag().EnableTrace(1u << 20);
    // Back to Shift-DR through Exit2, then the shift goes on where it stopped.
    CXsvfBuilder resumed(paused);
    resumed.SdrPart(XSDRC, 0xA5).SdrPart(XSDRE, 0x0F).Complete();
    EXPECT_EQ(Play(resumed), XSVF_ERROR_NONE);
    // XSDRC and XSDRE make one shift of 16 bits after the first.
    EXPECT_EQ(DrShifts(), (std::vector<uint64_t>{0x5A, 0x0FA5}));
    EXPECT_EQ(emulator.Jtag().State(), TAP_IDLE);

    EXPECT_EQ(Play(CXsvfBuilder().State(XTAP_IDLE).State(XTAP_PAUSE_DR).Complete()),
              XSVF_ERROR_ILLEGALSTATE);
    EXPECT_EQ(
        Play(CXsvfBuilder().State(XTAP_SHIFT_IR).State(XTAP_PAUSE_IR).State(XTAP_IDLE).Complete()),
        XSVF_ERROR_NONE);
    EXPECT_EQ(emulator.Jtag().State(), TAP_IDLE);
}

TEST_F(XsvfPlayerTest, TheShiftsThatStayInShiftDrCompareWithoutTheMask) {
    CXsvfBuilder s;
    s.Sir(kIrBits, (uint64_t{JTAG_IDCODE} << 6) | JTAG_IDCODE).SdrSize(32).TdoMask(0);
    s.SdrTdoPart(XSDRTDOB, 0, kIdcodes & 0xFFFFFFFF);
    s.SdrTdoPart(XSDRTDOE, 0, kIdcodes >> 32).Complete();
    EXPECT_EQ(Play(s), XSVF_ERROR_NONE);
    CXsvfBuilder wrong;
    wrong.SdrSize(32).TdoMask(0).SdrTdoPart(XSDRTDOB, 0, 0x10C4278A).Complete();
    EXPECT_EQ(Play(wrong), XSVF_ERROR_TDOMISMATCH) << "XTDOMASK does not apply";
}

TEST_F(XsvfPlayerTest, IncrementsProgramConsecutiveWords) {
    // The data register: the ISP device's 16 data bits over the scan device's BYPASS bit.
    struct Case {
        const char* what;
        uint64_t first, addressMask, dataMask;
        std::initializer_list<uint64_t> next;
        std::vector<uint32_t> words;
    } cases[] = {
        {"data from the next values",
         0x1234 << 1,
         0,
         0xFFFF << 1,
         {0xBEEF, 0x0102},
         {0x1234, 0xBEEF, 0x0102}},
        {"the address mask added, with a carry",
         0x00FE << 1,
         2 << 1,
         0,
         {0, 0, 0},
         {0x00FE, 0x0100, 0x0102, 0x0104}},
        {"both: the high byte replaced",
         0x0000,
         1 << 1,
         0xFF << 9,
         {0xAB, 0xCD},
         {0x0000, 0xAB01, 0xCD02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXsvfBuilder s = ErasedIspDevice();
        // The reset at the end clocks the last word's program time in.
        s.SetSdrMasks(c.addressMask, c.dataMask).SdrInc(c.first, c.next).State(XTAP_RESET);
        s.Complete();
        EXPECT_EQ(Play(s), XSVF_ERROR_NONE) << ::testing::PrintToString(Lines());
        EXPECT_EQ(Words(c.words.size()), c.words);
        EXPECT_EQ(Words(c.words.size() + 1).back(), 0xFFFFu) << "nothing beyond";
        EXPECT_FALSE(emulator.Jtag().Device(0).HasFailed()) << "each program step had its time";
    }
}

TEST_F(XsvfPlayerTest, DataRegisterSizesAreCheckedBeforeAnythingIsRead) {
    struct Case {
        uint32_t bits;
        int error;
    } cases[] = {{56000, XSVF_ERROR_NONE},
                 {56001, XSVF_ERROR_DATAOVERFLOW},
                 {0x7FFFFFFF, XSVF_ERROR_DATAOVERFLOW},
                 {0x80000000, XSVF_ERROR_DATAOVERFLOW},
                 {0x80000008, XSVF_ERROR_DATAOVERFLOW},
                 {0xFFFFFFFF, XSVF_ERROR_DATAOVERFLOW}};
    for (const Case& c : cases) {
        report.logLines.clear();
        EXPECT_EQ(Play(CXsvfBuilder().SdrSize(c.bits).Complete()), c.error) << c.bits;
        if (c.error) {
            EXPECT_EQ(Lines(), (Texts{"ERROR:  Data overflows allocated MAX_LEN buffer size\n",
                                      CommandLine(1)}));
        }
    }
    // The largest register shifts whole.
    CXsvfBuilder largest;
    largest.SdrSize(56000).SdrPart(XSDRE, 1).Complete();
    EXPECT_EQ(Play(largest), XSVF_ERROR_NONE);
}

TEST_F(XsvfPlayerTest, ACutFileEndsInAnErrorAtTheEndOfTheData) {
    struct Case {
        const char* what;
        Bytes data;
        int command;
    } cases[] = {
        {"empty", {}, 1},
        {"no XCOMPLETE", CXsvfBuilder().RunTest(0).Data(), 2},
        {"inside a number", {XSDRSIZE, 0, 0}, 1},
        {"inside a vector", CXsvfBuilder().SdrSize(64).Byte(XSDR).Byte(0).Data(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report.logLines.clear();
        report.progress.clear();
        EXPECT_EQ(Play(c.data), XSVF_ERROR_END_OF_DATA);
        EXPECT_EQ(Lines(), (Texts{ErrorLine(XSVF_ERROR_END_OF_DATA), CommandLine(c.command)}));
        EXPECT_TRUE(report.progress.empty());
    }
}

TEST_F(XsvfPlayerTest, TheProgressMovesEvery256Bytes) {
    CXsvfBuilder s;
    for (int i = 0; i < 120; ++i)
        s.RunTest(0);
    s.Complete(); // 601 bytes: progress at 256 and 512 of the highest address 600
    EXPECT_EQ(Play(s), XSVF_ERROR_NONE);
    EXPECT_EQ(report.progress, (std::vector<int>{42, 85}));
}

TEST_F(XsvfPlayerTest, ALinkThatFailsEndsTheRun) {
    ASSERT_EQ(link.JamStart(), 0);
    transport->failing = true;
    const Bytes data = CXsvfBuilder().SdrSize(64).Sdr(0).Complete().Data();
    const int error = xsvf.XsvfExecute([&data](uint32_t at) { return data.at(at); },
                                       static_cast<uint32_t>(data.size()));
    EXPECT_EQ(error, XSVF_ERROR_LINK);
    EXPECT_EQ(ui.Errors().size(), 1u) << "the link's message, once";
    EXPECT_EQ(Lines().back(), CommandLine(0)) << "the reset already failed";
}
