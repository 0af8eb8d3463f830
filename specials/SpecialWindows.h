#pragma once
// The windows of the special-function dialogs. Core code runs each dialog model through the
// windows installed here: the program installs Qt windows (specials/ui/QtSpecialWindows.h),
// tests a scripted fake. Without either, every dialog closes at once.

class CSpecialDlg;

class ISpecialWindows {
public:
    virtual ~ISpecialWindows() = default;
    // Runs the dialog modally on its model (OnInitDialog has run); IDOK or IDCANCEL.
    virtual int Run(CSpecialDlg& dialog) = 0;
    // An Auto flag changed: the programmer bar's special indicator is repainted.
    virtual void RefreshSpecialIndicator() {}
};

// Installs the windows; returns the previous ones. Null restores the windowless default.
ISpecialWindows* SetSpecialWindows(ISpecialWindows* windows);
ISpecialWindows& SpecialWindows();
