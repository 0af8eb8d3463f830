#pragma once
// The device selection dialogs of the program: every one that core code opens runs as its
// window, over the active window.

#include "devices/DeviceWindows.h"

class CQtDeviceWindows : public IDeviceWindows {
public:
    int RunTypeSelection(CDeviceTypeDlg& model) override;
    int RunTypeByCode(CTypeByCodeDlg& dialog) override;
    int RunFavourites(CFavouritesDlg& dialog) override;
    int RunTypeBySignature(CTypeBySigDlg& dialog) override;
};

void InstallDeviceWindows();
