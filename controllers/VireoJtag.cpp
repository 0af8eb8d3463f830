// The Vireo's JTAG devices: JAM/STAPL files played by the JAM/STAPL player for Program,
// Verify, the Play JAM File command and the script's actions, and XSVF files played by the
// XSVF player. The programmer only passes the pins through; the player's result is the
// report's result (no status read, no socket report).

#include "controllers/ControllerMessages.h"
#include "controllers/VireoCtrl.h"
#include "jtag/JamNotes.h"
#include "jtag/JamPlayer.h"
#include "jtag/JamPortHost.h"
#include "jtag/JamPortLink.h"
#include "jtag/JamTypes.h"
#include "jtag/PlayJamDlg.h"
#include "jtag/XsvfPlayer.h"
#include "link/ComPort.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

constexpr uint32_t kTitlePlayXsvf = 1312;
constexpr uint32_t kTitlePlayJam = 1314;
constexpr uint32_t kFileInvalidForDevice = 232;

// JAM/STAPL interpreter errors 1 to 21 have their texts from here on (error + this).
constexpr uint32_t kJamErrorTexts = 10099;
constexpr int kLastJamErrorText = 21;
constexpr uint32_t kJamUnknownResult = 10121;
// Exit codes 1 to 17: their status texts and result texts; exit code 0's result text.
constexpr uint32_t kJamExitStatus = 10010;
constexpr uint32_t kJamExitResult = 10060;
constexpr int kLastJamExitCode = 17;
constexpr const char* kJamFileError = "JAM\nFILE\nERR";
constexpr const char* kJamSuccess = "Success";
constexpr const char* kJamUnknownExitCode = "Unknown exit code";

constexpr int kNeutral = 0;
constexpr int kRed = 2;
constexpr int kLampPassed = 1;
constexpr int kLampFailed = 3;

constexpr uint32_t kAbortedByUser = 110;

// The texts of the statuses above 21: the player's phase, scope and action errors, and the
// host's link failure, refusal and Abort.
struct JamStatusText {
    int status;
    uint32_t text;
};
constexpr JamStatusText kJamStatusTexts[] = {
    {JAMC_PHASE_ERROR, 10118}, {JAMC_SCOPE_ERROR, 10119},  {JAMC_ACTION_NOT_FOUND, 10120},
    {JAMC_LINK_FAILURE, 116},  {JAMC_LINK_REFUSED, 60810}, {JAMC_ABORTED, kAbortedByUser},
};

uint32_t JamStatusTextId(int status) {
    if (status >= 1 && status <= kLastJamErrorText)
        return kJamErrorTexts + static_cast<uint32_t>(status);
    for (const JamStatusText& row : kJamStatusTexts)
        if (row.status == status)
            return row.text;
    return kJamUnknownResult;
}

// A played device counts in the report's Stats as good when the run passed and as bad when it
// failed, Abort included; a run the programmer could not be reached for judged no device.
void CountDevice(COperationReport* report, bool passed, bool judged) {
    if (report && judged)
        report->AddCounts(passed ? 1 : 0, passed ? 0 : 1);
}

const char* const kJamActions[] = {
    "PROGRAM",       "VERIFY",         "BLANKCHECK",  "BLANK_CHECK", "ERASE",
    "READ_USERCODE", "CHECKCHAIN",     "READ_IDCODE", "READ_UES",    "CHECKSUM",
    "SECURE",        "QUERY_SECURITY", "TEST",        "DEFAULT",
};

// The variables the Play JAM File dialog passes, in this order, with the box each is set from.
struct JamVariable {
    const char* variable;
    const char* box;
};
const JamVariable kDialogVariables[] = {
    {"DO_ERASE", "DO_ERASE"},
    {"DO_BLANKCHECK", "DO_BLANKCHECK"},
    {"DO_PROGRAM", "DO_PROGRAM"},
    {"DO_VERIFY", "DO_VERIFY"},
    {"READ_UESCODE", "DO_READ_UES"},
    {"DO_SECURE", "DO_SECURE"},
    {"DO_CHECKCHAIN", "DO_CHECKCHAIN"},
    {"DO_CHECKSUM", "DO_CHECKSUM"},
    {"DO_ENTER_ISP", "DO_ENTER_ISP"},
    {"DO_EXIT_ISP", "DO_EXIT_ISP"},
    {"DO_QUERY_SECURITY", "DO_QUERY_SECURITY"},
    {"DO_READ_IDCODE", "DO_READ_IDCODE"},
    {"DO_READ_USERCODE", "DO_READ_USERCODE"},
    {"DO_TEST", "DO_TEST"},
    {"DO_BLANK_CHECK", "DO_BLANKCHECK"},
};

