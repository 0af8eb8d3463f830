#pragma once
// The status and vector byte dialog of special-function family 23 (IDD 165, Vireo and
// Halcyon): three lock levels, the status and vector bytes typed in hexadecimal, and the
// clock-times-12 special of variant 2. With a Vireo the state bytes the device gives back are
// shown after Read and each Prog; with a Halcyon the rows are plain switches.

#include "specials/TypedValueDlg.h"

#include <array>
#include <cstdint>

class CSpecial23Dlg : public CTypedValueDlg {
public:
    static constexpr int kIdd = 165;
    enum Box : int { STATUS = 1428, VECTOR = 1429 };

    CSpecial23Dlg() : CTypedValueDlg(kIdd) {}

    void OnInitDialog() override;
    void OnProg(int row) override;
    void OnAuto(int row) override;
    bool OnOK() override { return ValidateStatus() && ValidateVector(); }
    void OnRead() override;

    // A box into special value 0 or 1 (its low byte); false (message 127, the stored value
    // back) when refused.
    bool ValidateStatus() { return ValidateByte(STATUS, 0); }
    bool ValidateVector() { return ValidateByte(VECTOR, 1); }

private:
    bool ValidateByte(int box, int value);
    std::string StoredText(int value) const;
    void RunOperation(int code);

    std::array<uint8_t, 4> m_state{};
};
