// The Vireo's JTAG devices end to end: JAM/STAPL and XSVF files played from an object window
// through the port object into the emulated programmer's JTAG chain, and the device selected
// by the signature of the chip in the socket.

#include "controllers/ControllerMessages.h"
#include "devices/DeviceWindows.h"
#include "devices/XformTypes.h"
#include "emulator/JtagTap.h"
#include "jtag/JamNotes.h"
#include "jtag/PlayJamDlg.h"
#include "jtag/PlayJamWindows.h"
#include "link/LinkMessages.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "tests/controllers/VireoFixture.h"
#include "tests/jtag/XsvfBuilder.h"

#include <algorithm>
#include <functional>

namespace {

using Bytes = std::vector<uint8_t>;
using Texts = std::vector<std::string>;
using Outcome = CControllerHarness::Outcome;

constexpr uint16_t kJamDevice = 0x8733;
constexpr uint16_t kXsvfDevice = 0x8936;
constexpr uint16_t kEprom = 0x1256;
constexpr uint16_t kFlash = 0x2010;
// Two 32-bit codes in one 64-bit value, as a 64-bit scan through the chain returns them:
// 0x10C4278B in the low half and 0x25A1778B in the high half.
constexpr uint64_t kIdcodes = (uint64_t{0x25A1778B} << 32) | 0x10C4278B;

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A JAM program that shows every variable the Vireo may pass, then ends with the exit code.
std::string VariablesProgram(int exitCode = 0) {
    // Shown() has the same names in the same order. The tests compare the whole printed line, so a
    // name added, removed or moved here must change there too.
    static const char* const names[] = {"DO_ERASE",         "DO_BLANKCHECK",     "DO_PROGRAM",
                                        "DO_VERIFY",        "READ_UESCODE",      "DO_SECURE",
                                        "DO_CHECKCHAIN",    "DO_CHECKSUM",       "DO_ENTER_ISP",
                                        "DO_EXIT_ISP",      "DO_QUERY_SECURITY", "DO_READ_IDCODE",
                                        "DO_READ_USERCODE", "DO_TEST",           "DO_BLANK_CHECK"};
    // In JAM an apostrophe starts a comment, so this line runs nothing. The Play dialog still
    // takes the actions PROGRAM and VERIFY from it, which a test below relies on.
    std::string text = "' ACTION PROGRAM or ACTION VERIFY\n";
    std::string print = "PRINT ";
    for (const char* name : names) {
        // Starting at 7 tells a variable that was not passed from one passed as 0 or 1.
        text += Format("INTEGER %s = 7;\n", name);
        // "PRINT " is 6 characters long, so the separating blank is left out before the first name
        // only. The statement begins PRINT "DO_ERASE=", DO_ERASE, " ", "DO_BLANKCHECK=",
        // DO_BLANKCHECK.
        print += Format("%s\"%s=\", %s", print.size() > 6 ? ", \" \", " : "", name, name);
    }
    return text + print + ";\n" + Format("EXIT %d;\n", exitCode);
}

// What VariablesProgram prints for the variables given (7 for those not given).
std::string Shown(const std::vector<std::pair<std::string, int>>& given) {
    static const char* const names[] = {"DO_ERASE",         "DO_BLANKCHECK",     "DO_PROGRAM",
                                        "DO_VERIFY",        "READ_UESCODE",      "DO_SECURE",
                                        "DO_CHECKCHAIN",    "DO_CHECKSUM",       "DO_ENTER_ISP",
                                        "DO_EXIT_ISP",      "DO_QUERY_SECURITY", "DO_READ_IDCODE",
                                        "DO_READ_USERCODE", "DO_TEST",           "DO_BLANK_CHECK"};
    std::string line;
    for (const char* name : names) {
        // Given only DO_ERASE as 1, the line begins DO_ERASE=1 DO_BLANKCHECK=7 DO_PROGRAM=7, and
        // so on to the last name.
        int value = 7;
        for (const auto& [n, v] : given)
            if (n == name)
                value = v;
        line += Format("%s%s=%d", line.empty() ? "" : " ", name, value);
    }
    return line;
}

// The Play JAM File dialog worked by the test.
class CScriptedPlayJam : public IPlayJamWindows {
public:
    // Takes the place of the installed windows for the object's life; the destructor puts the
    // previous ones back, so the object has to live until the run is over.
    CScriptedPlayJam() { m_previous = SetPlayJamWindows(this); }
    ~CScriptedPlayJam() override { SetPlayJamWindows(m_previous); }
    // Stands in for the modal dialog. The actions are copied before the user function runs, so
    // they are those of the program as the dialog first showed it.
    int RunPlayJam(CPlayJamDlg& dialog) override {
        dialog.InitDialog();
        offered = dialog.Actions();
        // Without a user function the dialog is cancelled.
        return user ? user(dialog) : IDCANCEL;
    }
    std::function<int(CPlayJamDlg&)> user;
    Texts offered;

private:
    IPlayJamWindows* m_previous = nullptr;
};

// The signature dialog: the user ticks "Using SK570" or not and presses OK.
class CScriptedSignature : public IDeviceWindows {
public:
    CScriptedSignature() { m_previous = SetDeviceWindows(this); }
    ~CScriptedSignature() override { SetDeviceWindows(m_previous); }
    // The other device dialogs are not part of these tests; should one open, it is cancelled.
    int RunTypeSelection(CDeviceTypeDlg&) override { return IDCANCEL; }
    int RunTypeByCode(CTypeByCodeDlg&) override { return IDCANCEL; }
    int RunFavourites(CFavouritesDlg&) override { return IDCANCEL; }
    int RunTypeBySignature(CTypeBySigDlg& dialog) override {
        // A cancel leaves the dialog untouched, without the adapter choice and without Ok().
        if (!ok)
            return IDCANCEL;
        dialog.SetUsingSk570(sk570);
        dialog.Ok();
        return IDOK;
    }
    bool ok = true;
    bool sk570 = false;

private:
    IDeviceWindows* m_previous = nullptr;
};

// The emulator behind a link that dies once so many bytes went to the programmer: a
// programmer lost in the middle of a run, or the end of a run that would otherwise go on.
class CCutTransport : public CEmulatorTransport {
public:
    CCutTransport(CProgrammerEmulator& emulator, uint64_t bytes)
        : CEmulatorTransport(emulator, PORT_USB), m_bytes(bytes) {}
    int PutC(uint8_t byte) override {
        // The count is checked before the byte goes out. With a limit of 9, the first nine bytes
        // pass and the tenth finds the link dead. Once set, failing stays set here, so the link
        // does not come back.
        failing = failing || bytesToProgrammer >= m_bytes;
        return CEmulatorTransport::PutC(byte);
    }

private:
    uint64_t m_bytes;
};

class VireoJtagTest : public VireoFixture {
protected:
    Outcome Run(const std::function<int()>& command) { return harness->Run(command); }
    // The link dies after so many more bytes.
    void CutLinkAfter(uint64_t bytes) {
        // The port takes ownership of the new transport, and the fixture's plain pointer follows
        // it. The emulator stays the same, so the connection, the device and the TAP's state carry
        // over. Call it after ConnectWith, whose own traffic would otherwise use up the bytes.
        auto cut = std::make_unique<CCutTransport>(*emulator, bytes);
        transport = cut.get();
        port.AttachTransport(std::move(cut));
    }
    // The report of a run stopped by Abort: as every aborted operation, with the TAP left in
    // a stable state (idle after a JAM run that clocked, reset after XSVF) and the programmer
    // back in command mode.
    void ExpectAborted(const Outcome& run, int tapState) {
        const std::string aborted = LoadString(IDS_CTRL_ABORTED);
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        EXPECT_GE(run.report.status.size(), aborted.size());
        // Only the end is compared, because a JAM run puts the program's line in front, such as
        // "Ln 2:", while an XSVF run has the bare text.
        EXPECT_EQ(run.report.status.substr(run.report.status.size() - aborted.size()), aborted)
            << run.report.status;
        EXPECT_EQ(run.report.sockets[0].text, aborted);
        EXPECT_EQ(run.report.sockets[0].colour, 2);
        EXPECT_EQ(run.report.sockets[0].lamp, 3);
        EXPECT_EQ(run.report.overall, 2);
        // The device in the socket counts as a reject, as after every aborted operation.
        EXPECT_EQ(run.report.good, 0);
        EXPECT_EQ(run.report.bad, 1);
        EXPECT_TRUE(run.report.finished);
        // It did not complete, and the report does not say that it did.
        EXPECT_EQ(std::count(run.report.logIds.begin(), run.report.logIds.end(),
                             uint32_t{IDS_STEP_COMPLETE}),
                  0);
        // Read before the connection below sends anything more, so it is the state the run itself
        // left.
        EXPECT_EQ(emulator->Jtag().State(), tapState);
        const size_t mark = Mark();
        // Kept now because connecting drops the selected device.
        const uint16_t device = Ctrl().GetDeviceTypeDlg().GetDeviceCode();
        EXPECT_EQ(Ctrl().Connect(), CONNECTION_ONLINE) << "the link is in step";
        // Lines recorded again mean that the programmer takes the bytes as commands and no longer
        // as pin data.
        EXPECT_FALSE(Since(mark).empty());
        // A connection starts without a device: the next run selects it again.
        EXPECT_EQ(Ctrl().SetDeviceTypeByCode(device, 0), 1);
    }
    // The lines the program printed (after the player's first message).
    Texts Printed(const Outcome& outcome) {
        const Texts& lines = outcome.report.logLines;
        // The test for an empty log comes first, since begin() + 1 is not valid on an empty
        // vector.
        return lines.empty() ? lines : Texts(lines.begin() + 1, lines.end());
    }
};

} // namespace

