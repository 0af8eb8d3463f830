#pragma once
// The dialog (IDD 236) of the 8051-type flash microcontrollers with special bytes (special-
// function family 31): the special bytes are always programmed with the device, so their row
// is checked and disabled; the EEPROM row of the parts that have one; and, for the Vireo,
// Fix File Size, which makes the object window carry the special bytes so that a saved file
// includes them.

#include "specials/SpecialDlg.h"

class CSpecial31Dlg : public CSpecialDlg {
public:
    static constexpr int kIdd = 236;

    CSpecial31Dlg() : CSpecialDlg(kIdd) {}

    void OnInitDialog() override;
    // Neither row has a Prog of its own.
    void OnProg(int) override {}
    void OnAuto(int row) override;

    bool ShowsFixFileSize() const { return IsVireo(); }
    // The active object window (or, after asking, a file opened now) grown to the end of the
    // device's memory area 0, with the variant's special bytes made defined as they stand.
    void OnFixFileSize();

private:
    uint32_t m_deviceSize = 0;
};
