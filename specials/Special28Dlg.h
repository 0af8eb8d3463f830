#pragma once
// The AVR fuse and lock value dialog of special-function family 28 (IDD 184, Vireo only): the
// fuse and lock values typed in hexadecimal, which Prog writes into the device in the socket,
// and the values the device holds, read back by Read and after each Prog. The typed values
// live in special values 1 and 2 while the dialog is open and go back there when it closes.

#include "specials/OptionByteDlg.h"

#include <array>
#include <cstdint>
#include <string>

class CSpecial28Dlg : public COptionByteDlg {
public:
    static constexpr int kIdd = 184;
    enum Value { FUSE = 0, LOCK = 1 };

    CSpecial28Dlg() : COptionByteDlg(kIdd) {}

    void OnLaunch() override;
    void OnClosed() override;
    void OnInitDialog() override;
    void OnProg(int row) override;

    // "(n bytes)" of the variant's EEPROM; empty for a variant without a known size.
    std::string EepromText() const;

    // The fuse box 1324 and the lock box 1325: "%02X".
    std::vector<OptionBox> Boxes() const override;
    std::string BoxText(int id) const override;
    bool OnBoxEdited(int id, const std::string& text) override;
    // What the device in the socket holds, fuse 1327 and lock 1328: "%02Xh".
    std::vector<OptionStateRow> StateRows() const override;
    std::string StateText(int valueId) const override;

protected:
    int OperationCode() const override { return 23; }
    uint32_t StateLength() const override { return 2; }

private:
    std::array<uint32_t, 2> m_values{0xFF, 0xFF};
};
