#pragma once
// The Play JAM File dialog of the program: it runs as its window, over the active window.

#include "jtag/PlayJamWindows.h"

class CQtPlayJamWindows : public IPlayJamWindows {
public:
    int RunPlayJam(CPlayJamDlg& dialog) override;
};

void InstallPlayJamWindows();
