#pragma once
// The windows of the Halcyon's RAM dialogs: Upload Data, Ram Buffer Functions and Send Data
// to Programmer Buffer. Core code runs each dialog model through the windows installed here:
// the program installs Qt windows (controllers/ui/QtHalcyonWindows.h), tests a scripted fake.
// Without either, every dialog is cancelled.

class CRamBufferDlg;
class CSendDataDlg;
class CUploadDataDlg;

class IHalcyonWindows {
public:
    virtual ~IHalcyonWindows() = default;
    // Each runs its dialog modally on the model, which holds the user's choice afterwards; the
    // result is the dialog's (IDOK, IDCANCEL). Upload Data ends with IDOK only once the
    // model's OnOK accepted the choice.
    virtual int RunUploadData(CUploadDataDlg& dialog) = 0;
    virtual int RunRamBuffer(CRamBufferDlg& dialog) = 0;
    virtual int RunSendData(CSendDataDlg& dialog) = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IHalcyonWindows* SetHalcyonWindows(IHalcyonWindows* windows);
IHalcyonWindows& HalcyonWindows();
