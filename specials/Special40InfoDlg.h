#pragma once
// The Halcyon's dialog for special-function family 40 (IDD 264): information only. The
// programmer always takes the EEPROM, fuse and lock bytes from its buffer, so there is nothing
// to program or switch here; the dialog says so and has only Done.

#include "specials/SpecialDlg.h"

class CSpecial40InfoDlg : public CSpecialDlg {
public:
    static constexpr int kIdd = 264;

    CSpecial40InfoDlg() : CSpecialDlg(kIdd) {}

    void OnInitDialog() override;
    void OnProg(int) override {}
    void OnAuto(int) override {}
};
