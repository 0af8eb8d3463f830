// Production scripts run in the job report, as Qel runs them: the line reader with its
// %NAME substitution, the keyword lookup and every statement of the family's table. The first
// byte chooses the family and, for the Vireo, whether its controller is on line with the
// emulated Vireo or in Demo mode; the rest is the script file.
//
// The language lets a script run for ever (a GOTO back, a WAIT of years): once a budget of
// lines is spent the operator presses Abort, which ends a wait at once, and the clock runs on
// should anything else still wait. The budget is small: a loop shows what it covers in a few
// rounds, and every input stays cheap. No program is started (RUN ends as one that exits with
// its word count as its status, so both sides of IF ERRORLEVEL are taken), and DELETE and
// RENAME touch only names without a folder, in the script's own scratch folder. Nothing waits
// on a real clock.

#include "emulator/EmulatorTransport.h"
#include "emulator/ProgrammerEmulator.h"
#include "link/ComPort.h"
#include "platform/ShellState.h"
#include "script/ControllerScriptHost.h"
#include "script/JobReportDlg.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptKeywords.h"
#include "script/ScriptProcess.h"
#include "script/ScriptShell.h"
#include "tests/controllers/VireoHarness.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestEnvironment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines a script may run (the interpreter pumps ten times a line) before Abort is pressed.
constexpr int kMostPumps = 10 * 300;
// How far the clock jumps at each pump once Abort is pressed: the longest WAIT ends in a few.
constexpr uint64_t kJumpMs = uint64_t{1} << 36;

// A name a statement may touch: no folder in it, so it lies in the script's folder.
bool StaysInFolder(std::string_view text) {
    return text.find_first_of("/\\:") == std::string_view::npos &&
           text.find("..") == std::string_view::npos;
}

// RUN without a program started: the status is the command line's word count.
int RunWithoutStarting(CScriptInterpreter& run, std::string_view text, int mode) {
    if (text.empty())
        return run.ScriptRun(text, mode);
    run.State().ErrorLevel = static_cast<int>(SplitCommandLine(text.substr(1)).size() & 3);
    return 0;
}

// The statements of every family that reach outside the program, made safe to fuzz.
std::vector<ScriptStatement> ConfinedStatements() {
    return {
        {"RUN", [](CScriptInterpreter& run,
                   std::string_view text) { return RunWithoutStarting(run, text, 0); }},
        {"RUNSTDIO", [](CScriptInterpreter& run,
                        std::string_view text) { return RunWithoutStarting(run, text, 1); }},
        {"DELETE",
         [](CScriptInterpreter& run, std::string_view text) {
             return StaysInFolder(text) ? run.ScriptDelete(text) : 0;
         }},
        {"RENAME",
         [](CScriptInterpreter& run, std::string_view text) {
             return StaysInFolder(text) ? run.ScriptRename(text) : 0;
         }},
    };
}

class CConfinedVireoHost : public CControllerScriptHost {
public:
    using CControllerScriptHost::CControllerScriptHost;
    std::vector<ScriptStatement> Statements() override {
        std::vector<ScriptStatement> statements = CControllerScriptHost::Statements();
        for (ScriptStatement& confined : ConfinedStatements())
            statements.push_back(std::move(confined));
        return statements;
    }
};

// A family whose controller this version does not drive from scripts: its keyword table
// alone, over a controller that keeps nothing.
class CTableHost : public IScriptHost {
public:
    explicit CTableHost(int family) : m_family(family) {}
    const CScriptKeywordTable& Keywords() const override { return *ScriptKeywordsOf(m_family); }
    std::vector<ScriptStatement> Statements() override { return ConfinedStatements(); }
    void SetScriptRunning(bool) override {}
    void SetNoStop(bool) override {}
    void SaveSettingsForRun() override {}
    void RestoreSettingsAfterRun() override {}
    void DeselectDevice() override {}
    std::string AdapterText() override { return "-"; }
    bool HasCheckCopies() const override { return m_family != FAMILY_GARNET; }
    bool ShowsJtagVoltage() const override { return false; }
    bool NextSerialText(std::string& text) override {
        text = "000123";
        return true;
    }
    bool ErrorLevelAloneTestsNonZero() const override { return m_family == FAMILY_HALCYON; }

private:
    int m_family;
};

// The Vireo on line with the emulated one, made once: its data files are copied and its
// settings loaded when it connects.
struct VireoBench {
    VireoBench() {
        Shell() = CShellState{};
        Shell().connectionMode = CONNECTION_ONLINE;
        Shell().family = FAMILY_VIREO;
        Shell().model = MODEL_VIREO;
        Shell().onLine = true;
        port.AttachTransport(std::make_unique<CEmulatorTransport>(emulator, PORT_USB));
        SetMainComPort(&port);
        harness = std::make_unique<CVireoHarness>();
        harness->ctrl->Connect();
    }

    CScopedFakeClock clock;
    CProgrammerEmulator emulator{MODEL_VIREO};
    CComPort port;
    std::unique_ptr<CVireoHarness> harness;
};

VireoBench& Bench() {
    static VireoBench bench;
    return bench;
}

constexpr int kFamilies[] = {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET, FAMILY_VIREO};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    Bench();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = FuzzFolder("script");
    CFuzzInput input(data, size);
    const uint8_t setup = input.Byte();
    const std::string path = folder + "JOB.SCR";
    FuzzWriteFile(path, input.Rest());

    VireoBench& bench = Bench();
    const int family = kFamilies[setup & 3];
    Shell().connectionMode = (setup & 4) ? CONNECTION_DEMO : CONNECTION_ONLINE;
    CScopedFakeClock clock;
    CRecordingUi& ui = bench.harness->ui;
    CJobReportDlg report;
    int pumps = 0;
    ui.onPump = [&] {
        if (++pumps == kMostPumps)
            report.OnCancel();
        if (pumps >= kMostPumps)
            clock.Advance(kJumpMs);
        return false;
    };
    ui.boxes.clear();
    report.Open();

    CScriptState state;
    CConfinedVireoHost vireo(*bench.harness->ctrl);
    CTableHost table(family);
    IScriptHost& host = family == FAMILY_VIREO ? static_cast<IScriptHost&>(vireo) : table;
    CScriptInterpreter interpreter(host, state, report, ScriptShell(), path);
    interpreter.RunScriptFile();

    ui.onPump = nullptr;
    Shell().connectionMode = CONNECTION_ONLINE;
    return 0;
}
