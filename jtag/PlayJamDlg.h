#pragma once
// "Play JAM File": before a JAM/STAPL program is played the user picks the action to run
// from the ACTION names found in its text and ticks the procedure variables the program is to
// see. A text without ACTION offers the single action "Default", which cannot be changed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CPlayJamDlg {
public:
    static constexpr unsigned kExplanation = 3550;
    // The longest action name OK takes.
    static constexpr size_t kMaxAction = 20;
    static constexpr const char* kDefaultAction = "Default";

    // One procedure box: its JAM variable name, its control and whether it starts ticked.
    struct Procedure {
        const char* name;
        int control;
        bool ticked;
    };
    static constexpr size_t kProcedureCount = 15;
    // The boxes in the order the window shows them (alphabetical).
    static const std::array<Procedure, kProcedureCount>& Procedures();

    CPlayJamDlg();

    // The program text of the owner's object buffer: its data window and highest address.
    void SetProgram(const char* text, uint32_t highAddress) {
        m_text = text;
        m_highAddress = highAddress;
    }
    // Lists the actions of the text and selects the first.
    void InitDialog();
    const std::vector<std::string>& Actions() const { return m_actions; }
    // False when the text has no ACTION: the list holds "Default" alone.
    bool CanChooseAction() const { return m_canChoose; }

    const std::string& GetAction() const { return m_action; }
    void SetAction(const std::string& action) { m_action = action; }
    bool IsTicked(size_t index) const { return m_ticked.at(index); }
    void SetTicked(size_t index, bool ticked) { m_ticked.at(index) = ticked; }
    // The box of a variable name; false for a name no box has.
    bool IsTicked(const std::string& name) const;

    // OK: refuses (with a message) an action longer than 20 characters.
    bool Ok();
    // Runs the dialog through the installed windows; IDOK when Play was pressed.
    int DoModal();

private:
    const char* m_text = nullptr;
    uint32_t m_highAddress = 0;
    std::vector<std::string> m_actions;
    bool m_canChoose = false;
    std::string m_action;
    std::array<bool, kProcedureCount> m_ticked{};
};
