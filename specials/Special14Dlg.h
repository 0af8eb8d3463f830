#pragma once
// The block protection dialog of special-function family 14 (IDD 146): the high-endurance
// block and the protected blocks (first and count) of a serial EEPROM. With a Vireo the
// values are typed, written by Prog and read back from the device; the Prog buttons wait for
// a first successful Read. With a Halcyon the two rows are plain switches.

#include "specials/TypedValueDlg.h"

#include <array>
#include <cstdint>

class CSpecial14Dlg : public CTypedValueDlg {
public:
    static constexpr int kIdd = 146;
    enum Box : int { HIGH_ENDURANCE = 1138, QUANTITY = 1139, FIRST = 1140 };

    CSpecial14Dlg() : CTypedValueDlg(kIdd) {}

    void OnInitDialog() override;
    void OnProg(int row) override;
    bool OnOK() override;
    void OnRead() override;

    // The boxes into special values 0, and 1 and 2; false (message 127, the stored values
    // back in the boxes) when refused.
    bool ValidateHighEnduranceBlock();
    bool ValidateProtectBlocks();

private:
    bool RunOperation(int code);
    void ShowDeviceState();

    std::array<uint8_t, 3> m_state{};
};