// ---- JAM/STAPL -----------------------------------------------------------------------------

TEST_F(VireoJtagTest, ProgramAndVerifyOfAJamDevicePlayTheirActions) {
    // The variables depend on the operation and, for programming, on the security special. The
    // verify case has that special on as well and still expects DO_SECURE=0, so a verify never
    // secures the part. Variables outside the six listed are not passed and print 7.
    struct Case {
        const char* what;
        bool verify;
        int secure;
        std::string shown;
        uint32_t title;
    } cases[] = {
        {"program", false, 0,
         Shown({{"DO_ERASE", 1},
                {"DO_BLANKCHECK", 1},
                {"DO_PROGRAM", 1},
                {"DO_VERIFY", 1},
                {"READ_UESCODE", 0},
                {"DO_SECURE", 0}}),
         IDS_TITLE_PROGRAM},
        {"program with the security special", false, 1,
         Shown({{"DO_ERASE", 1},
                {"DO_BLANKCHECK", 1},
                {"DO_PROGRAM", 1},
                {"DO_VERIFY", 1},
                {"READ_UESCODE", 0},
                {"DO_SECURE", 1}}),
         IDS_TITLE_PROGRAM},
        {"verify", true, 1,
         Shown({{"DO_ERASE", 0},
                {"DO_BLANKCHECK", 0},
                {"DO_PROGRAM", 0},
                {"DO_VERIFY", 1},
                {"READ_UESCODE", 0},
                {"DO_SECURE", 0}}),
         IDS_TITLE_VERIFY},
    };
    ConnectWith(kJamDevice);
    // One window serves all three cases; only the special and the command change between them.
    harness->OpenImage(TextBytes(VariablesProgram()), 0, "cpld.jam");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ctrl().GetSpecialSettings().SetAutoSpecial(1, c.secure);
        const size_t mark = Mark();
        const Outcome run =
            Run([&] { return c.verify ? Ctrl().VerifyDevice(0) : Ctrl().ProgramDevice(); });
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        EXPECT_EQ(run.report.titleId, c.title);
        // The program has one PRINT, so exactly one line is expected after the player's own.
        EXPECT_EQ(Printed(run), Texts{c.shown});
        EXPECT_EQ(run.report.sockets[0].text, "\n-OK-");
        EXPECT_EQ(run.report.sockets[0].lamp, 1);
        EXPECT_EQ(run.report.overall, 1);
        EXPECT_TRUE(run.report.finished);
        const Texts lines = Since(mark);
        // The command that enters the pass-through to the JTAG pins.
        EXPECT_TRUE(HasLine(lines, "HJ000000"));
        EXPECT_EQ(CountLines(lines, "HL"), 0u) << "the player's result is the report's";
    }
}