// The Play commands, as rows of the operation frame. A JAM/STAPL file may be played whatever
// device is selected: the file is checked for what the player plays, at the command's door
// and at each take.
const FrameCommand kPlayJamCommand{CVireoCtrl::OP_PLAY_JAM,
                                   kTitlePlayJam,
                                   FRAME_ONLINE_OR_DEMO,
                                   true,
                                   PERMIT_WRITE,
                                   TARGET_WINDOW,
                                   CHECK_JAM,
                                   true,
                                   true};
const FrameCommand kPlayXsvfCommand{CVireoCtrl::OP_PLAY_XSVF,
                                    kTitlePlayXsvf,
                                    FRAME_ONLINE_OR_DEMO,
                                    true,
                                    PERMIT_ANY,
                                    TARGET_WINDOW,
                                    CHECK_XSVF,
                                    true,
                                    true};

} // namespace

const char* CVireoCtrl::JamActionName(int index) {
    return index >= 0 && index < static_cast<int>(std::size(kJamActions)) ? kJamActions[index] : "";
}

// ---- Commands ------------------------------------------------------------------------------

uint32_t CVireoCtrl::PlayedSize(const WindowFacts& facts) {
    // The players read the bytes from address 0 up to the highest address.
    return facts.rangeValid ? facts.high + 1 : 0;
}

bool CVireoCtrl::TakePlayedBytes(std::vector<uint8_t>& bytes, bool text) {
    WindowFacts facts;
    if (!m_frame.TakeFacts(facts))
        return false;
    // A JAM/STAPL program is text its reader holds whole in the window.
    const uint32_t size = text ? std::min(PlayedSize(facts), facts.windowSize) : PlayedSize(facts);
    bytes.assign(size, 0);
    if (!m_frame.TakeBytes(0, size, bytes.data()))
        return false;
    // The text ends after its size for whatever reads it to a NUL.
    if (text)
        bytes.push_back(0);
    return true;
}

int CVireoCtrl::OnPlayXsvf() {
    if (!m_frame.CheckCommand(kPlayXsvfCommand))
        return 0;
    if (!m_device.IsXsvf()) {
        ErrorBox(kFileInvalidForDevice);
        return 0;
    }
    if (!m_frame.GetTargetObjectFile(0) || !m_frame.CheckTargetFile(kPlayXsvfCommand))
        return 0;
    return m_frame.RunCommand(kPlayXsvfCommand);
}

int CVireoCtrl::PlayJam(int index) {
    if (!m_frame.CheckCommand(kPlayJamCommand) || !m_frame.GetTargetObjectFile(0) ||
        !m_frame.CheckTargetFile(kPlayJamCommand))
        return 0;
    m_jamVariables.clear();
    m_jamAction.clear();
    if (index == JAM_INTERACTIVE) {
        // The dialog lists the actions of the program as it is now; what is played is taken
        // again once the dialog has closed.
        std::vector<uint8_t> program;
        if (!TakePlayedBytes(program, true))
            return 0;
        CPlayJamDlg dialog;
        const auto size = static_cast<uint32_t>(program.size() - 1);
        dialog.SetProgram(reinterpret_cast<const char*>(program.data()), size ? size - 1 : 0);
        if (dialog.DoModal() != IDOK)
            return 0;
        for (const JamVariable& v : kDialogVariables)
            m_jamVariables.push_back(std::string(v.variable) +
                                     (dialog.IsTicked(v.box) ? "=1" : "=0"));
        m_jamAction = dialog.GetAction();
    } else {
        m_jamAction = JamActionName(index);
    }
    m_setMode = false;
    m_setDeclined = false;
    return m_frame.RunCommand(kPlayJamCommand);
}

// ---- Bodies --------------------------------------------------------------------------------

int CVireoCtrl::PlayJamProgram() {
    m_jamVariables = {"DO_ERASE=1",     "DO_BLANKCHECK=1",
                      "DO_PROGRAM=1",   "DO_VERIFY=1",
                      "READ_UESCODE=0", GetAutoSpecial(1) ? "DO_SECURE=1" : "DO_SECURE=0"};
    m_jamAction = "PROGRAM";
    return RunJamPlayer();
}

int CVireoCtrl::PlayJamVerify() {
    m_jamVariables = {"DO_ERASE=0",  "DO_BLANKCHECK=0", "DO_PROGRAM=0",
                      "DO_VERIFY=1", "READ_UESCODE=0",  "DO_SECURE=0"};
    m_jamAction = "VERIFY";
    return RunJamPlayer();
}

int CVireoCtrl::DoPlayJam() {
    SetReportOperation(ROP_PROGRAM);
    return RunJamPlayer();
}

