#pragma once
// The operation dialogs of the program: every one that core code opens runs as its window,
// over the active window.

#include "controllers/OperationWindows.h"

class CQtOperationWindows : public IOperationWindows {
public:
    int RunAppendSpec(CAppendSpecDlg& dialog) override;
    int RunManualProg(CManualProgDlg& dialog) override;
    int RunNeedBlank(CNeedBlankDlg& dialog) override;
};

void InstallOperationWindows();
