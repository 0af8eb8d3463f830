/*
 * Keeps what the job report shows during a script run and carries out its prompts. Setters store a
 * value and refresh the view, if there is one. A Wait function sets a waiting flag and calls
 * RunPrompt, which hands control to the view; the button and key handlers clear the flag and leave
 * their answer in m_reply, which the Wait function returns. A flag still set afterwards means that
 * nobody answered. Once m_stopped is set, later prompts are answered with Esc without being shown,
 * until Open starts afresh.
 */
#include "script/JobReportDlg.h"

#include "buffer/FileParams.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "script/ScriptMessages.h"

#include <algorithm>

namespace {

// OK's places (dialog units): below the message box of a reply prompt, beside the number
// entry, under the MENU list.
constexpr DialogRect kOkOfNumber{326, 76, 35, 14};
constexpr DialogRect kOkOfMenu{326, 182, 35, 14};
constexpr int kOkOfReplyTop = 58;
constexpr int kOkRowHeight = 8;
constexpr int kMinimumBoxLines = 4;

// Takes hundredths of a volt, 0 or more: 505 reads "5.05V".
std::string Volts(int hundredths) { return Format("%d.%02dV", hundredths / 100, hundredths % 100); }

} // namespace

// Clears the answers, counters and lamps of the run before, and m_stopped with them; without that,
// each prompt of the new run would end at once. Heading and settings texts are not touched, but
// the settings and the file name are hidden until they are shown again.
void CJobReportDlg::Open() {
    m_messages.clear();
    m_waitingReply = false;
    m_waitingMenu = false;
    m_prompt = PROMPT_NONE;
    m_showPasses = m_showRequired = m_showFailures = false;
    m_passCount = m_requiredCount = m_failureCount = 0;
    m_aborted = false;
    m_stopped = false;
    m_settingsShown = false;
    m_fileNameShown = false;
    m_lamps.fill(0);
    Refresh();
}

void CJobReportDlg::Refresh() {
    if (m_view)
        m_view->Refresh();
}

// ---- Display
// -------------------------------------------------------------------------------------

void CJobReportDlg::SetHeadingLine(int index, const std::string& text) {
    if (index < 0 || index >= kHeadingLines)
        return;
    m_heading[static_cast<size_t>(index)] = text;
    Refresh();
}

void CJobReportDlg::AddMessageLine(const std::string& text) {
    // Lines beyond kMessageLines are dropped. No refresh is needed here, since RunPrompt refreshes
    // before it waits.
    if (m_messages.size() < kMessageLines)
        m_messages.push_back(text);
}

void CJobReportDlg::ShowFailures(int flag) {
    m_showFailures = flag != 0;
    Refresh();
}

void CJobReportDlg::ShowRequired(int flag) {
    m_showRequired = flag != 0;
    Refresh();
}

void CJobReportDlg::ShowPasses(int flag) {
    m_showPasses = flag != 0;
    Refresh();
}

void CJobReportDlg::ShowSettings(int flag) {
    m_settingsShown = flag != 0;
    Refresh();
}

void CJobReportDlg::ShowFileName(int flag) {
    m_fileNameShown = flag != 0;
    Refresh();
}

void CJobReportDlg::SetDeviceName(const std::string& name) {
    m_lines.device = LoadString(IDS_DEVICE_PREFIX) + name;
    Refresh();
}

void CJobReportDlg::SetFileName(const std::string& name) {
    m_lines.fileName = LoadString(IDS_FILENAME_PREFIX) + name;
    Refresh();
}

void CJobReportDlg::SetFormat(int format) {
    m_lines.format =
        LoadString(IDS_FILE_FORMAT_PREFIX) + LoadString(CFileParams::GetFormatNameId(format));
    Refresh();
}

void CJobReportDlg::SetByteSelect(int byteSelect) {
    m_lines.byteSelect = LoadString(IDS_BYTE_SELECT_PREFIX) +
                         LoadString(CFileParams::GetByteSelectNameId(byteSelect));
    Refresh();
}

void CJobReportDlg::SetPolarity(int polarity) {
    m_lines.polarity =
        LoadString(IDS_POLARITY_PREFIX) + LoadString(CFileParams::GetPolarityNameId(polarity));
    Refresh();
}

void CJobReportDlg::SetFileAddress(uint32_t address) {
    m_lines.fileAddress = LoadString(IDS_FILE_ADDRESS_PREFIX) + Format("%08X", address);
    Refresh();
}

