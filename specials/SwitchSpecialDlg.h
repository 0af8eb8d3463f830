#pragma once
// The switch-only special dialogs (the twelve of the lock, polarity and configuration
// families, and the device-locking dialogs of families 4 to 7): each special function is
// performed now (Prog) or marked for the programming cycle (Auto). One class serves them all,
// driven by the row
// table of its IDD (SwitchSpecialDlg.cpp): caption, help texts, rows with their labels and
// the Garnet's special index, and the rule by which that dialog's rows are shown, relabelled,
// coupled or disabled by family and variant.

#include "specials/SpecialDlg.h"

#include <cstdint>
#include <string>
#include <vector>

// The rules in which the dialogs differ from the usual forms.
enum class SwitchRule {
    Usual,
    LockDevice,   // 132: Prog/Auto ids of their own; the Garnet sends 1 for JEDEC and POF
    UnlockLock,   // 135: variant 1 is one special shown as an exclusive pair
    ActiveLevel,  // 154: two exclusive boxes, both flags sent on every click
    ConfigBytes,  // 156: the Vireo has no Prog for rows 1 and 2
    Functions,    // 162: rows and labels by variant
    LockRange,    // 178: the Unlock row and the indexes by variant
    Cartridge,    // 187: the RAM access size, Auto stored directly
    ExclusiveSet, // 252: the Auto boxes exclude each other
    Encryption,   // 138: the encryption table's row by programmer
    LockOptions,  // 139: the encryption table and option register by variant and programmer
    SerialPair,   // 141: "Serial Enable" and "Serial Disable" exclude each other
};

struct SwitchRowLayout {
    const char* label = nullptr; // null: no such row
    int garnetIndex = -1;        // the index the Garnet's Prog sends
};

struct SwitchDialogLayout {
    int idd;
    const char* caption;
    uint32_t help;       // Vireo and Halcyon
    uint32_t garnetHelp; // 0: as the others
    bool centres;
    bool tooltips;
    bool f1;
    SwitchRule rule;
    SwitchRowLayout rows[5];
};

// A choice of the Cartridge rule's radio buttons.
struct SwitchChoice {
    int id;
    const char* label;
    uint32_t value;
};

class CSwitchSpecialDlg : public CSpecialDlg {
public:
    explicit CSwitchSpecialDlg(const SwitchDialogLayout& layout);
    // The row table of an IDD; null for an IDD that is not a switch-only dialog.
    static const SwitchDialogLayout* FindLayout(int idd);

    void OnInitDialog() override;
    void OnProg(int row) override;
    void OnAuto(int row) override;

    // The radio buttons of the RAM access size (IDD 187); empty elsewhere.
    const std::vector<SwitchChoice>& Choices() const { return m_choices; }
    int ChosenChoice() const { return m_chosen; }
    bool ChoicesEnabled() const { return m_choicesEnabled; }
    void OnChoice(int choice);

protected:
    int ProgIndex(int row) const override;
    int AutoIndex(int row) const override { return ProgIndex(row); }

private:
    void LayOutRows();
    void ApplyRule();
    // The exclusive pair of 135 variant 1 and 154: the other box follows the clicked one.
    void AutoUnlockLock(int row);
    void AutoActiveLevel(int row);
    void AutoExclusiveSet(int row);
    void AutoCartridge();
    void AutoSerialPair(int row);
    void RenewLockTooltip();

    const SwitchDialogLayout& m_layout;
    std::vector<SwitchChoice> m_choices;
    int m_chosen = -1;
    bool m_choicesEnabled = false;
};
