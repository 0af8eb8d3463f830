// The operation reports without windows: the facade's routing by family, the start timer's
// rules, the lamp patterns, Finish, the buttons and what the gang report lays out.

#include "controllers/ControllerMessages.h"
#include "controllers/ReportFacade.h"
#include "link/LinkMessages.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A controller whose body the test writes.
class CFakeRunner : public IOperationRunner {
public:
    // Records the code before running the body, so a run is counted whatever the body does.
    // Without a body it returns 1, which leaves the report open.
    int RunOperation(int code) override {
        codes.push_back(code);
        return body ? body() : 1;
    }
    void OnReportOpened() override { ++opened; }
    void OnReportClosing() override { ++closing; }
    void OnRepeatRequested() override { ++repeats; }
    bool IsScriptRunning() const override { return scriptRunning; }
    bool UsesJtagAdapter() const override { return jtag; }

    // Called from inside the model's Start, so it can act on the report in mid-run, as a real
    // operation does. What it captures by reference must outlive that call.
    std::function<int()> body;
    std::vector<int> codes;
    int opened = 0, closing = 0, repeats = 0;
    bool scriptRunning = false;
    bool jtag = false;
};

// Windows that open the report, run its start timer and, when it stays open, press the
// button the test names.
class CInstantWindows : public IReportWindows {
public:
    int RunSite(COperationReportModel& model) override { return Run(model); }
    int RunGang(CGangReportModel& model) override { return Run(model); }

    // Called only if the start timer has not already closed the report. The default presses OK; a
    // test replaces it to press something else.
    std::function<void(CReportModel&)> user = [](CReportModel& m) { m.Ok(); };
    int siteRuns = 0, gangRuns = 0;

private:
    // Stands in for a modal loop: it counts which dialog was asked for, opens the model, runs the
    // operation through Start, and then lets the user act. A return of -1 means that the report
    // was still open after the user's turn.
    int Run(CReportModel& model) {
        (dynamic_cast<CGangReportModel*>(&model) ? gangRuns : siteRuns)++;
        model.Open();
        model.Start();
        if (!model.GetCloseResult())
            user(model);
        return model.GetCloseResult().value_or(-1);
    }
};

// GoogleTest builds a new fixture object for each test, so the runner's counts and the recorded
// beeps start empty. Within one test they add up, which is why the loops below reset them or use a
// local runner.
class ReportModelTest : public ::testing::Test {
protected:
    CRecordingUi m_ui;
    CFakeRunner m_runner;
    CInstantWindows m_windows;
};

TEST_F(ReportModelTest, FamilyChoosesTheDialog) {
    const struct {
        int family;
        bool gang;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        CReportFacade report(m_windows);
        report.SetFamily(c.family);
        report.SetOperation(&m_runner, 4);
        // The windows object is shared by all rows, so the counts of the row before must go.
        m_windows.siteRuns = m_windows.gangRuns = 0;
        report.DoModal();
        EXPECT_EQ(m_windows.gangRuns, c.gang ? 1 : 0);
        EXPECT_EQ(m_windows.siteRuns, c.gang ? 0 : 1);
    }
}

