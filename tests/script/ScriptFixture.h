#pragma once
// A script run in a test: the interpreter over a script file written by the test, with a
// host that stands for the family's controller and records what the run asked of it, a job
// report whose prompts are answered from a list, the recording user interface and a fake
// clock. The host's own statements leave a trace: STATUS records its text, MESSAGE sets the
// reply its word names, TYPENAME takes a quoted device name, and FEATURE presses Abort.

#include "platform/Log.h"
#include "platform/ShellState.h"
#include "script/JobReportDlg.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptShell.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CFakeScriptHost : public IScriptHost {
public:
    explicit CFakeScriptHost(int family = FAMILY_VIREO) : m_family(family) {}

    const CScriptKeywordTable& Keywords() const override { return *ScriptKeywordsOf(m_family); }
    std::vector<ScriptStatement> Statements() override;
    void SetScriptRunning(bool running) override { scriptRunning = running; }
    void SetNoStop(bool noStop) override { noStopSets.push_back(noStop); }
    void SaveSettingsForRun() override { ++saves; }
    void RestoreSettingsAfterRun() override { ++restores; }
    void DeselectDevice() override { ++deselects; }
    std::string AdapterText() override { return "-"; }
    bool HasCheckCopies() const override { return m_family != FAMILY_GARNET; }
    bool ShowsJtagVoltage() const override { return m_family == FAMILY_VIREO; }
    bool NextSerialText(std::string& text) override {
        text = serial;
        return !serial.empty();
    }
    bool ErrorLevelAloneTestsNonZero() const override { return m_family == FAMILY_HALCYON; }

    std::vector<std::string> trace;
    std::vector<bool> noStopSets;
    bool scriptRunning = false;
    bool runningDuringStatements = true;
    int saves = 0;
    int restores = 0;
    int deselects = 0;
    std::string serial;
    // The current folder when STATUS ran.
    std::vector<std::string> folders;

private:
    int m_family;
};

// Answers the job report's prompts from a list: the function presses what the operator
// would (OnOK, OnYes...).
class CScriptedJobView : public IJobReportView {
public:
    explicit CScriptedJobView(CJobReportDlg& report) : m_report(report) {}
    void Refresh() override { ++refreshes; }
    void RunPrompt() override {
        ++prompts;
        if (answers.empty()) {
            m_report.OnCancel();
            return;
        }
        answers.front()(m_report);
        answers.pop_front();
    }
    std::deque<std::function<void(CJobReportDlg&)>> answers;
    int prompts = 0;
    int refreshes = 0;

private:
    CJobReportDlg& m_report;
};

class ScriptRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        folder = MakeTestFolder("scripts");
        log.emplace();
        SetEventLog(&*log);
    }
    void TearDown() override { SetEventLog(nullptr); }

    // What the event log holds.
    std::string LogText() const { return ReadFileText(log->GetPath()); }

    struct Run {
        int ranToEnd = 0;
        ScriptRunResult result;
        CScriptState state;
        std::vector<std::string> boxes;
    };

    // Writes the script as JOB.SCR in the test's folder and runs it on the host.
    Run RunScript(const std::string& text, CFakeScriptHost& host) {
        WriteFileText(folder + "JOB.SCR", text);
        return RunFile(folder + "JOB.SCR", host);
    }
    Run RunFile(const std::string& path, CFakeScriptHost& host) {
        Run run;
        ui.boxes.clear();
        report.SetView(&view);
        report.Open();
        CScriptInterpreter interpreter(host, run.state, report, ScriptShell(), path);
        run.ranToEnd = interpreter.RunScriptFile();
        run.result = interpreter.Result();
        for (const CRecordingUi::Box& box : ui.boxes)
            run.boxes.push_back(box.text);
        return run;
    }

    CRecordingUi ui;
    CScopedFakeClock clock;
    CJobReportDlg report;
    CScriptedJobView view{report};
    std::string folder;
    std::optional<CLog> log;
};
