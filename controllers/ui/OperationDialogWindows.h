#pragma once
// The dialogs of the device operations as windows: append range, manual programming,
// need blank device and send data.

#include "controllers/OperationDialogs.h"

class CQtOperationDialogs : public IOperationDialogs {
public:
    int RunAppendSpec(CAppendSpecDlg& dialog) override;
    int RunManualProg(CManualProgDlg& dialog) override;
    int RunNeedBlank(CNeedBlankDlg& dialog) override;
};

// Makes core code open these dialogs as windows.
void InstallOperationDialogs();