TEST_F(ReportModelTest, CallsTheChosenDialogHasNoUseForChangeNothing) {
    CReportFacade site(m_windows);
    site.SetFamily(FAMILY_VIREO);
    site.SetLampState(3, 5);
    site.SetMasterSplit(7);
    site.ShowMasterChecksums(1);
    // The state was meant for lamp 5, and the single-site report leaves its one lamp dark. The
    // same facade call with lamp 0 does reach it, as the beep test shows.
    EXPECT_EQ(site.Site().GetLampState(), 0);
    // 1 is the split a gang model starts with, so the 7 never arrived.
    EXPECT_EQ(site.Gang().GetMasterSplit(), 1);
    EXPECT_FALSE(site.Gang().IsSplitLineShown(0));

    CReportFacade gang(m_windows);
    gang.SetFamily(FAMILY_HALCYON);
    gang.SetModel(MODEL_HALCYON40);
    gang.SetLampState(3, 5);
    gang.SetCrc(0x1234, 4);
    gang.SetSubStatus("file.hex");
    gang.SetAddressRange(0, 1, 2, 3);
    gang.AddLog("line");
    // The state comes first and the lamp second in SetLampState, so lamp 5 now holds state 3.
    EXPECT_EQ(gang.Gang().GetLampState(5), 3);
    EXPECT_FALSE(gang.Site().IsCrcShown());
    EXPECT_FALSE(gang.Site().IsSubStatusShown());
    EXPECT_FALSE(gang.Site().IsAddressShown());
    EXPECT_TRUE(gang.Site().GetLog().empty());
    // The model reaches both, so either dialog knows it whichever is chosen.
    EXPECT_EQ(gang.Site().GetModel(), MODEL_HALCYON40);
}

TEST_F(ReportModelTest, BodyResultClosesOrKeepsTheReportWithItsBeep) {
    // The body's result decides whether the report closes, and the lamp it leaves decides the
    // beep. Both staying rows return 1 and differ only in the lamp: 1 gives the plain beep, 3 the
    // exclamation. A result of 0 closes without a beep, even with lamp 1 set.
    const struct {
        const char* name;
        int result;
        int lamp;
        std::optional<int> closedBy; // the start timer's own close
        int closing;
        std::vector<BeepKind> beeps;
    } cases[] = {
        {"zero closes at once, after the controller's closing step", 0, 1, 0, 1, {}},
        {"a pass stays open with the plain beep", 1, 1, std::nullopt, 0, {BeepKind::Plain}},
        {"a failure stays open with the exclamation",
         1,
         3,
         std::nullopt,
         0,
         {BeepKind::Exclamation}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int family : {FAMILY_VIREO, FAMILY_HALCYON}) {
            m_ui.beeps.clear();
            // A runner of its own for each pass keeps codes, opened and closing exact, with no
            // sums carried over from the other family.
            CFakeRunner runner;
            CReportFacade report(m_windows);
            report.SetFamily(family);
            report.SetOperation(&runner, 9);
            // The lamp is set from inside the body so that it is in place when the body returns
            // and Start goes on to choose the beep.
            runner.body = [&] {
                report.SetLampState(c.lamp, 0);
                return c.result;
            };
            // Gang() and Site() return different types, so both need the cast to the common base
            // before the conditional operator can yield one reference.
            CReportModel& model = family == FAMILY_HALCYON
                                      ? static_cast<CReportModel&>(report.Gang())
                                      : static_cast<CReportModel&>(report.Site());
            // Open and Start are called directly instead of through DoModal, where the simulated
            // user would press OK. Any close result seen here is therefore the start timer's own.
            model.Open();
            model.Start();
            EXPECT_EQ(model.GetCloseResult(), c.closedBy);
            EXPECT_EQ(runner.codes, std::vector<int>{9});
            EXPECT_EQ(runner.opened, 1);
            EXPECT_EQ(runner.closing, c.closing);
            EXPECT_EQ(m_ui.beeps, c.beeps);
        }
    }
}

