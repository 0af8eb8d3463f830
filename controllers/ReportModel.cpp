/*
 * Carries one run of an operation report from opening to closing. Open clears the last run, Start
 * calls the runner's body, and the body writes back through the setters here and ends with Finish
 * or FinishBrokenOff. A body that returns 0, or the OK and Repeat buttons, leave a result in
 * m_closeResult for the dialog to end with. The observer is called directly from the setters, so
 * the dialog can redraw while Start is still inside the body.
 */
#include "controllers/ReportModel.h"

#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr uint32_t kStepComplete = 1114;
// "Operation Stopped": the step line of a body a stop or a failed step broke off, in place of
// the step it was in.
constexpr uint32_t kStepStopped = 1119;
constexpr int kLampOn = 1;
} // namespace

CReportModel::CReportModel(const LampPatterns& patterns, int& phase)
    : m_patterns(patterns), m_phase(phase) {}

void CReportModel::SetTitleId(uint32_t id) {
    m_title = LoadString(id);
    Changed();
}

void CReportModel::SetOperation(IOperationRunner* runner, int operationCode) {
    m_runner = runner;
    m_operationCode = operationCode;
}

// ---- The dialog's life ---------------------------------------------------------------------

void CReportModel::Open() {
    m_stepId = 0;
    m_stepText.clear();
    m_statusShown = false;
    m_okEnabled = false;
    m_repeatButtonEnabled = false;
    m_running = false;
    m_aborted = false;
    m_brokenOff = false;
    m_overall = 0;
    // A result left from the last run would still read as a request to close.
    m_closeResult.reset();
    if (m_runner)
        m_runner->OnReportOpened();
    Changed();
}

void CReportModel::Start() {
    m_progress = 0;
    BeforeBody();
    // Set and announced before the body, because Abort is offered by this flag and RunOperation
    // does not return until the body is over.
    m_running = true;
    Changed();
    // A report without a controller stays open for the user, as after a failed body.
    const int result = m_runner ? m_runner->RunOperation(m_operationCode) : 1;
    m_running = false;
    if (result == 0) {
        if (m_runner)
            m_runner->OnReportClosing();
        Close(0);
        return;
    }
    AfterBody();
    // The lamp of socket 0 alone picks the sound.
    MessageBeep(m_lampStates[0] == kLampOn ? BeepKind::Plain : BeepKind::Exclamation);
    Changed();
}

void CReportModel::Tick() {
    const int old = m_phase;
    m_phase = (m_phase + 1) % kPhases;
    bool switched = false;
    // A lamp is written only where its pattern differs between the two phases: with 1, 1, 0 it
    // stays lit into phase 1 and goes dark at phase 2. The lookup relies on SetSocketLamp keeping
    // states within the table.
    for (int socket = 0; socket < LampCount(); ++socket) {
        const auto& pattern = m_patterns[static_cast<size_t>(m_lampStates[socket])];
        if (pattern[static_cast<size_t>(m_phase)] != pattern[static_cast<size_t>(old)]) {
            m_lampLit[socket] = pattern[static_cast<size_t>(m_phase)] != 0;
            switched = true;
        }
    }
    if (switched)
        Changed();
}

void CReportModel::Finish() {
    AddLogId(kStepComplete);
    SetProgress(100);
    EndBody();
}

void CReportModel::FinishBrokenOff() {
    // Set first, so that an observer called by the next steps already sees Return barred from
    // repeating. Progress stays where the body left it.
    m_brokenOff = true;
    AddLogId(kStepStopped);
    EndBody();
}

void CReportModel::EndBody() {
    m_okEnabled = true;
    EnableAfterFinish();
    Changed();
}

// ---- Buttons -------------------------------------------------------------------------------

void CReportModel::Ok() {
    if (m_runner)
        m_runner->OnReportClosing();
    Close(1);
}

void CReportModel::Repeat() {
    // The hook and the request come before Ok tells the runner that the report closes. The result
    // is 1 as for OK, so only the runner's request tells a repeat apart.
    OnRepeatButton();
    if (m_runner)
        m_runner->OnRepeatRequested();
    Ok();
}

void CReportModel::Close(int result) {
    m_closeResult = result;
    Changed();
}

// ---- What the body writes ------------------------------------------------------------------

void CReportModel::SetStatus(const std::string& text) {
    m_status = text;
    m_statusShown = true;
    Changed();
}

void CReportModel::SetStatusId(uint32_t id) { SetStatus(LoadString(id)); }

void CReportModel::SetDeviceText(const std::string& text) {
    if (text == m_deviceText)
        return;
    m_deviceText = text;
    Changed();
}

void CReportModel::SetStep(uint32_t id, const std::string& text) {
    // The id is kept even when the text is unchanged, since two ids may show the same line; only
    // the redraw is saved.
    m_stepId = id;
    if (text == m_stepText)
        return;
    m_stepText = text;
    Changed();
}

void CReportModel::SetProgress(int percent) {
    m_progress = std::clamp(percent, 0, 100);
    Changed();
}

void CReportModel::SetSocketLamp(int socket, int state) {
    if (socket < 0 || socket >= kSockets)
        return;
    // A state outside the table would index past the patterns: it is taken as dark.
    if (state < 0 || state >= kLampStates)
        state = 0;
    m_lampStates[socket] = state;
    // Steady states show at once; a lamp in any other state keeps its present light until Tick
    // meets a change in its pattern.
    if (state == 0 || state == kLampOn)
        m_lampLit[socket] = state == kLampOn;
    Changed();
}

void CReportModel::SetOverallResult(int result) {
    m_overall = result;
    Changed();
}

void CReportModel::AddCounts(int good, int bad) {
    m_good += good;
    m_bad += bad;
    Changed();
}

std::string CReportModel::GoodText() const { return Format("Good: %d", m_good); }

std::string CReportModel::BadText() const { return Format("Bad: %d", m_bad); }

std::string CReportModel::ChecksumText(uint32_t value, int digits) {
    // 0x1A2B3 gives "C/S = A2B3" with 4 digits and "C/S = 0001A2B3" with any other count.
    return digits == 4 ? Format("C/S = %04X", value & 0xFFFF) : Format("C/S = %08X", value);
}
