#pragma once
// The AVR fuse and lock value dialog of special-function family 28 (IDD 184, Vireo only): the
// fuse and lock values typed in hexadecimal, which Prog writes into the device in the socket,
// and the values the device holds, read back by Read and after each Prog. The typed values
// live in special values 1 and 2 while the dialog is open and go back there when it closes.

#include "specials/SpecialDlg.h"

#include <array>
#include <cstdint>
#include <string>

class CSpecial28Dlg : public CSpecialDlg {
public:
    static constexpr int kIdd = 184;
    enum Value { FUSE = 0, LOCK = 1 };

    CSpecial28Dlg() : CSpecialDlg(kIdd) {}

    void OnLaunch() override;
    void OnClosed() override;
    void OnInitDialog() override;
    void OnProg(int row) override;
    void OnAuto(int row) override;
    void OnRead();

    // "(n bytes)" of the variant's EEPROM; empty for a variant without a known size.
    std::string EepromText() const;
    // The box of a value: "%02X".
    std::string ValueText(Value which) const;
    // A change of a box: false when refused (the window puts ValueText back and beeps).
    bool OnValueEdited(Value which, const std::string& text);
    // What the device in the socket holds: "-" until a read succeeded, then "%02Xh".
    bool StateRead() const { return m_stateRead; }
    std::string StateText(Value which) const;

private:
    void RunOperation(int code, uint32_t value);

    std::array<uint32_t, 2> m_values{0xFF, 0xFF};
    std::array<uint8_t, 2> m_state{};
    bool m_stateRead = false;
};
