#pragma once
// The windows of the device selection dialogs. Core code runs each dialog model through the
// windows installed here: the program installs Qt windows (devices/ui/QtDeviceWindows.h),
// tests a scripted fake. Without either, every dialog is cancelled.

class CDeviceTypeDlg;
class CFavouritesDlg;
class CTypeByCodeDlg;
class CTypeBySigDlg;

class IDeviceWindows {
public:
    virtual ~IDeviceWindows() = default;
    // Each runs its dialog modally on the model; the result is the dialog's (IDOK, IDCANCEL).
    virtual int RunTypeSelection(CDeviceTypeDlg& model) = 0;
    virtual int RunTypeByCode(CTypeByCodeDlg& dialog) = 0;
    virtual int RunFavourites(CFavouritesDlg& dialog) = 0;
    virtual int RunTypeBySignature(CTypeBySigDlg& dialog) = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IDeviceWindows* SetDeviceWindows(IDeviceWindows* windows);
IDeviceWindows& DeviceWindows();