TEST_F(VireoJtagTest, TheReportShowsTheProgramsExitCodeAndErrors) {
    struct Case {
        std::string program;
        std::string status, result;
        int lamp, overall;
    } cases[] = {
        {"EXIT 0;\n", "Success", "\n-OK-", 1, 1},
        {"EXIT 1;\n", "Checking chain failure", "\nCHAIN\nFAIL", 3, 2},
        {"EXIT 9;\n", "Black check failure", "\nBLANK\nFAIL", 3, 2},
        {"EXIT 17;\n", "Performing system test failure", "\nTEST\nFAIL", 3, 2},
        // Exit codes without a text fail all the same, as exit codes the table does not know
        // (not as a result of the player).
        {"EXIT 18;\n", "Unknown exit code (18)", "", 3, 2},
        {"EXIT 200;\n", "Unknown exit code (200)", "", 3, 2},
        {"EXIT -1;\n", "Unknown exit code (-1)", "", 3, 2},
        {std::string(11, '\n') + "FROB;\nEXIT 0;\n", "Ln 12:Syntax Error in JAM/STAPL file",
         "JAM\nFILE\nERR", 3, 2},
        {"INTEGER X = 1 / 0;\nEXIT 0;\n", "Ln 1:Divide by zero in JAM/STAPL file", "JAM\nFILE\nERR",
         3, 2},
    };
    ConnectWith(kJamDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Closes the window of the case before, so the program opened next is the one played.
        Docs().Clear();
        harness->OpenImage(TextBytes(c.program), 0, "cpld.jam");
        const Outcome run = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_DEFAULT_FLOW); });
        EXPECT_EQ(run.report.titleId, IDS_TITLE_PLAY_JAM);
        EXPECT_EQ(run.report.status, c.status);
        EXPECT_EQ(run.report.sockets[0].text, c.result);
        EXPECT_EQ(run.report.sockets[0].lamp, c.lamp);
        EXPECT_EQ(run.report.overall, c.overall);
        // The device played counts in the report's Stats, as passed or as failed.
        EXPECT_EQ(run.report.good, c.overall == 1 ? 1 : 0);
        EXPECT_EQ(run.report.bad, c.overall == 1 ? 0 : 1);
        // A program that fails is a result and belongs in the report; an error box is not expected
        // for it.
        EXPECT_TRUE(run.errors.empty());
    }
}

