#pragma once
// The PIC18 configuration dialog (IDD 207) of special-function family 35, for the Vireo (the
// bytes in the active object window) and the Halcyon (the bytes in the programmer's RAM): the
// configuration bytes as settings and protection boxes on the variant's pages, and the User
// ID. What the user changes is written back at once; showing the bytes writes nothing, and a
// read that fails part way leaves the shown bytes as they were.

#include "specials/Pic18Config.h"
#include "specials/SpecialDlg.h"

#include <string>

class CSpecial35Dlg : public CSpecialDlg {
public:
    static constexpr int kIdd = 207;

    CSpecial35Dlg() : CSpecialDlg(kIdd), m_data(0) {}

    void OnInitDialog() override;

    const CPic18Config& Data() const { return m_data; }
    const Pic18Layout& Layout() const { return m_data.Layout(); }
    bool IsLoaded() const { return m_loaded; }

    // The user's edits; each writes the bytes back at once. A refused ID returns false: the
    // window puts the last accepted ID back and beeps.
    void OnSelect(int settingId, int item);
    void OnCheck(int boxId, bool checked);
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
    bool Write();
    void UpdateEditState();

    CPic18Config m_data;
    bool m_loaded = false;
    bool m_fieldsEnabled = false;
    bool m_editEnabled = false;
    bool m_editChecked = false;
    std::string m_editText = "Enable Edit";
};
