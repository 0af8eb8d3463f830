#pragma once
// The ST6 option-byte dialog of special-function family 18 (IDD 164, Vireo only). The variant
// bits decide the rows: bits 0-1 the option width (1 a byte, 2 a word; 0 none, and a "Lock"
// row instead), bits 2-3 the EEPROM (4: 64 bytes, 8: 128 bytes), bit 4 whether the option
// state is shown. The option value typed here lives in special value 1 while the dialog is
// open and goes back there when it closes; the device answers its five option bytes.

#include "specials/OptionByteDlg.h"

class CSpecial18Dlg : public COptionByteDlg {
public:
    static constexpr int kIdd = 164;

    CSpecial18Dlg() : COptionByteDlg(kIdd) {}

    void OnLaunch() override;
    void OnClosed() override;
    void OnInitDialog() override;
    void OnProg(int row) override;

    std::vector<OptionBox> Boxes() const override;
    std::string BoxText(int id) const override;
    bool OnBoxEdited(int id, const std::string& text) override;
    std::vector<OptionStateRow> StateRows() const override;
    std::string StateText(int valueId) const override;
    std::string Note() const override;

protected:
    // The "Lock" row performs special 0.
    int ProgIndex(int row) const override { return row == kLockRow ? 0 : row - 1; }
    int OperationCode() const override { return 20; }
    uint32_t StateLength() const override { return 5; }

private:
    static constexpr int kLockRow = 3;
    int Width() const { return Variant() & 3; }
    bool ShowsState() const { return (Variant() & 0x10) != 0; }

    uint32_t m_option = 0;
};