TEST_F(VireoJtagTest, EveryStatusHasItsOwnTextWithItsLine) {
    struct Case {
        const char* what;
        std::string program;
        int action;
        std::string status;
    } cases[] = {
        {"phase error", "INTEGER X;\nCRC 1234;\nEXIT 0;\n", CVireoCtrl::JAM_DEFAULT_FLOW,
         "Ln 2:" + LoadString(IDS_CTRL_JAM_PHASE_ERROR)},
        {"scope error",
         "ACTION PROGRAM = P;\nPROCEDURE P;\nCALL Q;\nENDPROC;\nPROCEDURE Q;\nENDPROC;\n", 0,
         "Ln 3:" + LoadString(IDS_CTRL_JAM_SCOPE_ERROR)},
        {"action not found", "ACTION PROGRAM = P;\nPROCEDURE P;\nENDPROC;\n", 12,
         "Ln 2:" + LoadString(IDS_CTRL_JAM_ACTION_NOT_FOUND)},
        {"no action given", "ACTION PROGRAM = P;\nPROCEDURE P;\nENDPROC;\n",
         CVireoCtrl::JAM_DEFAULT_FLOW, "Ln 1:" + LoadString(IDS_CTRL_JAM_ACTION_NOT_FOUND)},
    };
    ConnectWith(kJamDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Docs().Clear();
        harness->OpenImage(TextBytes(c.program), 0, "cpld.jam");
        const Outcome run = Run([&] { return Ctrl().PlayJam(c.action); });
        EXPECT_EQ(run.report.status, c.status);
        // All four are faults of the file, so the socket shows the same text and the status line
        // alone tells them apart.
        EXPECT_EQ(run.report.sockets[0].text, "JAM\nFILE\nERR");
        EXPECT_EQ(run.report.overall, 2);
        EXPECT_TRUE(run.errors.empty());
    }
}

TEST_F(VireoJtagTest, AProgrammerLostInTheRunShowsWhereAndWhy) {
    ConnectWith(kJamDevice);
    harness->OpenImage(TextBytes("BOOLEAN Z[64];\nDRSCAN 64, Z[0..63];\nEXIT 0;\n"), 0, "cpld.jam");
    // The pass-through is entered; the scan's pin bytes find the link dead.
    CutLinkAfter(9);
    const Outcome run = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_DEFAULT_FLOW); });
    // The failure appears twice by design: in the status with its line, and in one box without it.
    EXPECT_EQ(run.report.status, "Ln 2:" + LoadString(IDS_FATAL_COMMS));
    EXPECT_EQ(run.errors, Texts{LoadString(IDS_FATAL_COMMS)}) << "the box once";
    EXPECT_EQ(run.report.overall, 2);
    // Not the device's failure: it counts neither way.
    EXPECT_EQ(run.report.good + run.report.bad, 0);
}

TEST_F(VireoJtagTest, TheCrcOfTheTextIsShownWhenItMatches) {
    const std::string body = "EXIT 0;\n";
    uint16_t expected = 0, computed = 0;
    // The body has no CRC statement, so only the computed value is of use here; the cases below
    // append it to the same text.
    JamCheckCrc(body.data(), static_cast<int32_t>(body.size()), &expected, &computed);
    ConnectWith(kJamDevice);
    // Without a CRC statement there is nothing to show. Flipping the lowest bit with ^ 1 gives a
    // value that is sure to differ, and a mismatch shows no checksum either.
    struct Case {
        std::string program;
        std::string checksum;
    } cases[] = {
        {body, ""},
        {body + Format("CRC %04X;\n", computed), Format("C/S = %04X", computed)},
        {body + Format("CRC %04X;\n", computed ^ 1), ""},
    };
    for (const Case& c : cases) {
        Docs().Clear();
        harness->OpenImage(TextBytes(c.program), 0, "cpld.jam");
        const Outcome run = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_DEFAULT_FLOW); });
        EXPECT_EQ(run.report.checksumText, c.checksum) << c.program;
    }
}

TEST_F(VireoJtagTest, ScriptActionsRunTheirNamedAction) {
    // BLANK_CHECK and BLANKCHECK are separate actions with their own index, 3 and 2. Each
    // procedure prints its own letter, so the output proves which one ran.
    const std::string program = "ACTION PROGRAM = P;\nACTION BLANK_CHECK = B;\n"
                                "ACTION BLANKCHECK = C;\nACTION ERASE = E;\n"
                                "PROCEDURE P;\nPRINT \"P\";\nENDPROC;\n"
                                "PROCEDURE B;\nPRINT \"B\";\nENDPROC;\n"
                                "PROCEDURE C;\nPRINT \"C\";\nENDPROC;\n"
                                "PROCEDURE E;\nPRINT \"E\";\nENDPROC;\n";
    ConnectWith(kJamDevice);
    harness->OpenImage(TextBytes(program), 0, "cpld.stp.jam");
    // The index chooses a name, not a place in the file: BLANK_CHECK is the second action of the
    // program but has index 3.
    for (const auto& [index, printed] :
         std::vector<std::pair<int, std::string>>{{0, "P"}, {2, "C"}, {3, "B"}, {4, "E"}}) {
        const Outcome run = Run([&] { return Ctrl().PlayJamAction(index); });
        EXPECT_EQ(Printed(run), Texts{printed}) << index;
        EXPECT_EQ(run.report.overall, 1);
    }
    // An action the program does not have.
    const Outcome missing = Run([&] { return Ctrl().PlayJamAction(12); });
    EXPECT_EQ(missing.report.overall, 2);
    EXPECT_EQ(missing.report.sockets[0].text, "JAM\nFILE\nERR");
    EXPECT_EQ(missing.report.status, "Ln 5:" + LoadString(IDS_CTRL_JAM_ACTION_NOT_FOUND));
}

