#pragma once
// The PIC17 configuration dialog (IDD 177) of special-function family 25 on the frame: the
// configuration word at 0x1FC00 as the variant's lists, in the active object window (Vireo,
// which programs it with the device and so has no Prog) or in the programmer's RAM (Halcyon).

#include "specials/Pic17ConfigDlg.h"
#include "specials/WordSpecialDlg.h"

class CPic17SpecialDlg : public CWordSpecialDlg {
public:
    static constexpr int kIdd = 177;

    CPic17SpecialDlg() : CWordSpecialDlg(kIdd), m_data(0) {}

    void OnInitDialog() override;
    void OnProg(int row) override;

    std::vector<SpecialList> Lists() const override;
    int ListSelection(int id) const override { return m_data.Selection(id); }
    std::string UserIdText() const override { return {}; }
    int UserIdDigits() const override { return 0; }
    std::string WordText() const override { return {}; }
    std::string WordLabel() const override { return {}; }
    const CSpecial25Dlg& Data() const { return m_data; }

protected:
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data.Read(bytes); }
    bool StoreTo(ISpecialBytes& bytes, bool) override { return m_data.Write(bytes); }
    uint32_t TopAddress() const override { return CSpecial25Dlg::kAddress + 1; }
    void SelectList(int id, int item) override { m_data.Select(id, item); }
    bool TakeUserId(const std::string&) override { return false; }

private:
    CSpecial25Dlg m_data;
};
