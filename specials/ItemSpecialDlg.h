#pragma once
// The two data-driven switch dialogs of the Vireo (IDD 188 and 253): which of the five
// functions exist, what they are called and whether each has a Prog button, an Auto box or
// both comes from the item table of the device's family and variant, not from the dialog.
// IDD 253's Prog buttons run the family's own operation, and its Auto boxes may exclude each
// other (family 43 variant 3).

#include "specials/SpecialDlg.h"

#include <array>
#include <cstdint>

class CItemSpecialDlg : public CSpecialDlg {
public:
    struct Item {
        uint32_t label = 0; // string id; 0: no such function
        bool autoShown = false;
        bool progShown = false;
    };

    explicit CItemSpecialDlg(int idd) : CSpecialDlg(idd) {}

    // The items the launcher sets for a family and variant; all empty for an unlisted one.
    static std::array<Item, 5> ItemsFor(int family, int variant);

    void OnLaunch() override;
    void OnInitDialog() override;
    void OnProg(int row) override;
    void OnAuto(int row) override;

private:
    int m_family = 0;
    std::array<Item, 5> m_items{};
    // exclusion[i][j]: ticking Auto box i clears Auto box j.
    std::array<std::array<bool, 5>, 5> m_exclusion{};
};
