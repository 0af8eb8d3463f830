// The programmer commands: each writes its line to the event log and calls the operation of
// the same name on the controller of the connected family; its rule decides when it is
// enabled. A command whose family or operation this build does not have yet stays disabled
// and says so in its prompt.

#include "app/ProgrammerCommands.h"

#include "app/CommandRules.h"
#include "app/DeviceCommands.h"
#include "app/MainFrame.h"
#include "controllers/GarnetCtrl.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/PelicanCtrl.h"
#include "controllers/ScriptController.h"
#include "controllers/VireoCtrl.h"
#include "controllers/ui/ProgSettingsWindow.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <functional>
#include <map>

namespace {

struct CommandLog {
    int id;
    const char* line; // the event-log line; null for none
    bool withFile;    // followed by the active object file and its settings
};

constexpr CommandLog kCommands[] = {
    {35000, "> Type Button", false},
    {32792, "> Type Button", false},
    {32793, nullptr, false},
    {35001, "> Read Button", false},
    {32782, "> Read Button", false},
    {35021, "> ReadBuf Button", false},
    {35002, "> Blank Button", false},
    {32783, "> Blank Button", false},
    {35003, "> Cksum Button", false},
    {32784, "> Cksum Button", false},
    {35004, "> Verify Button", true},
    {32785, "> Verify Button", true},
    {32860, nullptr, false},
    {35005, "> Erase Button", false},
    {32786, "> Erase Button", false},
    {35006, "> Prog Button", true},
    {32787, "> Prog Button", true},
    {35007, "> Special Button", false},
    {32788, "> Special Button", false},
    {35008, "> Serno Button", false},
    {32797, "> Serno Button", false},
    {35009, "> Manual Button", false},
    {32789, "> Manual Button", false},
    {35010, "> Append Button", true},
    {32790, "> Append Button", true},
    {35030, "> Upload Button", false},
    {32815, "> Upload Button", false},
    {35029, "> Downld Button", true},
    {32816, "> Downld Button", true},
    {32814, nullptr, false},
    {35011, "> Play Button", false},
    {32864, "> Play Button", false},
    {32859, nullptr, false},
    {32779, nullptr, false},
    {32811, nullptr, false},
    {32780, nullptr, false},
    {32775, "> Programmer Settings Button", false},
    {32794, nullptr, false},
    {32884, nullptr, false},
};

using Operation = std::function<void()>;

constexpr int kRunScript = 32780;
constexpr uint32_t kRunScriptTip = 3548;

// The programmer settings window, then what it left in the event log.
void EditProgrammerSettings(CProgSettingsDlg& settings) {
    RunProgrammerSettingsWindow(settings);
    settings.LogSettings();
}

// What the Vireo controller does for each command; commands it has no operation for yet are
// left out and stay disabled.
std::map<int, Operation> VireoOperations(CMainFrame& frame) {
    CVireoCtrl& v = frame.Vireo();
    std::map<int, Operation> ops;
    const Operation type = [&frame] { ChooseDeviceType(frame); };
    ops[35000] = ops[32792] = type;
    ops[35001] = ops[32782] = [&v] { v.ReadDevice(); };
    ops[35002] = ops[32783] = [&v] { v.BlankCheck(); };
    ops[35003] = ops[32784] = [&v] { v.Checksum(); };
    ops[35004] = ops[32785] = [&v] { v.VerifyDevice(0); };
    ops[32860] = [&v] { v.VerifyDevice(1); };
    ops[35005] = ops[32786] = [&v] { v.EraseDevice(); };
    ops[35006] = ops[32787] = [&v] { v.ProgramDevice(); };
    ops[35009] = ops[32789] = [&v] { v.ManualProgram(); };
    ops[35010] = ops[32790] = [&v] { v.AppendProgram(); };
    ops[35008] = ops[32797] = [&v] { v.OpenSerialNumbering(); };
    ops[32775] = [&v] { EditProgrammerSettings(v.GetProgSettings()); };
    ops[35007] = ops[32788] = [&v] { v.OnSpecial(); };
    ops[32793] = [&v] { v.AutoTypeSelect(); };
    // The Play button and Play JAM File play what the selected device needs.
    ops[35011] = ops[32864] = [&v] {
        if (v.GetDeviceTypeDlg().IsJam())
            v.PlayJam(CVireoCtrl::JAM_INTERACTIVE);
        else if (v.GetDeviceTypeDlg().IsXsvf())
            v.OnPlayXsvf();
    };
    ops[32859] = [&v] { v.OnPlayXsvf(); };
    ops[32779] = [&v] { v.ShowLastReport(); };
    ops[32884] = [&frame] { ShowFavourites(frame); };
    ops[32811] = [&v] { v.SelectScript(); };
    ops[32780] = [&v] { RunScriptCommand(v); };
    ops[32794] = [&v] { ShowContextHelp(256 + v.GetDeviceTypeDlg().GetDeviceInfo().NoteNumber); };
    return ops;
}

// What the Halcyon controller does for each command. The commands its rules enable but it
// has no operation for (the Read button and menu item, Manual, Append) write their log line
// and do nothing else, as on the programmer's own software.
std::map<int, Operation> HalcyonOperations(CMainFrame& frame) {
    CHalcyonCtrl& h = frame.Halcyon();
    std::map<int, Operation> ops;
    const Operation nothing = [] {};
    ops[35000] = ops[32792] = [&frame] { ChooseDeviceType(frame); };
    ops[32793] = [&h] { h.AutoTypeSelect(); };
    ops[35001] = ops[32782] = ops[35009] = ops[35010] = ops[32790] = nothing;
    ops[35021] = [&h] { h.ReadDevice(); };
    ops[35002] = ops[32783] = [&h] { h.BlankCheck(); };
    ops[35003] = ops[32784] = [&h] { h.Checksum(); };
    ops[35004] = ops[32785] = [&h] { h.VerifyDevice(); };
    ops[35005] = ops[32786] = [&h] { h.EraseDevice(); };
    ops[35006] = ops[32787] = [&h] { h.ProgramDevice(); };
    ops[35007] = ops[32788] = [&h] { h.OnSpecial(); };
    ops[35030] = ops[32815] = [&h] { h.UploadData(); };
    ops[35029] = ops[32816] = [&h] { h.DownloadData(); };
    ops[32814] = [&h] { h.RamBufferFunctions(); };
    ops[35008] = ops[32797] = [&h] { h.OpenSerialNumbering(); };
    ops[32775] = [&h] { EditProgrammerSettings(h.GetProgSettings()); };
    ops[32779] = [&h] { h.ShowLastReport(); };
    ops[32884] = [&frame] { ShowFavourites(frame); };
    ops[32811] = [&h] { h.SelectScript(); };
    ops[32780] = [&h] { RunScriptCommand(h); };
    ops[32794] = [&h] { ShowContextHelp(256 + h.GetDeviceTypeDlg().GetDeviceInfo().NoteNumber); };
    return ops;
}

// What the Garnet controller does for each command.
std::map<int, Operation> GarnetOperations(CMainFrame& frame) {
    CGarnetCtrl& g = frame.Garnet();
    std::map<int, Operation> ops;
    const Operation type = [&frame] { ChooseDeviceType(frame); };
    ops[35000] = ops[32792] = type;
    ops[35001] = ops[32782] = [&g] { g.ReadDevice(); };
    ops[35002] = ops[32783] = [&g] { g.BlankCheck(); };
    ops[35003] = ops[32784] = [&g] { g.Checksum(); };
    ops[35004] = ops[32785] = [&g] { g.VerifyDevice(0); };
    ops[32860] = [&g] { g.VerifyDevice(1); };
    ops[35005] = ops[32786] = [&g] { g.EraseDevice(); };
    ops[35006] = ops[32787] = [&g] { g.ProgramDevice(); };
    ops[35009] = ops[32789] = [&g] { g.ManualProgram(); };
    ops[35010] = ops[32790] = [&g] { g.AppendProgram(); };
    ops[35008] = ops[32797] = [&g] { g.OpenSerialNumbering(); };
    ops[35007] = ops[32788] = [&g] { g.OnSpecial(); };
    ops[32779] = [&g] { g.ShowLastReport(); };
    ops[32884] = [&frame] { ShowFavourites(frame); };
    ops[32811] = [&g] { g.SelectScript(); };
    ops[32780] = [&g] { RunScriptCommand(g); };
    ops[32794] = [&g] { ShowContextHelp(256 + g.GetDeviceTypeDlg().GetDeviceInfo().NoteNumber); };
    return ops;
}

// What the Pelican controller does for each command. Last Report, Select Script and the
// programmer settings are enabled by their rules but the Pelican has nothing for them.
std::map<int, Operation> PelicanOperations(CMainFrame& frame) {
    CPelicanCtrl& p = frame.Pelican();
    std::map<int, Operation> ops;
    const Operation type = [&frame] { ChooseDeviceType(frame); };
    const Operation nothing = [] {};
    ops[35000] = ops[32792] = type;
    ops[35001] = [&p] { p.ReadDevice(); };
    ops[35002] = ops[32783] = [&p] { p.BlankCheck(); };
    ops[35003] = ops[32784] = [&p] { p.Checksum(); };
    ops[32884] = [&frame] { ShowFavourites(frame); };
    ops[32779] = ops[32811] = ops[32775] = nothing;
    return ops;
}

// Each family's operations, by family.
struct FamilyOperations {
    int family;
    std::map<int, Operation> (*build)(CMainFrame& frame);
};
constexpr FamilyOperations kFamilyOperations[] = {
    {FAMILY_VIREO, VireoOperations},
    {FAMILY_HALCYON, HalcyonOperations},
    {FAMILY_GARNET, GarnetOperations},
    {FAMILY_PELICAN, PelicanOperations},
};

// A child of the main window: its handlers refer to it as long as the window lives.
class CProgrammerCommands : public QObject {
public:
    explicit CProgrammerCommands(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
        for (const FamilyOperations& row : kFamilyOperations)
            m_operations[row.family] = row.build(frame);
    }

