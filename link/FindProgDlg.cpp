/*
 * Runs the programmer search inside its dialog. DoModal clears the found flag and returns what
 * Search left there, not the window's result, so windows that never call Search report nothing
 * found.
 */
#include "link/FindProgDlg.h"

#include "link/ComPort.h"
#include "link/ConnectionWindows.h"
#include "platform/TextUtil.h"

int CFindProgDlg::DoModal() {
    OnInitDialog();
    m_found = 0;
    ConnectionWindows().RunFindProg(*this);
    return m_found;
}

std::string CFindProgDlg::GetPortName() const {
    if (m_portClass == PORT_USB)
        return "USB";
    return Format("Parallel Port %d", m_lptIndex + 1);
}

int CFindProgDlg::Search() {
    if (!m_port)
        m_found = 0;
    else
        m_found = m_serial ? m_port->FindOnAdapter(*m_serial) : m_port->FindProgrammer(m_probeWord);
    return m_found;
}
