#pragma once
// The frame of the option-byte dialogs (IDD 142, 164 and 184, Vireo only): values typed in
// hexadecimal into boxes filtered on every keystroke, Prog buttons and a Read button that run
// the family's special operation, and the state the device in the socket answered, shown in
// the group "State of device in socket". One window lays them all out
// (specials/ui/OptionByteWindow.h).

#include "specials/SpecialDlg.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A value box: its control id, the label beside it, its width in hexadecimal digits.
struct OptionBox {
    int id;
    std::string label;
    int digits;
};

// A line of the read-back group: the label's and the value's control ids, the label, and the
// longest value it shows (the window keeps room for it, so that a read does not resize it).
struct OptionStateRow {
    int labelId;
    int valueId;
    std::string label;
    std::string widest;
};

class COptionByteDlg : public CSpecialDlg {
public:
    using CSpecialDlg::CSpecialDlg;

    // The boxes shown (none: no box group).
    virtual std::vector<OptionBox> Boxes() const = 0;
    virtual std::string BoxText(int id) const = 0;
    // A change of a box: false when refused (the window puts BoxText back and beeps).
    virtual bool OnBoxEdited(int id, const std::string& text) = 0;
    // The read-back lines (none: no group and no Read).
    virtual std::vector<OptionStateRow> StateRows() const = 0;
    // A read-back value: "-" until a read succeeded.
    virtual std::string StateText(int valueId) const = 0;
    // A note under the boxes; empty: none.
    virtual std::string Note() const { return {}; }
    bool StateRead() const { return m_stateRead; }

    void OnRead() { RunOperation(0, 0); }
    // The direct-store form where the dialog uses it: the flag stored without a host command.
    void OnAuto(int row) override;

protected:
    // The family's special operation with the code and value; on success its state bytes are
    // what the dialog shows, and a failure leaves what was shown.
    void RunOperation(int code, uint32_t value);
    // The operation code and how many state bytes it answers.
    virtual int OperationCode() const = 0;
    virtual uint32_t StateLength() const = 0;
    const std::array<uint8_t, 5>& State() const { return m_state; }

    bool m_directAuto = true;

private:
    std::array<uint8_t, 5> m_state{};
    bool m_stateRead = false;
};