void CJobReportDlg::ShowAdapter(const std::string& adapterText) {
    m_lines.adapter = adapterText;
    Refresh();
}

void CJobReportDlg::SetVerifyVoltages(int low, int high) {
    // 500 and 500 give "Verify: 5.00V"; 475 and 525 give "Verify: 4.75V - 5.25V".
    m_lines.verify =
        low == high ? "Verify: " + Volts(low) : "Verify: " + Volts(low) + " - " + Volts(high);
    Refresh();
}

void CJobReportDlg::SetVccVoltage(int volts) {
    m_lines.vcc = "VCC: " + Volts(volts);
    Refresh();
}

void CJobReportDlg::SetCount(int& shown, int count) {
    // shown refers to the caller's counter, so one function serves several of them.
    shown = count;
    Refresh();
}

void CJobReportDlg::SetLamp(Lamp lamp, int flag) {
    // The index is not checked: lamp must be one of the array's lamps.
    m_lamps[static_cast<size_t>(lamp)] = flag;
    Refresh();
}

std::string CJobReportDlg::FailuresText() const { return Format("Failures\r\n%d", m_failureCount); }

std::string CJobReportDlg::RequiredText() const {
    return Format("Required\r\n%d", m_requiredCount);
}

std::string CJobReportDlg::PassesText() const { return Format("Passes\r\n%d", m_passCount); }

// ---- Prompts
// -------------------------------------------------------------------------------------

void CJobReportDlg::RunPrompt(Prompt prompt) {
    // Set before the refresh, since OkPlace and OnPromptKey go by it. The caller must already have
    // set its waiting flag, which tells below whether an answer came.
    m_prompt = prompt;
    Refresh();
    // Without a window no one can answer, now or later: Esc, for good.
    if (!m_view)
        m_stopped = true;
    if (m_stopped)
        OnCancel();
    else
        m_view->RunPrompt();
    // The prompt gave up unanswered: the run was stopped from outside, for good (a signal, its
    // starter gone), or the programmer it needs was lost, which the run then says.
    if (IsWaiting()) {
        // A lost programmer answers this prompt with Esc but sets neither m_aborted nor m_stopped,
        // so the loss can be told apart from the operator's Esc. A stop takes precedence over it.
        if (ProgrammerLostForRun() && !m_stopped && !StopSignalled()) {
            m_waitingReply = m_waitingMenu = false;
            m_reply = REPLY_ESC;
        } else {
            Stop();
        }
    }
    m_prompt = PROMPT_NONE;
    Refresh();
}

int CJobReportDlg::WaitForReply(int mode) {
    m_waitingReply = true;
    RunPrompt(mode == 1 ? PROMPT_YES_NO : PROMPT_OK);
    // The lines belong to this prompt; the next one starts with an empty box.
    m_messages.clear();
    return m_reply;
}

int CJobReportDlg::WaitForNumber(int& value) {
    // The entry starts at 0, so Enter without typing returns 0.
    m_entryText = "0";
    m_entryValue = 0;
    m_waitingReply = true;
    RunPrompt(PROMPT_NUMBER);
    m_messages.clear();
    // Written after Esc too, so the caller must look at the reply before it uses the number.
    value = m_entryValue;
    return m_reply;
}

void CJobReportDlg::AddMenuItem(const std::string& text, int selectable) {
    m_menu.push_back({text, selectable != 0});
}

int CJobReportDlg::WaitForMenuChoice(int& index) {
    m_waitingMenu = true;
    // index is the line selected at first and, on return, the line chosen. The direction starts
    // downwards, so a first move onto a line that can't be selected looks below it.
    m_menuSelection = index;
    m_menuDown = true;
    RunPrompt(PROMPT_MENU);
    index = m_menuSelection;
    // The items serve one prompt; the next menu is built anew with AddMenuItem.
    m_menu.clear();
    return m_reply;
}

// ---- Buttons and keys
// ----------------------------------------------------------------------------

void CJobReportDlg::OnOK() {
    m_waitingReply = false;
    m_waitingMenu = false;
    m_reply = REPLY_OK;
}

void CJobReportDlg::OnYes() {
    m_waitingReply = false;
    m_reply = REPLY_YES;
}

void CJobReportDlg::OnNo() {
    m_waitingReply = false;
    m_reply = REPLY_NO;
}

