// The headless operation report: runs the body at once and keeps what it was shown.

#include "controllers/HeadlessReport.h"
#include "link/LinkMessages.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

namespace {

// Plays the operation behind the report: it logs the code it is run with, may light a lamp on the
// report, and returns the result the test chose.
class CRunner : public IOperationRunner {
public:
    int RunOperation(int code) override {
        ran.push_back(code);
        // A negative lamp leaves the report alone, so the pointer must be set only when a lamp is
        // wanted.
        if (lamp >= 0)
            report->SetLampState(lamp, 0);
        return result;
    }
    void OnReportOpened() override { ++opened; }
    void OnReportClosing() override { ++closing; }

    COperationReport* report = nullptr;
    int result = 0;
    int lamp = -1;
    std::vector<int> ran;
    int opened = 0, closing = 0;
};

TEST(HeadlessReport, RunsTheBodyAndClosesOnZero) {
    CRecordingUi ui;
    // Result 0 ends the dialog with 0 and one closing notice; 1 and 2 both give dialog result 1
    // and no notice. Lamp 1 beeps with result 1 but stays quiet with result 0, and lamp 3 with
    // result 2 plays a sound instead.
    const struct {
        int result;
        int lamp;
        int dialogResult;
        int closing;
        size_t beeps;
        size_t sounds;
    } cases[] = {{0, 1, 0, 1, 0, 0}, {1, 1, 1, 0, 1, 0}, {2, 3, 1, 0, 0, 1}};
    for (const auto& c : cases) {
        // The recorder is shared by the cases, so it is emptied to make the counts belong to one
        // case.
        ui.beeps.clear();
        ui.sounds.clear();
        CHeadlessReport report;
        CRunner runner;
        runner.report = &report;
        runner.result = c.result;
        runner.lamp = c.lamp;
        report.SetOperation(&runner, 12);
        EXPECT_EQ(report.DoModal(), c.dialogResult);
        EXPECT_EQ(runner.ran, std::vector<int>{12});
        EXPECT_EQ(runner.opened, 1);
        EXPECT_EQ(runner.closing, c.closing);
        EXPECT_EQ(ui.beeps.size(), c.beeps);
        EXPECT_EQ(ui.sounds.size(), c.sounds);
        if (!ui.sounds.empty()) {
            EXPECT_EQ(ui.sounds[0], "SystemExclamation");
        }
    }
}

TEST(HeadlessReport, RecordsWhatTheBodyShows) {
    CHeadlessReport report;
    // Progress is clamped to 0..100 before it is recorded: 150 becomes 100 and -5 becomes 0.
    report.SetProgress(150);
    report.SetProgress(-5);
    EXPECT_EQ(report.progress, (std::vector<int>{100, 0}));
    report.SetAddressRange(0, 0xFF, 0x100, 0x1FF);
    EXPECT_EQ(report.addressLine, "File:00000000-000000FF   Device:00000100-000001FF");
    // The second argument is the digit count, so 0xABC is padded to 0ABC.
    report.SetChecksum(0xABC, 4, 0);
    EXPECT_EQ(report.checksumText, "C/S = 0ABC");
    report.SetCrc(0x1234, 8);
    EXPECT_EQ(report.crcText, "CRC = 00001234");
    report.SetResultText("x", 16, 1); // no such socket
    report.SetResultText("y", 15, 2);
    EXPECT_EQ(report.sockets[15].text, "y");
    report.AddCounts(1, 2);
    report.AddCounts(3, 4);
    // Counts add up over calls: 1 + 3 good, 2 + 4 bad.
    EXPECT_EQ(report.good, 4);
    EXPECT_EQ(report.bad, 6);
    report.Finish();
    EXPECT_TRUE(report.finished);
    EXPECT_EQ(report.logIds.back(), IDS_STEP_OPERATION_COMPLETE);
    EXPECT_EQ(report.Progress(), 100);
}

TEST(HeadlessReport, AbortAfterSomePolls) {
    CHeadlessReport report;
    // Two polls pass, and the third reports the abort.
    report.abortAfterPolls = 2;
    EXPECT_EQ(report.IsAborted(), 0);
    EXPECT_EQ(report.IsAborted(), 0);
    EXPECT_EQ(report.IsAborted(), 1);
    CHeadlessReport never;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(never.IsAborted(), 0);
}

TEST(HeadlessReport, FactoryMakesHeadlessReportsUntilReplaced) {
    auto report = CreateOperationReport();
    EXPECT_NE(dynamic_cast<CHeadlessReport*>(report.get()), nullptr);
}

} // namespace
