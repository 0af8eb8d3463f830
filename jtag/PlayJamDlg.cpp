/*
 * Holds the choices made before a program is played: InitDialog fills the action list from the
 * text set earlier, the window run by DoModal changes the action and the ticks, and Ok checks the
 * action. The ticks are kept by index, in step with the fixed procedure table.
 */
#include "jtag/PlayJamDlg.h"

#include "jtag/JamActionScanner.h"
#include "jtag/PlayJamWindows.h"
#include "platform/UiServices.h"

// The position in this table is also the index into m_ticked, so both change together when an
// entry moves.
const std::array<CPlayJamDlg::Procedure, CPlayJamDlg::kProcedureCount>& CPlayJamDlg::Procedures() {
    static const std::array<Procedure, kProcedureCount> procedures{{
        {"DO_BLANKCHECK", 1316, true},
        {"DO_CHECKCHAIN", 1323, false},
        {"DO_CHECKSUM", 1328, false},
        {"DO_ENTER_ISP", 1326, false},
        {"DO_ERASE", 1315, true},
        {"DO_EXIT_ISP", 1329, false},
        {"DO_PROGRAM", 1317, true},
        {"DO_QUERY_SECURITY", 1331, false},
        {"DO_READ", 1327, false},
        {"DO_READ_IDCODE", 1324, false},
        {"DO_READ_UES", 1319, false},
        {"DO_READ_USERCODE", 1325, false},
        {"DO_SECURE", 1320, false},
        {"DO_TEST", 1321, false},
        {"DO_VERIFY", 1318, true},
    }};
    return procedures;
}

CPlayJamDlg::CPlayJamDlg() {
    for (size_t i = 0; i < kProcedureCount; ++i)
        m_ticked[i] = Procedures()[i].ticked;
}

void CPlayJamDlg::InitDialog() {
    m_actions.clear();
    CJamActionScanner scanner(m_text, static_cast<int32_t>(m_highAddress));
    for (std::string name; scanner.FindNextAction(name);)
        m_actions.push_back(name);
    // Decided before the default is added; afterwards the list has at least one entry, which the
    // selection of the first relies on.
    m_canChoose = !m_actions.empty();
    if (!m_canChoose)
        m_actions.push_back(kDefaultAction);
    m_action = m_actions.front();
}

// The name must match exactly, case included.
bool CPlayJamDlg::IsTicked(const std::string& name) const {
    for (size_t i = 0; i < kProcedureCount; ++i)
        if (name == Procedures()[i].name)
            return m_ticked[i];
    return false;
}

bool CPlayJamDlg::Ok() {
    if (m_action.size() <= kMaxAction)
        return true;
    MessageBoxText("Please enter no more than 20 characters.", MsgButtons::Ok,
                   MsgIcon::Exclamation);
    return false;
}

int CPlayJamDlg::DoModal() { return PlayJamWindows().RunPlayJam(*this); }
