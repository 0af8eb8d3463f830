#pragma once
// The "Send Data to Programmer Buffer" dialog's model: the range of the Halcyon's RAM buffer
// that an object file is downloaded into, the file range that matches it and whether the
// buffer is cleared first. Addresses are in the device's units (words for a 16-bit device).
// Changing a buffer address or the file start moves the file end to match; changing the file
// end moves the buffer end.
//
// OK (after the window has closed) checks the range against the RAM (message 126; 430 without
// RAM), gives it to the controller in bytes and runs the controller's download operation.

#include "controllers/HexAddressEdit.h"

#include <cstdint>
#include <string>

class CHalcyonCtrl;

class CSendDataDlg {
public:
    enum Edit : int { BUFFER_FROM = 0, BUFFER_TO = 1, FILE_FROM = 2, FILE_TO = 3 };

    // The controller that shows the dialog and the operation its OK runs.
    void SetController(CHalcyonCtrl* controller, int operationCode);

    // Opens the dialog through the installed windows, and runs OK when it ended with OK.
    int DoModal();
    // Help text 3530, the unit, the whole range the device needs in the RAM, clear set.
    void OnInitDialog();

    const std::string& GetHelpText() const { return m_help; }
    bool IsWordAddresses() const { return m_unit == 2; }
    int GetSplitFactor() const { return m_splitFactor; }
    uint32_t GetHighest() const { return m_highestOffered; }
    const std::string& GetText(Edit edit) const { return m_edits[edit].Text(); }
    uint32_t GetValue(Edit edit) const { return m_edits[edit].Value(); }
    bool GetClear() const { return m_clear; }
    void SetClear(bool clear) { m_clear = clear; }

    // The edits' texts changed.
    void OnChangeBufferFrom(const std::string& text);
    void OnChangeBufferTo(const std::string& text);
    void OnChangeFileFrom(const std::string& text);
    void OnChangeFileTo(const std::string& text);
    // The user left an edit: it shows its value again (an emptied one, say).
    void OnEditFinished(Edit edit) { m_edits[edit].Settle(); }
    void OnOK();

private:
    void MatchFileTo();

    CHalcyonCtrl* m_controller = nullptr;
    int m_operation = 0;
    std::string m_help;
    CHexAddressEdit m_edits[4];
    uint32_t m_highestOffered = 0;
    bool m_clear = true;
    uint32_t m_unit = 1;
    uint32_t m_splitFactor = 1;
};
