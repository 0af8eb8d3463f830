#pragma once
// The Qt windows of serial numbering, installed for core code to open.

#include "controllers/SerialNumDlg.h"

class CQtSerialWindows : public ISerialWindows {
public:
    void RunSerialNumbering(CSerialNumDlg& model) override;
    bool RunNextSerial(CSerialNumDlg& model) override;
};

// Makes the serial-numbering commands open these windows.
void InstallSerialWindows();
