#pragma once
// The PIC configuration word dialog (IDD 169) of special-function families 9 and 30, for the
// Vireo (the data in the active object window) and the Halcyon (the data in the programmer's
// RAM): the configuration word and the user ID as the device's settings.

#include "specials/PicConfigWord.h"
#include "specials/WordSpecialDlg.h"

class CSpecial9Dlg : public CWordSpecialDlg {
public:
    static constexpr int kIdd = 169;

    CSpecial9Dlg() : CWordSpecialDlg(kIdd), m_data(0) {}

    void OnInitDialog() override;
    void OnProg(int row) override;

    const PicWordLayout& Layout() const { return m_data.Layout(); }
    int Selection(PicSetting s) const { return m_data.Selection(s); }
    void OnSelect(PicSetting s, int item) { OnList(PicSettingId(s), item); }

    std::vector<SpecialList> Lists() const override;
    int ListSelection(int id) const override;
    std::string UserIdText() const override { return m_data.UserIdText(); }
    std::string WordText() const override { return IsLoaded() ? m_data.WordText() : "-"; }
    std::string WordLabel() const override { return "Configuration Word:"; }

protected:
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data.Load(bytes); }
    bool StoreTo(ISpecialBytes& bytes, bool ram) override { return m_data.Store(bytes, ram); }
    uint32_t TopAddress() const override;
    void SelectList(int id, int item) override;
    bool TakeUserId(const std::string& text) override { return m_data.EditUserId(text); }

private:
    // The settings the window lists: the variant's rows, then Code Protect and Data EE
    // Protect where shown.
    std::vector<PicSetting> Shown() const;

    CPicConfigWord m_data;
};
