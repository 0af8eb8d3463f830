#pragma once
// "Need Blank Device": the device in the socket is not blank. The user inserts another device
// and tests again (OK), programs this one anyway (Ignore) or aborts (Abort, the cancel
// button). The caller reads the dialog's result and, once it has closed, the abort flag.

#include <string>

class CNeedBlankDlg {
public:
    // The dialog's results: OK, Abort (the cancel result) and Ignore.
    enum Result : int { RESULT_OK = 1, RESULT_ABORT = 2, RESULT_IGNORE = 3 };

    // Runs the dialog through the installed windows; its result.
    int DoModal();
    // The opening: the abort flag cleared.
    void OnInitDialog() { m_aborted = false; }

    // The buttons; each gives the result the dialog ends with.
    int OnOK() { return RESULT_OK; }
    int OnCancel();
    int OnIgnore() { return RESULT_IGNORE; }

    bool IsAborted() const { return m_aborted; }
    // The text the dialog shows.
    static const std::string& GetText();

private:
    bool m_aborted = false;
};