TEST_F(VireoJtagTest, ThePlayJamDialogChoosesTheActionAndTheVariables) {
    // Installed for the whole test; user is still empty here, so the first run is cancelled.
    CScriptedPlayJam dialog;
    ConnectWith(kJamDevice);
    harness->OpenImage(TextBytes(VariablesProgram()), 0, "cpld.jam");

    const Outcome cancelled = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_INTERACTIVE); });
    // A cancelled dialog must end before a report is opened.
    EXPECT_FALSE(cancelled.reported);
    EXPECT_EQ(dialog.offered, (Texts{"PROGRAM", "VERIFY"}));

    dialog.user = [](CPlayJamDlg& d) {
        // The action chosen and the ticks are independent: with VERIFY chosen, DO_PROGRAM stays at
        // 1 because its tick was not touched.
        d.SetAction("VERIFY");
        d.SetTicked(4, false); // DO_ERASE
        d.SetTicked(10, true); // DO_READ_UES
        d.SetTicked(8, true);  // DO_READ: passed to no variable
        d.SetTicked(13, true); // DO_TEST
        return d.Ok() ? IDOK : IDCANCEL;
    };
    const Outcome played = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_INTERACTIVE); });
    ASSERT_TRUE(played.reported);
    EXPECT_EQ(played.report.titleId, IDS_TITLE_PLAY_JAM);
    EXPECT_TRUE(played.report.repeatEnabled);
    // From the dialog all fifteen variables are passed, so no 7 is left. DO_BLANKCHECK and
    // DO_BLANK_CHECK, the two spellings, both get 1.
    EXPECT_EQ(Printed(played), Texts{Shown({{"DO_ERASE", 0},
                                            {"DO_BLANKCHECK", 1},
                                            {"DO_PROGRAM", 1},
                                            {"DO_VERIFY", 1},
                                            {"READ_UESCODE", 1},
                                            {"DO_SECURE", 0},
                                            {"DO_CHECKCHAIN", 0},
                                            {"DO_CHECKSUM", 0},
                                            {"DO_ENTER_ISP", 0},
                                            {"DO_EXIT_ISP", 0},
                                            {"DO_QUERY_SECURITY", 0},
                                            {"DO_READ_IDCODE", 0},
                                            {"DO_READ_USERCODE", 0},
                                            {"DO_TEST", 1},
                                            {"DO_BLANK_CHECK", 1}})});
}

// The Play dialog lists the actions of the program as it is; another program saves over the
// file while the dialog is up (by a rename, or in place): what is played is the file as it is
// when OK is pressed, which the window reads again, saying so once.
TEST_F(VireoJtagTest, ThePlayedProgramIsTheFileAsItIsWhenTheDialogCloses) {
    CScriptedPlayJam dialog;
    ConnectWith(kJamDevice);
    // The two ways leave different traces: a rename puts another file under the path, while
    // writing in place keeps the file and changes its contents. Both must be noticed.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "saved by a rename");
        Docs().Clear();
        // This program ends with exit code 1 and the one saved over it with 0, so the status tells
        // which of them was played.
        CObjDoc* doc = harness->OpenImage(TextBytes("ACTION PROGRAM = P;\nPROCEDURE P;\nEXIT 1;\n"
                                                    "ENDPROC;\n"),
                                          0, "cpld.jam");
        ASSERT_NE(doc, nullptr);
        const std::string path = doc->GetPathName();
        dialog.user = [&](CPlayJamDlg& d) {
            // The new text differs in one digit and has the same length, so comparing sizes alone
            // would miss the change.
            const std::string now = "ACTION PROGRAM = P;\nPROCEDURE P;\nEXIT 0;\nENDPROC;\n";
            if (inPlace) {
                WriteFileText(path, now);
            } else {
                WriteFileText(path + ".new", now);
                EXPECT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
            }
            d.SetAction("PROGRAM");
            return d.Ok() ? IDOK : IDCANCEL;
        };
        const Outcome played = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_INTERACTIVE); });
        // The list was taken before the user function wrote the file; both versions offer the same
        // single action.
        EXPECT_EQ(dialog.offered, (Texts{"PROGRAM"}));
        ASSERT_TRUE(played.reported);
        EXPECT_EQ(played.report.status, "Success") << "the program as it was before was played";
        EXPECT_TRUE(played.errors.empty()) << ::testing::PrintToString(played.errors);
    }
}