// Abort is offered while the body runs. Esc is the gang report's Abort; in a single-site
// report it does nothing until Finish, so that a key hit by mistake breaks nothing off.
TEST_F(ReportModelTest, AbortIsOfferedWhileTheBodyRunsAndEscIsItOnlyInTheGangReport) {
    for (int family : {FAMILY_VIREO, FAMILY_GARNET, FAMILY_PELICAN, FAMILY_HALCYON}) {
        SCOPED_TRACE(family);
        CReportFacade report(m_windows);
        report.SetFamily(family);
        report.SetOperation(&m_runner, 6);
        CReportModel& model = family == FAMILY_HALCYON ? static_cast<CReportModel&>(report.Gang())
                                                       : static_cast<CReportModel&>(report.Site());
        const bool escAborts = family == FAMILY_HALCYON;
        bool offered = false, abortedByEsc = false;
        // Esc is tried before the Abort button, because once Abort has set the request nobody
        // could tell whether Esc had set it too. The result is noted here and checked after Start
        // returns.
        m_runner.body = [&] {
            offered = model.IsAbortEnabled();
            EXPECT_EQ(report.IsAborted(), 0);
            model.Cancel(); // Esc while a transfer pumps
            abortedByEsc = report.IsAborted() != 0;
            model.Abort(); // the Abort button
            // 7 is an arbitrary nonzero result: an aborted run keeps its report open just as a
            // pass does, as the missing close result below confirms.
            return report.IsAborted() ? 7 : 1;
        };
        model.Open();
        // Opening alone does not offer Abort, and after Start it is withdrawn again; it is
        // available only during the body.
        EXPECT_FALSE(model.IsAbortEnabled());
        model.Start();
        EXPECT_TRUE(offered);
        EXPECT_EQ(abortedByEsc, escAborts);
        EXPECT_EQ(report.IsAborted(), 1);
        EXPECT_FALSE(model.IsAbortEnabled());
        EXPECT_FALSE(model.GetCloseResult());
        // The next run starts without the old request.
        model.Open();
        EXPECT_EQ(report.IsAborted(), 0);
    }
}

// Esc (and the program's end on a signal, which cancels every window) closes a report once
// its body has finished, the gang report too: a finished report that ignored it would keep
// the program from ending.
TEST_F(ReportModelTest, EscClosesTheReportOnlyAfterFinish) {
    for (int family : {FAMILY_VIREO, FAMILY_HALCYON}) {
        SCOPED_TRACE(family);
        // The runner is shared by both families, so its closing count is reset to let the final
        // check expect exactly 1.
        m_runner.closing = 0;
        CReportFacade report(m_windows);
        report.SetFamily(family);
        report.SetOperation(&m_runner, 2);
        CReportModel& model = family == FAMILY_HALCYON ? static_cast<CReportModel&>(report.Gang())
                                                       : static_cast<CReportModel&>(report.Site());
        m_runner.body = [] { return 1; };
        model.Open();
        model.Start();
        // The body has returned by now, but Finish has not been called. Finish, and not the body's
        // return, is what enables OK and lets Esc close the report.
        model.Cancel();
        EXPECT_FALSE(model.GetCloseResult());
        EXPECT_FALSE(model.IsOkEnabled());
        model.Finish();
        EXPECT_TRUE(model.IsOkEnabled());
        if (family == FAMILY_VIREO) {
            EXPECT_TRUE(report.Site().IsShowReportEnabled());
        }
        model.Cancel();
        // After Finish, Esc gives the same result as OK and also runs the controller's closing
        // step.
        EXPECT_EQ(model.GetCloseResult(), 1);
        EXPECT_EQ(m_runner.closing, 1); // OK's closing step
    }
}

