#pragma once
// "Job Report": the window in which a script runs. It holds no script logic: the run driver
// and the statements write to it through small setters, its prompts return the operator's
// reply, and its Abort button sets a flag the run reads between statements. This is the
// window's state and rules; the program shows it with CJobReportWindow (script/ui), whose
// prompt loop returns when the operator has answered.
//
// What it shows: a heading of four lines, a settings panel (file format, byte select,
// polarity, file address, device, adapter, verify and VCC voltages, five check lamps), the
// Failures, Required and Passes panels, the message box of the prompts with OK or Yes and
// No, a number entry, the list of a MENU, a file-name line and Abort.

#include "controllers/GangReportLayout.h"
#include "script/ScriptState.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The window's prompt loop: it returns once the model is no longer waiting.
class IJobReportView {
public:
    virtual ~IJobReportView() = default;
    // What the window shows changed and is to be painted again.
    virtual void Refresh() = 0;
    // Runs until the prompt is answered (IsWaiting() turned false), or no prompt is answered
    // any more (PromptsEnded()).
    virtual void RunPrompt() = 0;
};

class CJobReportDlg {
public:
    static constexpr int kHeadingLines = 4;
    static constexpr int kMessageLines = 12;
    // Characters of the number entry.
    static constexpr size_t kEntryDigits = 8;

    // The prompt the window shows.
    enum Prompt { PROMPT_NONE, PROMPT_OK, PROMPT_YES_NO, PROMPT_NUMBER, PROMPT_MENU };
    // The check lamps, in the order the window paints them.
    enum Lamp { LAMP_MOUNT, LAMP_BLANK, LAMP_REVERSE, LAMP_ID, LAMP_VERIFY, LAMP_COUNT };
    struct MenuItem {
        std::string text;
        bool selectable = true; // false for a NO_OPTION line
    };
    // The lines of the settings panel and the file-name line.
    struct Lines {
        std::string format = "f";
        std::string byteSelect = "bs";
        std::string polarity = "p";
        std::string fileAddress = "fa";
        std::string device = "d";
        std::string adapter = "a";
        std::string verify = "v";
        std::string vcc = "v";
        std::string fileName = "f";
    };

    // The family whose script runs (1 Vireo, 2 Halcyon, 3 Garnet).
    void SetFamily(int family) { m_family = family; }
    int GetFamily() const { return m_family; }
    // The window that shows the state; null: none (a prompt is then answered with Esc, and the
    // report is stopped, as no prompt can ever be answered).
    void SetView(IJobReportView* view) { m_view = view; }
    // The window opens: no messages, prompts, panels, lamps or abort.
    void Open();

    bool IsAborted() const { return m_aborted; }
    // The operator aborted an operation of the run in its report: the run ends after the
    // statement, as after the window's Abort.
    void AbortRun() { m_aborted = true; }
    // The run is to end for good (the program ends): Abort, and every prompt from now on is
    // answered with Esc without being shown.
    void Stop();
    bool IsStopped() const { return m_stopped; }
    // No prompt is answered any more: the run is to end for good (Stop, a signal), or the
    // programmer it needs was lost. The run's own Abort is not such an end: after NOEXIT a
    // prompt answered with Esc asks again.
    bool PromptsEnded() const;
    void SetNoExit(int flag) { m_noExit = flag; }
    int GetNoExit() const { return m_noExit; }

    // ---- Display
    // --------------------------------------------------------------------------------- Lines 0 to
    // 3; other indexes are ignored.
    void SetHeadingLine(int index, const std::string& text);
    // Up to 12 lines are kept, later ones dropped; they show with the next prompt.
    void AddMessageLine(const std::string& text);
    void ShowFailures(int flag);
    void ShowRequired(int flag);
    void ShowPasses(int flag);
    // The panel shows the new count at once, before any box that may come next.
    void SetFailureCount(int count) { SetCount(m_failureCount, count); }
    void SetRequiredCount(int count) { SetCount(m_requiredCount, count); }
    void SetPassCount(int count) { SetCount(m_passCount, count); }
    void ShowSettings(int flag);
    void ShowFileName(int flag);
    void SetDeviceName(const std::string& name);
    void SetFileName(const std::string& name);
    void SetFormat(int format);
    void SetByteSelect(int byteSelect);
    void SetPolarity(int polarity);
    void SetFileAddress(uint32_t address);
    // The adapter designation of the device selected in the controller.
    void ShowAdapter(const std::string& adapterText);
    void SetVerifyVoltages(int low, int high);
    void SetVccVoltage(int volts);
    void SetMountCheck(int flag) { SetLamp(LAMP_MOUNT, flag); }
    void SetIdCheck(int flag) { SetLamp(LAMP_ID, flag); }
    void SetBlankCheck(int flag) { SetLamp(LAMP_BLANK, flag); }
    void SetVerifyCheck(int flag) { SetLamp(LAMP_VERIFY, flag); }
    void SetRevCheck(int flag) { SetLamp(LAMP_REVERSE, flag); }