TEST_F(VireoJtagTest, PlayingRefusesWhatItCannotPlay) {
    ConnectWith(kJamDevice);
    // Sixteen zero bytes are neither a JAM program nor an XSVF file. The same window stays active
    // for all three attempts.
    harness->OpenImage(Bytes(16, 0), 0, "image.bin");
    const Outcome binary = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_DEFAULT_FLOW); });
    EXPECT_EQ(binary.errors, Texts{LoadString(IDS_CTRL_FORMAT_INCOMPATIBLE)});
    // Refused before a report was opened, so the box is all the user sees.
    EXPECT_FALSE(binary.reported);
    const Outcome xsvf = Run([&] { return Ctrl().OnPlayXsvf(); });
    // The file is no XSVF either, yet the message is about the type: the device is checked before
    // the file's contents.
    EXPECT_EQ(xsvf.errors, Texts{LoadString(IDS_FILE_INVALID_FOR_TYPE)})
        << "a JAM device plays no XSVF file";

    // With a device that can play XSVF, the same file now gets as far as the check of its
    // contents.
    ConnectWith(kXsvfDevice);
    const Outcome notXsvf = Run([&] { return Ctrl().OnPlayXsvf(); });
    EXPECT_EQ(notXsvf.errors, Texts{LoadString(IDS_CTRL_FORMAT_INCOMPATIBLE)});
}

// ---- XSVF ----------------------------------------------------------------------------------

TEST_F(VireoJtagTest, AnXsvfFileIsPlayedOnTheChain) {
    // The streams are alike up to the fourth command: Sir is 1, SdrSize 2, TdoMask 3 and SdrTdo 4,
    // which gives the #4 in the expected log.
    CXsvfBuilder good, bad;
    for (CXsvfBuilder* s : {&good, &bad})
        s->Sir(14, (uint64_t{1} << 6) | 1).SdrSize(64).TdoMask(~uint64_t{0});
    good.SdrTdo(0, kIdcodes).Complete();
    // One bit of the expected data is changed. The mask has all 64 bits set, so a single wrong bit
    // is enough for a mismatch.
    bad.SdrTdo(0, kIdcodes ^ 0x100).Complete();
    ConnectWith(kXsvfDevice);
    struct Case {
        const CXsvfBuilder& stream;
        Texts log;
        int overall;
    } cases[] = {
        {good, {"SUCCESS - Completed XSVF execution.\n"}, 1},
        {bad, {"ERROR:  TDO mismatch\n", "ERROR at XSVF command #4\n"}, 2},
    };
    for (const Case& c : cases) {
        Docs().Clear();
        harness->OpenImage(c.stream.Data(), 0, "chain.xvf");
        const size_t mark = Mark();
        const Outcome run = Run([&] { return Ctrl().OnPlayXsvf(); });
        EXPECT_TRUE(run.errors.empty());
        EXPECT_EQ(run.report.titleId, IDS_TITLE_PLAY_XSVF);
        EXPECT_EQ(run.report.operationCode, CVireoCtrl::OP_PLAY_XSVF);
        EXPECT_TRUE(run.report.repeatEnabled);
        EXPECT_EQ(run.report.logLines, c.log);
        EXPECT_EQ(run.report.overall, c.overall);
        EXPECT_EQ(run.report.good, c.overall == 1 ? 1 : 0);
        EXPECT_EQ(run.report.bad, c.overall == 1 ? 0 : 1);
        // A good run leaves the status line empty; a failed one repeats the first error without
        // its line end.
        EXPECT_EQ(run.report.status, c.overall == 1 ? "" : "ERROR:  TDO mismatch");
        EXPECT_TRUE(run.report.finished);
        EXPECT_NE(run.report.subStatus.find("chain.xvf"), std::string::npos);
        const Texts lines = Since(mark);
        ASSERT_FALSE(lines.empty());
        // The pass-through has to be entered before anything else is sent, since the pins cannot
        // be reached without it.
        EXPECT_EQ(lines.front(), "HJ000000");
    }
}

TEST_F(VireoJtagTest, WithoutThePassThroughNoPinIsClocked) {
    // In demo mode the pass-through is refused: no run, no link failure, a failed report.
    Shell().connectionMode = CONNECTION_DEMO;
    // ConnectWith cannot be used here: it insists on an on-line connection.
    ASSERT_EQ(Ctrl().Connect(), CONNECTION_DEMO);
    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kXsvfDevice, 0), 1);
    harness->OpenImage(CXsvfBuilder().Complete().Data(), 0, "chain.xvf");
    const Outcome xsvf = Run([&] { return Ctrl().OnPlayXsvf(); });
    EXPECT_TRUE(xsvf.errors.empty()) << ::testing::PrintToString(xsvf.errors);
    // An empty run would otherwise look like a success, so the report has to fail although no
    // error was met.
    EXPECT_EQ(xsvf.report.overall, 2);
    EXPECT_EQ(xsvf.report.good + xsvf.report.bad, 0) << "no device was played";
    EXPECT_TRUE(xsvf.report.logLines.empty());
    // One warning beep stands in for the box.
    EXPECT_EQ(Ui().beeps, (std::vector<BeepKind>{BeepKind::Exclamation}));

    ASSERT_EQ(Ctrl().SetDeviceTypeByCode(kJamDevice, 0), 1);
    Docs().Clear();
    harness->OpenImage(TextBytes("EXIT 0;\n"), 0, "cpld.jam");
    // Beeps add up over a test, so those of the XSVF run are dropped before the JAM run.
    Ui().beeps.clear();
    const Outcome jam = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_DEFAULT_FLOW); });
    EXPECT_TRUE(jam.errors.empty()) << ::testing::PrintToString(jam.errors);
    EXPECT_EQ(jam.report.overall, 2);
    EXPECT_EQ(jam.report.sockets[0].text, "JAM\nFILE\nERR");
    EXPECT_EQ(jam.report.status, LoadString(IDS_CTRL_JTAG_NEEDS_ON_LINE)) << "no line: nothing ran";
}

