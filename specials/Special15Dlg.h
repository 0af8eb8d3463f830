#pragma once
// The protect register dialog of special-function family 15 (IDD 163, Vireo and Garnet): the
// lowest address to lock, in words, typed in hexadecimal; Clear, Write and the permanent
// Disable of the register; and the lowest locked address read back from the device. The
// Prog buttons wait for a first successful Read.

#include "specials/TypedValueDlg.h"

#include <array>
#include <cstdint>

class CSpecial15Dlg : public CTypedValueDlg {
public:
    static constexpr int kIdd = 163;
    static constexpr int kAddressBox = 1178;

    CSpecial15Dlg() : CTypedValueDlg(kIdd) {}

    void OnInitDialog() override;
    void OnProg(int row) override;
    void OnAuto(int row) override;
    bool OnOK() override { return ValidateLowestAddress(); }
    void OnRead() override;

    // The box into special value 0; false (message 127, the stored value back) when refused.
    bool ValidateLowestAddress();

    // The operation code a row's Prog runs: Clear and Write swap codes on the Garnet, so
    // that both programmers send the same special.
    int OperationCode(int row) const;

private:
    uint32_t DeviceSize() const;
    std::string StoredAddressText() const;
    bool RunOperation(int code);

    std::array<uint8_t, 2> m_state{};
};
