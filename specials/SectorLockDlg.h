#pragma once
// The sector-locking dialogs of special-function families 17 (IDD 160), 24 (IDD 170) and 22
// (IDD 159): one box per sector on pages of 40, with Read and Prog through special operation
// 19 on the Vireo, and the lock data in the programmer's RAM on the Halcyon. The boxes stay
// disabled until the locks were read, so a click can never write locks nobody has seen.

#include "specials/SectorLocks.h"
#include "specials/SpecialDlg.h"

#include <string>

class CSectorLockDlg : public CSpecialDlg {
public:
    // The dialog of a family: 17, 24 or 22.
    explicit CSectorLockDlg(int family);
    static int IddOf(int family);

    void OnInitDialog() override;
    void OnProg(int row) override;
    bool OnOK() override;

    const CSectorLocks& Locks() const { return m_locks; }
    bool BoxesEnabled() const { return m_locks.IsLoaded(); }
    bool ShowsRead() const { return IsVireo(); }
    // Family 22: the labels of the eight blocks.
    const std::vector<std::string>& BlockLabels() const { return m_blockLabels; }
    // A text beside the Prog button of a row ("Lock HI-ROM", "Perm Lock"); empty: "Prog".
    const std::string& ButtonText(int row) const { return m_buttonTexts[row - 1]; }

    void OnRead();
    // A click on the box of a sector.
    void OnBox(int sector, bool locked);

protected:
    int AutoIndex(int row) const override { return m_autoIndex[row - 1]; }

private:
    bool RunOperation19(int mode);
    void WriteRam();
    uint32_t DeviceSize() const;

    int m_family;
    CSectorLocks m_locks;
    std::array<int, kRows> m_autoIndex{};
    std::array<int, kRows> m_progIndex{};
    std::array<std::string, kRows> m_buttonTexts;
    std::vector<std::string> m_blockLabels;
};
