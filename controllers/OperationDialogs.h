#pragma once
// The windows of the dialogs that device operations open: the append specification, manual
// programming, the need-blank question and the send-data range. Core code runs each dialog
// model through the windows installed here: the program installs Qt windows
// (controllers/ui/OperationDialogWindows.h), tests a scripted fake. Without either, every
// dialog is left as with Escape: the append and the send-data ranges are cancelled, manual
// programming is done at once and the need-blank question is aborted.

class CAppendSpecDlg;
class CManualProgDlg;
class CNeedBlankDlg;
class CSendDataDlg;

class IOperationDialogs {
public:
    virtual ~IOperationDialogs() = default;

    // Each runs its dialog modally on the model, which holds the user's choice afterwards;
    // the result is the dialog's (IDOK, IDCANCEL, or the need-blank dialog's Ignore).
    virtual int RunAppendSpec(CAppendSpecDlg& dialog) = 0;
    virtual int RunManualProg(CManualProgDlg& dialog) = 0;
    virtual int RunNeedBlank(CNeedBlankDlg& dialog) = 0;
    virtual int RunSendData(CSendDataDlg& dialog) = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IOperationDialogs* SetOperationDialogs(IOperationDialogs* dialogs);
IOperationDialogs& OperationDialogs();
