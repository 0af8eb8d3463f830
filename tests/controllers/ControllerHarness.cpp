/*
 * Gives a controller under test its own surroundings and turns each command into an outcome that
 * can be checked after the command's report is gone. The constructor installs process-wide hooks
 * for the report factory, the document shell and the transform selector, and the destructor takes
 * them out again, so only one harness can be in use at a time. Run points file-level variables at
 * a local report; each report the factory makes reads its abort settings from them and copies
 * itself back when it is destroyed. Commands therefore have to run one after another and not
 * nested.
 */
#include "tests/controllers/ControllerHarness.h"

#include "controllers/OperationFrame.h"
#include "devices/Xforms.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// The report of the last command, copied when its command lets it go.
CHeadlessReport* g_kept = nullptr;
// The report factory is a plain function without arguments, so the abort settings reach a new
// report through these variables.
int g_abortAfterPolls = -1;
bool g_abortPressed = false;

class CKeptReport : public CHeadlessReport {
public:
    // The limit is read once, at construction, so Run has to set it before the command creates its
    // report.
    CKeptReport() { abortAfterPolls = g_abortAfterPolls; }
    // The base class is asked first, so its own code runs on each poll even after the button was
    // pressed.
    int IsAborted() override { return CHeadlessReport::IsAborted() || g_abortPressed ? 1 : 0; }
    // Copies only the base part, which outlives this object in Run's local report. If a command
    // destroys several reports, the last one destroyed is what remains. Outside Run the pointer is
    // null and nothing is copied.
    ~CKeptReport() override {
        if (g_kept)
            *g_kept = static_cast<const CHeadlessReport&>(*this);
    }
};

std::unique_ptr<COperationReport> MakeKeptReport() { return std::make_unique<CKeptReport>(); }

// The copy lets WriteDataFile replace a file without touching the built data that other tests
// read. Names are appended directly, so the folder has to end with a separator.
std::string CopyOfBuiltData() {
    const std::string folder = MakeTestFolder("controller-data");
    for (const auto& entry : std::filesystem::directory_iterator(BuiltDataFolder()))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), folder + entry.path().filename().string());
    return folder;
}

} // namespace

CControllerHarness::CControllerHarness()
    : m_dataFolder(CopyOfBuiltData()), m_dataDir(m_dataFolder) {
    ResetSettings();
    // Local times come out the same on any machine; tzset makes the C library take up the changed
    // variable.
    setenv("TZ", "UTC", 1);
    tzset();
    SetOperationReportFactory(&MakeKeptReport);
    SetDocumentShell(&shell);
    // The transform selector looks at the shell's active object window.
    SetXformActiveObjectSource(
        [this]() -> CObjFile* { return shell.active ? &shell.active->GetObjFile() : nullptr; });
}

CControllerHarness::~CControllerHarness() {
    // The source holds this harness and the shell hook points to a member, so both are cleared
    // before the members are destroyed.
    SetXformActiveObjectSource({});
    SetDocumentShell(nullptr);
    SetOperationReportFactory(nullptr);
    g_kept = nullptr;
    g_abortAfterPolls = -1;
}

CControllerHarness::Outcome CControllerHarness::Run(const std::function<int()>& command) {
    Outcome outcome;
    CHeadlessReport kept;
    g_kept = &kept;
    g_abortAfterPolls = m_abortAfterPolls;
    // The limit holds for one command: it is handed over and reset, so the next Run does not abort
    // unless asked again.
    m_abortAfterPolls = -1;
    g_abortPressed = false;
    ui.boxes.clear();
    const COperationFrame* before = frame ? frame() : nullptr;
    const uint64_t stopped = before ? before->StoppedOperations() : 0;
    outcome.ran = command();
    // A command may replace its controller, so the frame is compared with the old pointer before
    // that pointer is used again. The count has to have grown during this command, which keeps
    // earlier stops out.
    if (before && frame() == before && before->StoppedOperations() > stopped && ui.boxes.empty())
        ADD_FAILURE() << "a body was taken as stopped and said nothing: one that came to its end "
                         "returned without FinishBody, NoteBodyEnded or DeclinedByOperator";
    // The kept report is a local of this function, so no report destroyed later may still find its
    // address.
    g_kept = nullptr;
    g_abortAfterPolls = -1;
    g_abortPressed = false;
    outcome.reported = kept.runner != nullptr;
    outcome.report = kept;
    outcome.errors = ui.Errors();
    return outcome;
}

void CControllerHarness::PressAbort() { g_abortPressed = true; }

bool CControllerHarness::Failed(const Outcome& outcome) {
    return !outcome.errors.empty() || outcome.report.overall == 2;
}

// Not the opposite of Failed: a command that ran no report and showed no error box is neither
// passed nor failed.
bool CControllerHarness::Passed(const Outcome& outcome) {
    return outcome.reported && outcome.report.finished && outcome.errors.empty() &&
           outcome.report.overall != 2 && outcome.report.bodyResult == 1;
}

void CControllerHarness::WriteDataFile(const std::string& name,
                                       const std::vector<uint8_t>& bytes) const {
    std::ofstream out(m_dataFolder + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

CObjDoc* CControllerHarness::OpenImage(const std::vector<uint8_t>& bytes, int width,
                                       const std::string& name) {
    const std::string path = MakeTestFolder("images") + name;
    WriteFileText(path, std::string(bytes.begin(), bytes.end()));
    CObjDoc* doc = shell.OpenDocument(path);
    // A document that did not open is returned as null, and the caller has to check for it.
    if (doc)
        doc->GetObjFile().SetDataWidth(width);
    return doc;
}

// A start at or past the end gives an empty list, so a position taken before a command that sent
// nothing is still valid.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, size_t from) {
    return from < lines.size() ? std::vector<std::string>(lines.begin() + long(from), lines.end())
                               : std::vector<std::string>{};
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Searching backwards from position 0 can match only at the start of the line, which makes this a
// plain prefix test.
size_t CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}