TEST_F(ReportModelTest, RepeatKeepsCountersAndLogAndAsksForTheNextRun) {
    CLog log;
    // The event log is handed over as a pointer to a local object, so it has to be taken back with
    // nullptr before the test returns, or later code would write through a dangling pointer.
    SetEventLog(&log);
    CReportFacade report(m_windows);
    report.SetFamily(FAMILY_VIREO);
    report.SetOperation(&m_runner, 9);
    report.EnableRepeat();
    int run = 0;
    // The first run adds one good and the second one bad, so counters cleared on reopening would
    // lose the good one. AddCounts takes good before bad.
    m_runner.body = [&] {
        ++run;
        report.AddLog(run == 1 ? "first run" : "second run");
        report.AddCounts(run == 1 ? 1 : 0, run == 1 ? 0 : 1);
        report.Finish();
        return 1;
    };
    m_windows.user = [](CReportModel& m) {
        EXPECT_TRUE(m.IsRepeatButtonEnabled());
        m.Repeat();
    };
    // Repeat ends the modal call with 1 and tells the runner; it does not start the operation
    // again by itself. The caller opens the same report a second time, hence two DoModal calls.
    EXPECT_EQ(report.DoModal(), 1);
    EXPECT_EQ(report.DoModal(), 1);
    EXPECT_EQ(m_runner.repeats, 2);
    EXPECT_EQ(m_runner.opened, 2);
    EXPECT_EQ(report.Site().GoodText(), "Good: 1");
    EXPECT_EQ(report.Site().BadText(), "Bad: 1");
    const std::string done = LoadString(IDS_STEP_COMPLETE);
    // Finish adds the completion line itself, so both runs leave two lines, and the second run's
    // follow the first's.
    EXPECT_EQ(report.Site().GetLog(),
              "first run\r\n" + done + "\r\nsecond run\r\n" + done + "\r\n");
    EXPECT_NE(ReadFileText(log.GetPath()).find("> Repeat Button"), std::string::npos);
    SetEventLog(nullptr);
}

TEST(OperationReportLog, ABodyWritingForEverKeepsTheFirstAndLatestLinesInAMebibyte) {
    // A JAM program printing in a loop until the operator aborts it.
    COperationReportModel report;
    const auto line = [](int n) {
        return "Programming row " + std::to_string(n) + " of the device";
    };
    // A line with a five-digit number takes 37 bytes with its line end, so 60000 of them come to
    // about 2.2 million bytes, roughly twice the limit of 1048576. Fewer lines could fit and would
    // leave nothing out.
    constexpr int kLines = 60000;
    for (int n = 0; n < kLines; ++n)
        report.AddLog(line(n));
    const std::string log = report.GetLog();
    EXPECT_LE(log.size(), size_t{1} << 20);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(log.rfind(line(0) + "\r\n", 0), 0u);
    const std::string last = line(kLines - 1) + "\r\n";
    ASSERT_GE(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
    // Where lines gave way, the log says how many; the lines around it follow on.
    const std::string marker = LoadString(IDS_CTRL_LOG_LINES_LEFT_OUT);
    const size_t at = log.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Takes the last row number before the marker, the count right after it and the first row
    // number behind it. If the head ended at row 99 and 500 lines were left out, the tail would
    // have to begin at row 600, which is 99 + 500 + 1. The 4 skips "row " itself.
    const size_t headEnd = log.rfind("row ", at);
    const int lastOfHead = std::stoi(log.substr(headEnd + 4));
    const int leftOut = std::stoi(log.substr(at + marker.size()));
    const size_t tailStart = log.find("row ", at);
    EXPECT_EQ(std::stoi(log.substr(tailStart + 4)), lastOfHead + leftOut + 1);
    EXPECT_GT(leftOut, 0);
}

// The single-site model withholds Repeat even though EnableRepeat was called, because the runner
// reports a script. The gang model offers it after Finish without that call and with the same
// runner.
TEST_F(ReportModelTest, RepeatIsWithheldWhileAScriptRunsButNotOnTheGangReport) {
    m_runner.scriptRunning = true;
    m_runner.body = [] { return 1; };
    COperationReportModel site;
    site.SetFamily(FAMILY_VIREO);
    site.SetOperation(&m_runner, 9);
    site.EnableRepeat();
    site.Open();
    site.Start();
    site.Finish();
    EXPECT_FALSE(site.IsRepeatButtonEnabled());
    CGangReportModel gang;
    gang.SetFamily(FAMILY_HALCYON);
    gang.SetOperation(&m_runner, 9);
    gang.Open();
    gang.Start();
    gang.Finish();
    EXPECT_TRUE(gang.IsRepeatButtonEnabled());
}

TEST_F(ReportModelTest, LampsBlinkByTheirDialogsPatterns) {
    // Lit per phase over one round of eight ticks, from the phase after the current one.
    const struct {
        // Character i stands for phase i. The two dialogs differ only in states 2 and 6: state 2
        // flashes in phase 7 on the single-site report but in phase 0 on the gang report, and
        // state 6 lights phases 5 and 7 against 0 and 2.
        int state;
        const char* site;
        const char* gang;
    } cases[] = {
        {0, "00000000", "00000000"}, {1, "11111111", "11111111"}, {2, "00000001", "10000000"},
        {3, "11110000", "11110000"}, {4, "11111110", "11111110"}, {5, "10101010", "10101010"},
        {6, "00000101", "10100000"}, {7, "11111010", "11111010"},
    };
    COperationReportModel site;
    CGangReportModel gang;
    gang.SetModel(MODEL_HALCYON40);
    // Each kind of report has its own phase: bring both to phase 7, so a round reads 0 to 7.
    while (site.GetPhase() != 7)
        site.Tick();
    while (gang.GetPhase() != 7)
        gang.Tick();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        site.SetLampState(c.state, 0);
        gang.SetLampState(c.state, 15);
        std::string siteSeen, gangSeen;
        for (int i = 0; i < 8; ++i) {
            site.Tick();
            gang.Tick();
            siteSeen += site.IsResultLampLit() ? '1' : '0';
            gangSeen += gang.IsLampLit(15) ? '1' : '0';
        }
        // Eight ticks bring both phases back to 7, so the next state starts its round from the
        // same place without realigning.
        EXPECT_EQ(siteSeen, c.site);
        EXPECT_EQ(gangSeen, c.gang);
    }
}

