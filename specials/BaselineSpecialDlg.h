#pragma once
// The configuration dialogs of the 12-bit PIC parts on the frame: the PIC16C5x dialogs of
// special-function family 8 (IDD 255 on the Vireo, IDD 261 on the Halcyon's RAM) and the
// PIC12C50x / 16C50x dialog of family 10 (IDD 256, both).

#include "specials/BaselineWordDlg.h"
#include "specials/WordSpecialDlg.h"

#include <memory>

class CBaselineSpecialDlg : public CWordSpecialDlg {
public:
    explicit CBaselineSpecialDlg(int idd) : CWordSpecialDlg(idd) {}

    void OnInitDialog() override;
    void OnProg(int row) override;

    std::vector<SpecialList> Lists() const override;
    int ListSelection(int id) const override;
    std::string UserIdText() const override { return m_data->UserIdText(); }
    std::string WordText() const override { return m_data->WordText(); }
    const CBaselineWordDlg& Data() const { return *m_data; }

protected:
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data->Load(bytes, IsHalcyon()); }
    bool StoreTo(ISpecialBytes& bytes, bool ram) override { return m_data->Store(bytes, ram); }
    uint32_t TopAddress() const override { return CBaselineWordDlg::kLowAddress; }
    void SelectList(int id, int item) override { m_data->Select(id, item); }
    bool TakeUserId(const std::string& text) override { return m_data->EditUserId(text); }

private:
    std::unique_ptr<CBaselineWordDlg> m_data;
};
