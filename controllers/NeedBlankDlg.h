#pragma once
// The "Need Blank Device" dialog without its window: the device in the socket is not blank;
// the user inserts another one and retries (OK), programs this one anyway (Ignore) or stops
// (Abort).

#include <cstdint>

class CNeedBlankDlg {
public:
    // The dialog's results; Abort is the cancel button.
    enum : int { RESULT_OK = 1, RESULT_ABORT = 2, RESULT_IGNORE = 3 };
    static constexpr uint32_t kTextId = 1072;

    // Runs the window; its result. Without a window the operation is aborted.
    int DoModal();

    void OnInitDialog() { m_aborted = false; }
    int OnOK() { return RESULT_OK; }
    int OnCancel() {
        m_aborted = true;
        return RESULT_ABORT;
    }
    int OnIgnore() { return RESULT_IGNORE; }
    bool IsAborted() const { return m_aborted; }

private:
    bool m_aborted = false;
};
