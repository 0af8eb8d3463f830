#pragma once
// The windows of the dialogs that device operations open: the append range, manual
// programming and the need-blank question (the Halcyon's send-data range opens through
// controllers/HalcyonWindows.h). Core code runs each dialog
// model through the windows installed here: the program installs Qt windows
// (controllers/ui/OperationDialogWindows.h), tests a scripted fake. Without either, every
// dialog is left as with Escape: the append range is cancelled, manual
// programming is done at once and the need-blank question is aborted.

class CAppendSpecDlg;
class CManualProgDlg;
class CNeedBlankDlg;

class IOperationDialogs {
public:
    virtual ~IOperationDialogs() = default;

    // Each runs its dialog modally on the model, which holds the user's choice afterwards;
    // the result is the dialog's (IDOK, IDCANCEL, or the need-blank dialog's Ignore).
    virtual int RunAppendSpec(CAppendSpecDlg& dialog) = 0;
    virtual int RunManualProg(CManualProgDlg& dialog) = 0;
    virtual int RunNeedBlank(CNeedBlankDlg& dialog) = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IOperationDialogs* SetOperationDialogs(IOperationDialogs* dialogs);
IOperationDialogs& OperationDialogs();
