#pragma once
// The configuration-byte dialog of special-function family 27 (IDD 142, Vireo only): the byte
// typed in hexadecimal is the Vireo's special value 0, stored at every valid keystroke; Prog
// writes it into the device in the socket and Read shows the byte the device holds.

#include "specials/OptionByteDlg.h"

class CSpecial27Dlg : public COptionByteDlg {
public:
    static constexpr int kIdd = 142;

    CSpecial27Dlg() : COptionByteDlg(kIdd) { m_directAuto = false; }

    void OnInitDialog() override;
    void OnProg(int row) override;

    std::vector<OptionBox> Boxes() const override;
    std::string BoxText(int id) const override;
    bool OnBoxEdited(int id, const std::string& text) override;
    std::vector<OptionStateRow> StateRows() const override;
    std::string StateText(int valueId) const override;

protected:
    int OperationCode() const override { return 22; }
    uint32_t StateLength() const override { return 1; }
};