TEST_F(ReportModelTest, DisplayTextsAndTheirLimits) {
    COperationReportModel site;
    site.SetProgress(150);
    EXPECT_EQ(site.GetProgress(), 100);
    site.SetProgress(-5);
    EXPECT_EQ(site.GetProgress(), 0);
    // The second argument is the number of hex digits shown, and fewer digits keep the low end:
    // four of 12345678 are 5678. The third picks a master on the gang report; here it leaves the
    // text unchanged.
    site.SetChecksum(0x12345678, 4, 3);
    EXPECT_EQ(site.GetChecksumText(), "C/S = 5678");
    site.SetChecksum(0x12345678, 8, 0);
    EXPECT_EQ(site.GetChecksumText(), "C/S = 12345678");
    site.SetCrc(0xABCDEF01, 4);
    EXPECT_EQ(site.GetCrcText(), "CRC = EF01");
    site.SetAddressRange(0x10, 0x1F, 0x100, 0x10F);
    EXPECT_EQ(site.GetAddressText(), "File:00000010-0000001F   Device:00000100-0000010F");
    site.SetLampState(9, 0); // outside the table: dark, never an index past it
    site.Tick();
    EXPECT_FALSE(site.IsResultLampLit());

    CGangReportModel gang;
    gang.SetChecksum(0x12345678, 4, 2);
    EXPECT_EQ(gang.GetMasterText(2), "Master C/S:\n5678");
    gang.SetChecksum(0x12345678, 8, 2);
    EXPECT_EQ(gang.GetMasterText(2), "Master C/S:\n12345678");
    gang.AddLogId(IDS_STEP_SIMULATED); // "Simulated Operation..." is cut at 30 characters
    EXPECT_EQ(gang.GetStepText(), LoadString(IDS_STEP_SIMULATED).substr(0, 30));
}

