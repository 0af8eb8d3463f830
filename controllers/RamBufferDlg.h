#pragma once
// The "Ram Buffer Functions" dialog's model: what the Halcyon's RAM buffer is filled with.
// Clear (the current blank value), Pattern 1 and Pattern 2 each choose and close the dialog
// with OK; Cancel leaves it without a choice.

#include <cstdint>
#include <string>

class CRamBufferDlg {
public:
    enum Choice : int { CHOICE_CLEAR = 0, CHOICE_PATTERN_1 = 1, CHOICE_PATTERN_2 = 2 };

    // Opens the dialog through the installed windows: IDOK with a choice, else IDCANCEL.
    int DoModal();
    // Help text 3531 and the choice Clear.
    void OnInitDialog();
    const std::string& GetHelpText() const { return m_help; }
    int GetChoice() const { return m_choice; }
    // A button: Clear, Pattern 1 or Pattern 2; other values are ignored.
    void Choose(int choice);

private:
    std::string m_help;
    int m_choice = CHOICE_CLEAR;
};