// ---- Abort ---------------------------------------------------------------------------------

TEST_F(VireoJtagTest, AbortStopsAProgramThatLoopsForEver) {
    // The TAP's expected state depends on whether the program clocked it: GOTO itself never does,
    // so the TAP stays in reset, while the other loops clock it and must end in idle. The FOR loop
    // would end after 2000000000 rounds, far too late for a test.
    struct Case {
        const char* what;
        std::string program;
        int action;
        int tapState;
    } cases[] = {
        {"GOTO itself", "L: GOTO L;\n", CVireoCtrl::JAM_DEFAULT_FLOW, TAP_RESET},
        {"PRINT in the loop", "L: PRINT \"pass\";\nWAIT 1 CYCLES;\nGOTO L;\n",
         CVireoCtrl::JAM_DEFAULT_FLOW, TAP_IDLE},
        {"scan in the loop", "BOOLEAN Z[8];\nL: IRSCAN 8, Z[0..7];\nGOTO L;\n",
         CVireoCtrl::JAM_DEFAULT_FLOW, TAP_IDLE},
        {"FOR loop in a STAPL procedure",
         "ACTION PROGRAM = P;\nPROCEDURE P;\nINTEGER I;\nFOR I = 1 TO 2000000000;\n"
         "WAIT 1 CYCLES;\nNEXT I;\nENDPROC;\n",
         0, TAP_IDLE},
    };
    ConnectWith(kJamDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Docs().Clear();
        harness->OpenImage(TextBytes(c.program), 0, "cpld.jam");
        // Should Abort not be seen, the link dies long after it: the run ends either way.
        CutLinkAfter(1000000);
        // A thousand polls let the loop go round many times, so the abort meets a program well
        // under way.
        harness->AbortAfterPolls(1000);
        const Outcome run = Run([&] { return Ctrl().PlayJam(c.action); });
        ExpectAborted(run, c.tapState);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the status begins with the line number.
        EXPECT_EQ(run.report.status.rfind("Ln ", 0), 0u) << run.report.status;
        EXPECT_GT(run.report.abortPolls, 1000);
    }
}

TEST_F(VireoJtagTest, AbortCutsAWaitAndAScanShort) {
    // In each case a single statement would run for very long, so the abort must be seen inside it
    // and not just between statements. The bound on the clocks is exclusive: a limit of 1 allows
    // none at all. The prefix is the statement's line, which is 3 for the scan because the BOOLEAN
    // comes first.
    struct Case {
        const char* what;
        std::string program;
        std::string status;
        uint64_t mostClocks;
        int tapState;
    } cases[] = {
        // 35 minutes of waiting; the TAP was never clocked.
        {"a wait in microseconds",
         "PRINT \"start\";\nWAIT 2147483647 USEC;\nPRINT \"end\";\nEXIT 0;\n", "Ln 2:", 1,
         TAP_RESET},
        {"a wait in clocks", "PRINT \"start\";\nWAIT 2000000000 CYCLES;\nPRINT \"end\";\nEXIT 0;\n",
         "Ln 2:", 10000, TAP_IDLE},
        {"a long scan",
         "BOOLEAN Z[100000];\nPRINT \"start\";\nDRSCAN 100000, Z[0..99999];\nPRINT \"end\";\n"
         "EXIT 0;\n",
         "Ln 3:", 10000, TAP_IDLE},
    };
    ConnectWith(kJamDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Docs().Clear();
        harness->OpenImage(TextBytes(c.program), 0, "cpld.jam");
        // The emulator's clock count and the fake time run on from case to case, so each case
        // measures from its own start.
        const uint64_t clocks = emulator->Jtag().ClockCount();
        const uint64_t start = clock.NowUs();
        // Pressed once the wait or the scan has begun.
        harness->AbortAfterPolls(20);
        const Outcome run = Run([&] { return Ctrl().PlayJam(CVireoCtrl::JAM_DEFAULT_FLOW); });
        // The first PRINT came out and the one after the long statement did not, so the run
        // stopped between them.
        EXPECT_EQ(Printed(run), Texts{"Start"});
        EXPECT_EQ(run.report.status, c.status + LoadString(IDS_CTRL_ABORTED));
        EXPECT_LT(emulator->Jtag().ClockCount() - clocks, c.mostClocks);
        // Less than one second of fake time may pass, against the 35 minutes that the first
        // program asks for.
        EXPECT_LT(clock.NowUs() - start, 1000000u);
        ExpectAborted(run, c.tapState);
    }
}