void CJobReportDlg::OnCancel() {
    // m_aborted stays set after the prompt, unlike m_reply, which the next answer replaces.
    m_aborted = true;
    m_waitingReply = false;
    m_waitingMenu = false;
    m_reply = REPLY_ESC;
}

bool CJobReportDlg::PromptsEnded() const {
    // The same conditions that RunPrompt weighs when a prompt comes back unanswered.
    return m_stopped || StopSignalled() || ProgrammerLostForRun();
}

void CJobReportDlg::Stop() {
    m_stopped = true;
    OnCancel();
}

bool CJobReportDlg::OnPromptKey(int key) {
    switch (m_prompt) {
    case PROMPT_OK:
    case PROMPT_YES_NO:
        if (key == KEY_ENTER)
            OnOK();
        else if (key == KEY_ESC || key == 'A')
            OnCancel();
        else if (m_prompt == PROMPT_YES_NO && key == 'Y')
            OnYes();
        else if (m_prompt == PROMPT_YES_NO && key == 'N')
            OnNo();
        // A reply prompt takes every key, even one that answers nothing.
        return true;
    case PROMPT_NUMBER:
    case PROMPT_MENU:
        if (key == KEY_ENTER)
            OnOK();
        else if (key == KEY_ESC)
            OnCancel();
        else if (m_prompt == PROMPT_MENU && (key == KEY_UP || key == KEY_DOWN))
            SetMenuDirection(key == KEY_DOWN);
        // Digits and arrows are reported as not handled, so the entry or the list can still act on
        // them. An arrow has by then set the direction in which OnMenuSelChange skips lines.
        return key == KEY_ENTER || key == KEY_ESC;
    case PROMPT_NONE: break;
    }
    return false;
}

bool CJobReportDlg::OnEntryChange(const std::string& text) {
    const std::string upper = ToUpperAscii(text);
    // Empty text is refused as well. After a refusal the last accepted text and value still stand.
    const bool digits =
        !upper.empty() && upper.size() <= kEntryDigits &&
        std::all_of(upper.begin(), upper.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        MessageBeep(BeepKind::Asterisk);
        return false;
    }
    // stoi throws on text without a number and on one too large for an int. The check above rules
    // out the first; kEntryDigits must stay small enough to rule out the second.
    m_entryValue = std::stoi(upper);
    m_entryText = upper;
    return true;
}

int CJobReportDlg::OnMenuSelChange(int index) {
    const int count = static_cast<int>(m_menu.size());
    if (index < 0 || index >= count)
        return m_menuSelection;
    int line = index;
    // Each line is looked at at most twice, once in each direction.
    for (int steps = 0; steps <= 2 * count; ++steps) {
        if (m_menu[static_cast<size_t>(line)].selectable) {
            m_menuSelection = line;
            return line;
        }
        if (m_menuDown) {
            if (line == count - 1)
                m_menuDown = false;
            else
                ++line;
        } else {
            if (line == 0)
                m_menuDown = true;
            else
                --line;
        }
    }
    // No line can be selected: the selection stays where it was.
    return m_menuSelection;
}

bool CJobReportDlg::OnMenuDblClk(int index) {
    if (index < 0 || index >= static_cast<int>(m_menu.size()) ||
        !m_menu[static_cast<size_t>(index)].selectable)
        return false;
    // A double click chooses and answers in one step; on a line that can't be selected the prompt
    // goes on waiting.
    m_waitingMenu = false;
    m_reply = REPLY_OK;
    m_menuSelection = index;
    return true;
}

// ---- Places
// --------------------------------------------------------------------------------------

DialogRect CJobReportDlg::OkPlace() const {
    switch (m_prompt) {
    case PROMPT_NUMBER: return kOkOfNumber;
    case PROMPT_MENU: return kOkOfMenu;
    default: break;
    }
    // OK moves down with the message box: six lines put it at 58 + 8 * 6 = 106, while two count as
    // four and give 90.
    const int lines = std::max(static_cast<int>(m_messages.size()), kMinimumBoxLines);
    return {326, kOkOfReplyTop + kOkRowHeight * lines, 35, 14};
}

int CJobReportDlg::MessageBoxHeight(int areaHeight) const {
    const int lines = std::max(static_cast<int>(m_messages.size()), kMinimumBoxLines);
    // Multiplied before the division, because lines / kMessageLines alone would be 0 for a box
    // that is not full. The line count is the one OkPlace uses, so box and button move together.
    return areaHeight * lines / kMessageLines + 2;
}
