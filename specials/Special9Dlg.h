#pragma once
// The PIC configuration word dialog (IDD 169) of special-function families 9 and 30, for the
// Vireo (the data in the active object window) and the Halcyon (the data in the programmer's
// RAM). It shows the configuration word and the user ID as the device's settings and writes
// back what the user changes, at once; showing the data writes nothing.

#include "specials/PicConfigWord.h"
#include "specials/SpecialDlg.h"

#include <string>

class ISpecialBytes;

class CSpecial9Dlg : public CSpecialDlg {
public:
    static constexpr int kIdd = 169;

    CSpecial9Dlg() : CSpecialDlg(kIdd), m_data(0) {}

    void OnInitDialog() override;
    void OnProg(int row) override;

    const PicWordLayout& Layout() const { return m_data.Layout(); }
    bool IsLoaded() const { return m_data.IsLoaded(); }
    // The item a setting's list shows; -1 none.
    int Selection(PicSetting s) const { return m_data.Selection(s); }
    std::string UserIdText() const { return m_data.UserIdText(); }
    std::string WordText() const { return m_data.IsLoaded() ? m_data.WordText() : "-"; }

    // The user's edits; each writes the data back at once. A refused ID returns false: the
    // window puts UserIdText back and beeps.
    void OnSelect(PicSetting s, int item);
    bool OnUserIdEdited(const std::string& text);
    void OnEnableEdit(bool on);
    void OnReadDevice();
    void OnOpenFile();

    bool FieldsEnabled() const { return m_fieldsEnabled; }
    bool EditEnabled() const { return m_editEnabled; }
    bool EditChecked() const { return m_editChecked; }
    const std::string& EditText() const { return m_editText; }
    bool ShowsFileButtons() const { return IsVireo(); }

private:
    bool Load(int kind);
    bool Store();
    void UpdateEditState();
    uint32_t TopAddress() const;

    CPicConfigWord m_data;
    bool m_fieldsEnabled = false;
    bool m_editEnabled = false;
    bool m_editChecked = false;
    std::string m_editText = "Enable Edit";
};
