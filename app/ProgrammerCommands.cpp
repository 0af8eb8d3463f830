// The programmer commands: each writes its line to the event log and runs what its row of the
// command table gives the connected family, through that family's controller; the row's rule
// for the family decides when it is enabled.

#include "app/ProgrammerCommands.h"

#include "app/CommandRules.h"
#include "app/DeviceCommands.h"
#include "app/HelpTopics.h"
#include "app/MainFrame.h"
#include "controllers/ScriptController.h"
#include "controllers/ui/ProgSettingsWindow.h"
#include "devices/DeviceTypeOwner.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"
#include "ui/CommandTable.h"

namespace {

constexpr uint32_t kRunScriptTip = 3548;
// Why a command is off: "not available on the " and the programmer.
constexpr uint32_t kNotAvailableOn = 60740;
// Tooltips of the bars hold 79 characters.
constexpr qsizetype kTipLength = 79;

// The connected model's name, or its family's when the model is not known (a programmer that
// did not identify itself is served as a Vireo).
std::string ProgrammerName(int family) {
    if (GetModelFamily(Shell().model) == family)
        return GetModelName(Shell().model);
    return FamilyRow(family).name;
}

// The programmer settings window, then what it left in the event log.
void EditProgrammerSettings(CProgSettingsDlg& settings) {
    RunProgrammerSettingsWindow(settings);
    settings.LogSettings();
}

// The player of the selected device's kind of file; nothing for a device without one.
void Play(IProgrammerController& c) {
    if (c.GetDeviceTypeDlg().IsJam())
        c.PlayJam(IProgrammerController::JAM_INTERACTIVE);
    else if (c.GetDeviceTypeDlg().IsXsvf())
        c.OnPlayXsvf();
}

void Run(CommandOp op, CMainFrame& frame, IProgrammerController& c) {
    switch (op) {
    case CommandOp::NONE:
    case CommandOp::NOTHING: break;
    case CommandOp::TYPE: ChooseDeviceType(frame); break;
    case CommandOp::AUTO_TYPE: c.DeviceTypeOwner().AutoTypeSelect(); break;
    case CommandOp::READ: c.ReadDevice(); break;
    case CommandOp::BLANK: c.BlankCheck(); break;
    case CommandOp::CHECKSUM: c.Checksum(); break;
    case CommandOp::VERIFY: c.VerifyDevice(0); break;
    case CommandOp::COMPARE: c.VerifyDevice(1); break;
    case CommandOp::ERASE: c.EraseDevice(); break;
    case CommandOp::PROGRAM: c.ProgramDevice(); break;
    case CommandOp::SPECIAL: c.OnSpecial(); break;
    case CommandOp::SERIAL_NUMBERING: c.OpenSerialNumbering(); break;
    case CommandOp::MANUAL: c.ManualProgram(); break;
    case CommandOp::APPEND: c.AppendProgram(); break;
    case CommandOp::UPLOAD: c.UploadData(); break;
    case CommandOp::DOWNLOAD: c.DownloadData(); break;
    case CommandOp::RAM_BUFFER: c.RamBufferFunctions(); break;
    case CommandOp::PLAY: Play(c); break;
    case CommandOp::PLAY_XSVF: c.OnPlayXsvf(); break;
    case CommandOp::LAST_REPORT: c.ShowLastReport(); break;
    case CommandOp::FAVOURITES: ShowFavourites(frame); break;
    case CommandOp::SELECT_SCRIPT:
        if (IScriptController* scripts = c.Scripts())
            scripts->SelectScript();
        break;
    case CommandOp::RUN_SCRIPT:
        if (IScriptController* scripts = c.Scripts())
            RunScriptCommand(*scripts);
        break;
    case CommandOp::PROGRAMMER_SETTINGS: EditProgrammerSettings(c.GetProgSettings()); break;
    case CommandOp::DEVICE_NOTE:
        ShowContextHelp(CHelpTopics::kNoteBase + c.GetDeviceTypeDlg().GetDeviceInfo().NoteNumber);
        break;
    }
}

// A child of the main window: its handlers refer to it as long as the window lives.
class CProgrammerCommands : public QObject {
public:
    explicit CProgrammerCommands(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

    void Register() {
        for (const CommandRow& row : CommandTable::Rows())
            if (row.programmer)
                m_frame.SetHandlerWithRule(
                    row.id, [this, &row] { Run(row); }, [this, &row] { return Rule(row); });
    }

private:
    void Run(const CommandRow& row) {
        if (row.logLine)
            EventLog().Write(row.logLine, LOG_LINE);
        if (row.logFile)
            EventLog().LogCurrentFile();
        const FamilyCommand* cell = row.On(Shell().family);
        IProgrammerController* controller = m_frame.Controller();
        if (cell && controller)
            ::Run(cell->op, m_frame, *controller);
    }

    CMainFrame::CommandEnable Rule(const CommandRow& row) const {
        CommandState state;
        state.family = Shell().family;
        state.onLine = Shell().onLine;
        state.usbLink = m_frame.GetComPort().GetPortClass() == PORT_USB;
        if (IProgrammerController* controller = m_frame.Controller())
            state.device = &controller->GetDeviceTypeDlg();
        IScriptController* scripts = ScriptControllerOf(m_frame);
        state.scriptSet = scripts && !scripts->ScriptFileName().empty();
        const std::optional<bool> enabled = CommandRules::Enabled(row, state);
        // A programmer that does less than a buyer expects (the Pelican reads, blank-checks and
        // sums serial EEPROMs and nothing more) says so on every command it never offers.
        const uint32_t neverOffered = FamilyRow(state.family).neverOfferedText;
        if (enabled == false && neverOffered != 0 && row.On(state.family)->rule == CommandRule::OFF)
            return {false, LoadString(neverOffered)};
        if (enabled == false)
            return {false, {}};
        // Allowed by its rule, or left as it is: either way a command the family cannot carry
        // out says why instead of doing nothing. Without a family the rule alone decides.
        if (state.family == FAMILY_NONE)
            return {enabled, {}};
        // Known to the table: the rule refused any other family above.
        const FamilyCommand* cell = row.On(state.family);
        if (cell->op == CommandOp::NONE)
            return {false, LoadString(kNotAvailableOn) + ProgrammerName(state.family)};
        if (cell->op == CommandOp::RUN_SCRIPT && scripts && !scripts->ScriptFileName().empty()) {
            // The status bar names the whole path; the tooltip what fits in it.
            const std::string tip = LoadString(kRunScriptTip) + scripts->ScriptFileName();
            return {enabled, {}, QString::fromStdString(tip).left(kTipLength).toStdString(), tip};
        }
        // The Halcyon's RAM buttons have no rule: the bar keeps them enabled.
        return {enabled.value_or(true), {}};
    }

    CMainFrame& m_frame;
};

} // namespace

IScriptController* ScriptControllerOf(CMainFrame& frame) {
    IProgrammerController* controller = frame.Controller();
    return controller ? controller->Scripts() : nullptr;
}

void RegisterProgrammerCommands(CMainFrame& frame) { (new CProgrammerCommands(frame))->Register(); }