TEST_F(ReportModelTest, ConnectionPictureByFamilyAndAdapter) {
    // The adapter changes the picture only for Vireo. The Garnet row sets it as well, to prove
    // that the family is looked at first.
    const struct {
        int family;
        bool jtag;
        int picture;
    } cases[] = {{FAMILY_VIREO, false, COperationReportModel::CONNECT_SOCKET},
                 {FAMILY_VIREO, true, COperationReportModel::CONNECT_JTAG_ADAPTER},
                 {FAMILY_GARNET, true, COperationReportModel::CONNECT_OTHER_FAMILY},
                 {FAMILY_PELICAN, false, COperationReportModel::CONNECT_OTHER_FAMILY}};
    for (const auto& c : cases) {
        COperationReportModel site;
        // The adapter flag has to be set before Open, since the picture is read straight after it
        // with no operation started.
        m_runner.jtag = c.jtag;
        site.SetFamily(c.family);
        site.SetOperation(&m_runner, 1);
        site.Open();
        EXPECT_EQ(site.GetConnection(), c.picture) << c.family << " " << c.jtag;
    }
}

TEST_F(ReportModelTest, GangMastersAndSplitLinesBySetting) {
    const struct {
        int split;
        uint8_t masters;
        uint16_t lines;
        bool bigChecksum;
    } cases[] = {{0, 0x00, 0x000, true},  {1, 0x00, 0x000, true},  {2, 0x11, 0x111, false},
                 {3, 0x11, 0x111, false}, {5, 0x55, 0x155, false}, {9, 0xFF, 0x1FF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.split);
        CGangReportModel gang;
        gang.SetModel(MODEL_HALCYON20);
        gang.SetMasterSplit(c.split);
        gang.Open();
        gang.SetChecksum(0xCAFE, 4, 0);
        gang.ShowMasterChecksums(true);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(gang.IsMasterShown(i), ((c.masters >> i) & 1) != 0) << i;
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(gang.IsSplitLineShown(k), ((c.lines >> k) & 1) != 0) << k;
        // The single large checksum and the masters exclude each other: it shows only for settings
        // 0 and 1, where there is no split.
        EXPECT_EQ(gang.IsChecksumShown(), c.bigChecksum);
    }
}

TEST_F(ReportModelTest, FailedGangRunLeavesTheSplitLinesHidden) {
    for (int overall : {1, 2}) {
        CGangReportModel gang;
        gang.SetModel(MODEL_HALCYON40);
        gang.SetMasterSplit(2);
        gang.Open();
        gang.SetOverallResult(overall);
        gang.Finish();
        EXPECT_EQ(gang.IsSplitLineShown(0), overall != 2) << overall;
        EXPECT_FALSE(gang.IsMasterShown(0));
    }
}

TEST(GangReportLayout, SocketsOfEachModelSitApartInsideTheArea) {
    // Counts through the model numbers, so the constants between the first and the last must be
    // consecutive.
    for (int model = MODEL_HALCYON10; model <= MODEL_HALCYON90; ++model) {
        SCOPED_TRACE(GetModelName(model));
        const auto places = GangReportLayout::SocketPlaces(model);
        const int count = GetSocketCount(model);
        for (int i = 0; i < 16; ++i) {
            const DialogRect& box = places[i].box;
            // The layout has sixteen places whatever the model. Those beyond its socket count must
            // have zero width, and the size and overlap checks are skipped for them.
            if (i >= count) {
                EXPECT_EQ(box.width, 0);
                continue;
            }
            EXPECT_GT(box.width, 0);
            EXPECT_LE(box.x + box.width, GangReportLayout::kSocketAreaWidth);
            EXPECT_LE(box.y + box.height, GangReportLayout::kSocketAreaHeight);
            EXPECT_GE(places[i].label.y, 0);
            // Comparing only with earlier sockets covers each pair once.
            for (int j = 0; j < i; ++j) {
                const DialogRect& other = places[j].box;
                // Two boxes are apart when one lies wholly to the right, left, below or above the
                // other. Touching edges are allowed: a box at x 10 beside one at 0 with width 10
                // passes, since 10 >= 10.
                const bool apart = box.x >= other.x + other.width || other.x >= box.x + box.width ||
                                   box.y >= other.y + other.height || other.y >= box.y + box.height;
                EXPECT_TRUE(apart) << i << " overlaps " << j;
            }
        }
    }
}

} // namespace
