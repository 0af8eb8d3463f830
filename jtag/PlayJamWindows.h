#pragma once
// The window of the Play JAM File dialog. Core code runs the model through the windows
// installed here: the program installs the Qt window (jtag/ui/QtPlayJamWindows.h), tests a
// scripted fake. Without either, the dialog is cancelled.

class CPlayJamDlg;

class IPlayJamWindows {
public:
    virtual ~IPlayJamWindows() = default;
    // Runs the dialog modally on the model; IDOK (Play) or IDCANCEL.
    virtual int RunPlayJam(CPlayJamDlg& dialog) = 0;
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
IPlayJamWindows* SetPlayJamWindows(IPlayJamWindows* windows);
IPlayJamWindows& PlayJamWindows();