    void Register() {
        for (const CommandLog& command : kCommands)
            m_frame.SetHandlerWithRule(
                command.id, [this, command] { Run(command); },
                [this, id = command.id] { return Rule(id); });
    }

private:
    const std::map<int, Operation>* Operations() const {
        const auto it = m_operations.find(Shell().family);
        return it != m_operations.end() ? &it->second : nullptr;
    }

    void Run(const CommandLog& command) {
        if (command.line)
            EventLog().Write(command.line, LOG_LINE);
        if (command.withFile)
            EventLog().LogCurrentFile();
        const std::map<int, Operation>* operations = Operations();
        if (!operations)
            return;
        if (auto it = operations->find(command.id); it != operations->end())
            it->second();
    }

    CMainFrame::CommandEnable Rule(int id) const {
        CommandState state;
        state.family = Shell().family;
        state.onLine = Shell().onLine;
        state.usbLink = m_frame.GetComPort().GetPortClass() == PORT_USB;
        if (IProgrammerController* controller = m_frame.Controller())
            state.device = &controller->GetDeviceTypeDlg();
        IScriptController* scripts = ScriptControllerOf(m_frame);
        state.scriptSet = scripts && !scripts->ScriptFileName().empty();
        const std::optional<bool> enabled = CommandRules::Enabled(id, state);
        if (enabled == false)
            return {false, {}};
        // Allowed by its rule, or left as it is: either way a command this build cannot carry
        // out for the family says why instead of doing nothing.
        const std::map<int, Operation>* operations = Operations();
        if (!operations) {
            if (state.family == FAMILY_NONE)
                return {enabled, {}};
            return {false, std::string(GetModelName(Shell().model)) +
                               " programmers are not supported by this version"};
        }
        if (!operations->count(id))
            return {false, "not available in this version"};
        if (id == kRunScript && scripts)
            return {enabled, {}, LoadString(kRunScriptTip) + scripts->ScriptFileName()};
        // The Halcyon's RAM buttons have no rule: the bar keeps them enabled.
        return {enabled.value_or(true), {}};
    }

    CMainFrame& m_frame;
    // The operations of each family, by family.
    std::map<int, std::map<int, Operation>> m_operations;
};

} // namespace

IScriptController* ScriptControllerOf(CMainFrame& frame) {
    IProgrammerController* controller = frame.Controller();
    return controller ? controller->Scripts() : nullptr;
}

void RegisterProgrammerCommands(CMainFrame& frame) { (new CProgrammerCommands(frame))->Register(); }
