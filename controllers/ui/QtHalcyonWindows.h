#pragma once
// The Qt windows of the Halcyon's RAM dialogs, installed for core code to open.

#include "controllers/HalcyonWindows.h"

class CQtHalcyonWindows : public IHalcyonWindows {
public:
    int RunUploadData(CUploadDataDlg& dialog) override;
    int RunRamBuffer(CRamBufferDlg& dialog) override;
    int RunSendData(CSendDataDlg& dialog) override;
};

// Makes the Halcyon's RAM commands open these windows.
void InstallHalcyonWindows();