    // ---- Prompts (each returns when the operator has answered) ----------------------------------
    // Mode 0 OK only, mode 1 Yes and No.
    int WaitForReply(int mode);
    // The number the operator entered goes to value; REPLY_OK or REPLY_ESC.
    int WaitForNumber(int& value);
    void AddMenuItem(const std::string& text, int selectable);
    // index: the line selected first; on return the line chosen. REPLY_OK or REPLY_ESC.
    int WaitForMenuChoice(int& index);

    // ---- What the window forwards
    // ---------------------------------------------------------------- OK or Enter: reply 0, the
    // prompt answered.
    void OnOK();
    // Yes or Y, No or N.
    void OnYes();
    void OnNo();
    // Abort, or Esc (and A) in a prompt: the abort flag set, reply 3, the prompt answered.
    void OnCancel();
    // The keys a prompt acts on: letters as upper case, and these.
    enum Key : int { KEY_ENTER = 13, KEY_ESC = 27, KEY_UP = 0x26, KEY_DOWN = 0x28 };
    // A key pressed during a prompt; true when the prompt took it and it is not to be passed
    // on. A reply prompt takes every key; the number and menu prompts only Enter and Esc.
    bool OnPromptKey(int key);
    // The number entry changed: true when the text is accepted (1 to 8 digits); otherwise the
    // information beep sounds and the window puts back GetEntryText().
    bool OnEntryChange(const std::string& text);
    // The MENU list's selection moved to index: the line to select instead (the nearest line
    // that can be chosen, in the direction of travel).
    int OnMenuSelChange(int index);
    // The Up or Down arrow in the MENU list.
    void SetMenuDirection(bool down) { m_menuDown = down; }
    // A double click on a line: a line that can be chosen answers the prompt; true then.
    bool OnMenuDblClk(int index);

    // ---- What the window shows
    // -------------------------------------------------------------------
    const std::array<std::string, kHeadingLines>& GetHeading() const { return m_heading; }
    const std::vector<std::string>& GetMessages() const { return m_messages; }
    bool IsWaitingForReply() const { return m_waitingReply; }
    bool IsWaitingForMenu() const { return m_waitingMenu; }
    bool IsWaiting() const { return m_waitingReply || m_waitingMenu; }
    Prompt GetPrompt() const { return m_prompt; }
    int GetReply() const { return m_reply; }
    bool IsFailuresShown() const { return m_showFailures; }
    bool IsRequiredShown() const { return m_showRequired; }
    bool IsPassesShown() const { return m_showPasses; }
    int GetFailureCount() const { return m_failureCount; }
    int GetRequiredCount() const { return m_requiredCount; }
    int GetPassCount() const { return m_passCount; }
    // The panels' texts: label, a line break, the count.
    std::string FailuresText() const;
    std::string RequiredText() const;
    std::string PassesText() const;
    bool IsSettingsShown() const { return m_settingsShown; }
    bool IsFileNameShown() const { return m_fileNameShown; }
    const Lines& GetLines() const { return m_lines; }
    bool IsLampLit(Lamp lamp) const { return m_lamps[static_cast<size_t>(lamp)] != 0; }
    const std::string& GetEntryText() const { return m_entryText; }
    int GetEntryValue() const { return m_entryValue; }
    const std::vector<MenuItem>& GetMenu() const { return m_menu; }
    int GetMenuSelection() const { return m_menuSelection; }

    // ---- Where the window puts its prompt (dialog units) ----------------------------------------
    // The OK button of the prompt shown now.
    DialogRect OkPlace() const;
    // The height of the yellow message box in a message area of the given height (pixels):
    // a third of it for up to four lines, more for each further line.
    int MessageBoxHeight(int areaHeight) const;

private:
    void SetLamp(Lamp lamp, int flag);
    void SetCount(int& shown, int count);
    void Refresh();
    // Shows the prompt and waits for the answer; without a window the answer is Esc.
    void RunPrompt(Prompt prompt);

    IJobReportView* m_view = nullptr;
    int m_family = 0;
    std::array<std::string, kHeadingLines> m_heading;
    std::vector<std::string> m_messages;
    bool m_waitingReply = false;
    bool m_waitingMenu = false;
    Prompt m_prompt = PROMPT_NONE;
    bool m_showPasses = false;
    bool m_showRequired = false;
    bool m_showFailures = false;
    bool m_aborted = false;
    bool m_stopped = false;
    int m_noExit = 0;
    bool m_settingsShown = false;
    bool m_fileNameShown = false;
    Lines m_lines;
    std::string m_entryText = "0";
    int m_entryValue = 0;
    int m_requiredCount = 0;
    int m_passCount = 0;
    int m_failureCount = 0;
    std::vector<MenuItem> m_menu;
    int m_menuSelection = 0;
    bool m_menuDown = true;
    int m_reply = REPLY_OK;
    std::array<int, LAMP_COUNT> m_lamps{};
};
