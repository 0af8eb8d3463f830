#pragma once
// The PIC18 configuration dialog (IDD 207) of special-function family 35, for the Vireo (the
// bytes in the active object window) and the Halcyon (the bytes in the programmer's RAM): the
// configuration bytes as settings and protection boxes on the variant's pages, and the User
// ID. A read that fails part way leaves the shown bytes as they were.

#include "specials/DataSpecialDlg.h"
#include "specials/Pic18Config.h"

#include <string>

class CSpecial35Dlg : public CDataSpecialDlg {
public:
    static constexpr int kIdd = 207;

    CSpecial35Dlg() : CDataSpecialDlg(kIdd), m_data(0) {}

    void OnInitDialog() override;

    const CPic18Config& Data() const { return m_data; }
    const Pic18Layout& Layout() const { return m_data.Layout(); }

    // The user's edits; each writes the bytes back at once. A refused ID returns false: the
    // window puts the last accepted ID back and beeps.
    void OnSelect(int settingId, int item);
    void OnCheck(int boxId, bool checked);
    bool OnUserIdEdited(const std::string& text);

protected:
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data.Read(bytes); }
    bool StoreTo(ISpecialBytes& bytes, bool ram) override { return m_data.Write(bytes, ram); }
    uint32_t TopAddress() const override { return Layout().rangeEnd; }

private:
    CPic18Config m_data;
};