CVireoCtrl::JamOutcome CVireoCtrl::DescribeJamOutcome(int error, int32_t line, int32_t exitCode) {
    if (error != 0) {
        // The line where the run stopped; none when nothing ran (no pass-through).
        const std::string where = line > 0 ? Format("Ln %d:", static_cast<int>(line)) : "";
        const std::string text = LoadString(JamStatusTextId(error));
        // An aborted run looks as every aborted operation does.
        if (error == JAMC_ABORTED)
            return {where + text, text, kRed, false};
        return {where + text, kJamFileError, kNeutral, false};
    }
    if (exitCode == 0)
        return {kJamSuccess, LoadString(kJamExitResult), kNeutral, true};
    if (exitCode >= 1 && exitCode <= kLastJamExitCode)
        return {LoadString(kJamExitStatus + static_cast<uint32_t>(exitCode)),
                LoadString(kJamExitResult + static_cast<uint32_t>(exitCode)), kNeutral, false};
    // An exit code the table has no text for is still a failure of the program.
    return {
        Format("%s (%d)", kJamUnknownExitCode, static_cast<int>(exitCode)), {}, kNeutral, false};
}

int CVireoCtrl::RunJamPlayer() {
    COperationReport* report = Report();
    // The program as the frame takes it; one it cannot take is not played.
    std::vector<uint8_t> program;
    if (!TakePlayedBytes(program, true))
        return 0;
    const char* text = reinterpret_cast<const char*>(program.data());
    const auto size = static_cast<int32_t>(program.size() - 1);
    CJamPortLink link(*GetMainComPort(), m_protocol);
    CJamPortHost host(link, report);
    // Without the pass-through nothing may be clocked: the programmer would take the pin bytes
    // as commands.
    int error = link.JamStart();
    host.JamShowFirstMessage();
    uint16_t expected = 0, computed = 0;
    if (JamCheckCrc(text, size, &expected, &computed) == 0 && report)
        report->SetChecksum(computed, 4, 0);
    int32_t line = 0, exitCode = 0;
    if (error == 0) {
        std::vector<const char*> initList;
        for (const std::string& v : m_jamVariables)
            initList.push_back(v.c_str());
        initList.push_back(nullptr);
        CJamPlayer player(host);
        error = player.JamExecute(text, size, m_jamAction.empty() ? nullptr : m_jamAction.c_str(),
                                  initList.data(), 1, &line, &exitCode, nullptr);
    }
    const JamOutcome outcome = DescribeJamOutcome(error, line, exitCode);
    if (report) {
        if (!outcome.status.empty())
            report->SetStatus(outcome.status);
        if (!outcome.result.empty())
            report->SetResultText(outcome.result, 0, outcome.colour);
        report->SetLampState(outcome.passed ? kLampPassed : kLampFailed, 0);
        report->SetOverallResult(outcome.passed ? kResultPassed : kResultFailed);
    }
    CountDevice(report, outcome.passed, error != JAMC_LINK_REFUSED && error != JAMC_LINK_FAILURE);
    link.JamEnd();
    if (report && error == JAMC_ABORTED)
        report->FinishBrokenOff();
    else if (report)
        report->Finish();
    // The player's status and exit code are the operation's result.
    m_frame.NoteResult(error == 0 && exitCode == 0);
    m_jamAction.clear();
    return 1;
}

int CVireoCtrl::PlayXsvf() {
    SetReportOperation(ROP_PROGRAM);
    COperationReport* report = Report();
    std::vector<uint8_t> stream;
    if (!TakePlayedBytes(stream, false))
        return 0;
    const auto size = static_cast<uint32_t>(stream.size());
    CJamPortLink link(*GetMainComPort(), m_protocol);
    int error = XSVF_ERROR_LINK;
    // A programmer that did not enter the pass-through is not sent pin bytes.
    if (link.JamStart() == 0) {
        CXsvfPlayer player(link, report);
        error = player.XsvfExecute([&stream](uint32_t at) { return stream[at]; }, size);
    }
    if (report) {
        // The reason of a failure also where the user looks first, not only in the log.
        if (error == XSVF_ERROR_ABORTED) {
            // An aborted run looks as every aborted operation does.
            report->SetStatusId(kAbortedByUser);
            report->SetResultText(LoadString(kAbortedByUser), 0, kRed);
            report->SetLampState(kLampFailed, 0);
        } else if (error) {
            report->SetStatus(CXsvfPlayer::ErrorText(error));
        }
        report->SetOverallResult(error ? kResultFailed : kResultPassed);
    }
    CountDevice(report, error == XSVF_ERROR_NONE, error != XSVF_ERROR_LINK);
    link.JamEnd();
    if (report && error == XSVF_ERROR_ABORTED)
        report->FinishBrokenOff();
    else if (report)
        report->Finish();
    return 1;
}
