#pragma once
// The windows of the small dialogs the device operations open: the append specification,
// manual programming and Need Blank Device. Core code runs each dialog model through the
// windows installed here: the program installs Qt windows (controllers/ui/OperationWindows.h),
// tests a scripted fake. Without either, the append and manual dialogs are cancelled and the
// Need Blank Device dialog aborts.

class CAppendSpecDlg;
class CManualProgDlg;
class CNeedBlankDlg;

class IOperationWindows {
public:
    virtual ~IOperationWindows() = default;
    // Each runs its dialog modally on the model; the result is the dialog's.
    virtual int RunAppendSpec(CAppendSpecDlg& dialog) = 0;
    virtual int RunManualProg(CManualProgDlg& dialog) = 0;
    virtual int RunNeedBlank(CNeedBlankDlg& dialog) = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IOperationWindows* SetOperationWindows(IOperationWindows* windows);
IOperationWindows& OperationWindows();
