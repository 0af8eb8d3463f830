#pragma once
// The locking dialog (IDD 161) of special-function family 16 on the frame: the status byte
// with its block-protect bits and status-register write protect, stored right behind the
// device's memory area 0 in the active object window (Vireo) or the programmer's RAM
// (Halcyon). The Vireo's Prog programs the byte as the dialog holds it.

#include "specials/StatusByteDlg.h"
#include "specials/WordSpecialDlg.h"

class CStatusSpecialDlg : public CWordSpecialDlg {
public:
    static constexpr int kIdd = 161;
    static constexpr int kLockList = 1015, kWriteProtect = 1502;

    CStatusSpecialDlg() : CWordSpecialDlg(kIdd), m_data(0) {}

    void OnInitDialog() override;
    void OnProg(int row) override;

    std::vector<SpecialList> Lists() const override;
    int ListSelection(int id) const override;
    std::vector<SpecialCheck> Checks() const override;
    bool CheckState(int id) const override;
    std::string UserIdText() const override { return {}; }
    int UserIdDigits() const override { return 0; }
    std::string WordText() const override;
    std::string WordLabel() const override { return "Status Byte Value:"; }
    const CSpecial16Dlg& Data() const { return m_data; }
    uint32_t StatusAddress() const { return m_address; }

protected:
    bool LoadFrom(ISpecialBytes& bytes) override { return m_data.Read(bytes, m_address); }
    bool StoreTo(ISpecialBytes& bytes, bool) override { return m_data.Write(bytes, m_address); }
    uint32_t TopAddress() const override { return m_address; }
    void SelectList(int id, int item) override;
    void SelectCheck(int id, bool on) override;
    bool TakeUserId(const std::string&) override { return false; }

private:
    CSpecial16Dlg m_data;
    uint32_t m_address = 0;
};