TEST_F(VireoJtagTest, AbortStopsAnXsvfFileInAWaitOrAShift) {
    // RunTest only sets the time; the waiting is done by the next command that has to wait, here
    // the Sir. The long step is thus the second command in both streams, which is the number the
    // log must show.
    CXsvfBuilder wait, shift;
    // 71 minutes in Run-Test/Idle after an instruction.
    wait.RunTest(0xFFFFFFFF).Sir(14, (uint64_t{1} << 6) | 1).Complete();
    // The longest data register: 56000 clocks.
    shift.SdrSize(56000).Sdr(0).Complete();
    struct Case {
        const char* what;
        const CXsvfBuilder& stream;
        int command;
        // The wait may clock only the short instruction scan and the moves around it, hence 100.
        // The shift must stop well before its 56000 clocks, hence 10000.
        uint64_t mostClocks;
    } cases[] = {{"a wait", wait, 2, 100}, {"a shift", shift, 2, 10000}};
    ConnectWith(kXsvfDevice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Docs().Clear();
        harness->OpenImage(c.stream.Data(), 0, "chain.xvf");
        const uint64_t clocks = emulator->Jtag().ClockCount();
        const uint64_t start = clock.NowUs();
        harness->AbortAfterPolls(20);
        const Outcome run = Run([&] { return Ctrl().OnPlayXsvf(); });
        EXPECT_EQ(run.report.logLines, (Texts{"ERROR:  Aborted by user\n",
                                              Format("ERROR at XSVF command #%d\n", c.command)}));
        EXPECT_EQ(run.report.status, LoadString(IDS_CTRL_ABORTED));
        EXPECT_LT(emulator->Jtag().ClockCount() - clocks, c.mostClocks);
        EXPECT_LT(clock.NowUs() - start, 1000000u);
        // Unlike a JAM run, an aborted XSVF run leaves the TAP in reset.
        ExpectAborted(run, TAP_RESET);
    }
}

// ---- Automatic type selection --------------------------------------------------------------

TEST_F(VireoJtagTest, TheDeviceIsSelectedByItsSignature) {
    CScriptedSignature dialog;
    // The device selected and the chip in the socket differ on purpose, so kEprom can only have
    // come from the signature.
    ConnectWith(kFlash);
    Chip().deviceCode = kEprom;
    const size_t mark = Mark();
    const Outcome run = Run([&] { return Ctrl().AutoTypeSelect(); });
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    EXPECT_EQ(run.report.titleId, IDS_TITLE_AUTO_TYPE);
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), kEprom);
    EXPECT_EQ(run.report.deviceText, Ctrl().GetDeviceTypeDlg().GetDeviceInfo().DisplayName);
    // The programmer must hold the new type as well, not just the controller.
    EXPECT_EQ(emulator->GetDeviceType(), kEprom);
    const Texts lines = Since(mark);
    EXPECT_TRUE(HasLine(lines, "HMK0000"));
    EXPECT_TRUE(HasLine(lines, "HF00000001"));

    // Using the SK570 adapter.
    dialog.sk570 = true;
    const size_t adapterMark = Mark();
    Run([&] { return Ctrl().AutoTypeSelect(); });
    // The last digits are the adapter's number in hexadecimal: 0x023A is 2 * 256 + 58 = 570.
    // Without the adapter the field is 0000.
    EXPECT_TRUE(HasLine(Since(adapterMark), "HMK023A"));
    EXPECT_EQ(Ctrl().GetAutoTypeAdapter(), 570);

    // Cancelled: nothing runs.
    dialog.ok = false;
    const size_t cancelMark = Mark();
    // Called directly and not through Run, since a cancelled selection returns 0 without running
    // anything.
    EXPECT_EQ(Ctrl().AutoTypeSelect(), 0);
    EXPECT_TRUE(Since(cancelMark).empty());
}

TEST_F(VireoJtagTest, AnUnknownSignatureGivesTheProgrammerTheOldDeviceBack) {
    CScriptedSignature dialog;
    ConnectWith(kFlash);
    // A signature that no device of the database answers to, unlike 0 in the next test, which
    // means no signature at all.
    Chip().deviceCode = 0x7777;
    const Outcome run = Run([&] { return Ctrl().AutoTypeSelect(); });
    EXPECT_EQ(run.errors, Texts{LoadString(IDS_TYPE_NOT_ACCEPTED)});
    EXPECT_EQ(Ctrl().GetDeviceTypeDlg().GetDeviceCode(), kFlash);
    // Reading the signature changes what the programmer has loaded, so the controller's own
    // selection being unchanged is not enough.
    EXPECT_EQ(emulator->GetDeviceType(), kFlash) << "the programmer holds the device selected";
    const DeviceInfo& info = Ctrl().GetDeviceTypeDlg().GetDeviceInfo();
    // The data records belong to the device as well: the last X and R records sent must again be
    // those of the flash, or its next operation would run with another device's data.
    EXPECT_EQ(Ctrl().GetLastXRecord(), info.LogicNumber);
    EXPECT_EQ(Ctrl().GetLastRRecord(), info.ExtensionNumber);
}

TEST_F(VireoJtagTest, ASocketWithoutSignatureLeavesNoDeviceSelected) {
    CScriptedSignature dialog;
    ConnectWith(kFlash);
    // With no signature to go by, the old device is not given back, as it is after an unknown one;
    // the user has to select a type again.
    Chip().deviceCode = 0;
    Run([&] { return Ctrl().AutoTypeSelect(); });
    EXPECT_FALSE(Ctrl().GetDeviceTypeDlg().IsTypeSet());
}
