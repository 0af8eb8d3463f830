#pragma once
// The configuration-word dialogs of the data shape (IDD 161, 169, 177, 255, 256, 261): a few
// lists and check boxes that decode the word, a hexadecimal user ID and the word shown beside
// "Config.Word:" where the dialog has them. One window serves them all
// (specials/ui/WordSpecialWindow.h).

#include "specials/DataSpecialDlg.h"

#include <string>
#include <vector>

struct SpecialList {
    int id; // the control id
    std::string label;
    std::vector<std::string> items;
};

// A check box that stands for one bit of the data.
struct SpecialCheck {
    int id;
    std::string label;
};

class CWordSpecialDlg : public CDataSpecialDlg {
public:
    using CDataSpecialDlg::CDataSpecialDlg;

    virtual std::vector<SpecialList> Lists() const = 0;
    // The item a list shows; -1 none.
    virtual int ListSelection(int id) const = 0;
    virtual std::string UserIdText() const = 0;
    // 0: the dialog has no user ID.
    virtual int UserIdDigits() const { return 4; }
    virtual std::string WordText() const = 0;
    // Empty: the word is not shown.
    virtual std::string WordLabel() const { return "Config.Word:"; }
    virtual std::vector<SpecialCheck> Checks() const { return {}; }
    virtual bool CheckState(int /*id*/) const { return false; }

    // The user's edits; each writes the data back at once. A refused ID returns false: the
    // window puts UserIdText back and beeps.
    void OnList(int id, int item);
    void OnCheck(int id, bool on);
    bool OnUserIdEdited(const std::string& text);

protected:
    virtual void SelectList(int id, int item) = 0;
    virtual void SelectCheck(int /*id*/, bool /*on*/) {}
    virtual bool TakeUserId(const std::string& text) = 0;
};
