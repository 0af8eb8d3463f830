/*
 * Turns the raw bytes of the link into readable text and sends keys and control codes back.
 * OnInitDialog has to run first, as it supplies the port; each timer tick then moves waiting bytes
 * through Append into the text. Without a port, ticks, keys and buttons do nothing.
 */
#include "link/DirectCommsDlg.h"

#include "link/ComPort.h"
#include "link/ConnectionWindows.h"
#include "platform/TextUtil.h"

namespace {
constexpr CDirectCommsDlg::Button kButtons[] = {
    {1124, "Reset", LINK_RESET},
    {1518, "Send 5A's (Z's)", LINK_TEST_5A},
    {1519, "Echo", LINK_TEST_ECHO},
    {1520, "Incr Pattern", LINK_TEST_INCREMENT},
    {1521, "Terminator", LINK_END_OF_LINE},
};
} // namespace

std::span<const CDirectCommsDlg::Button> CDirectCommsDlg::Buttons() { return kButtons; }

int CDirectCommsDlg::DoModal() {
    OnInitDialog();
    return ConnectionWindows().RunDirectComms(*this);
}

void CDirectCommsDlg::OnInitDialog() {
    if (!m_port)
        m_port = GetMainComPort();
    m_column = 0;
}

bool CDirectCommsDlg::OnTimer() {
    if (!m_port)
        return false;
    int taken = 0;
    for (; taken < kMostBytesPerTick; ++taken) {
        const int c = m_port->GetC();
        if (c < 0)
            break;
        Append(static_cast<uint8_t>(c));
    }
    // Example: at 30500 characters the search for a line end starts at 10500 and the cut falls
    // just after it; with none found, exactly 20000 characters stay.
    if (m_text.size() > kTextLimit) {
        // Whole lines go: the cut falls after a line end.
        const size_t from = m_text.size() - kTextKept;
        const size_t lineEnd = m_text.find('\n', from);
        m_text.erase(0, lineEnd == std::string::npos ? from : lineEnd + 1);
    }
    return taken > 0;
}

void CDirectCommsDlg::Append(uint8_t byte) {
    // A line feed leaves the column alone; the carriage return is what resets it.
    if (byte == '\n') {
        m_text += '\n';
        return;
    }
    if (byte == '\r') {
        m_text += '\r';
        m_column = 0;
        return;
    }
    if (byte < 0x20 || byte >= 0x80)
        m_text += Format("[%02x]", byte);
    else
        m_text += static_cast<char>(byte);
    // Columns count bytes, not characters shown: 0x07 adds the four characters "[07]" but one
    // column.
    if (++m_column == kLineColumns) {
        m_text += "\r\n";
        m_column = 0;
    }
}

void CDirectCommsDlg::OnKeyDown(int virtualKey) {
    if (!m_port)
        return;
    if (virtualKey == kVirtualKeyReturn) {
        m_port->PutCtrlAndFlush(LINK_END_OF_LINE);
        return;
    }
    m_port->PutC(static_cast<uint8_t>(virtualKey));
    m_port->PutCFlush();
}

void CDirectCommsDlg::SendCode(int code) {
    if (m_port)
        m_port->PutCtrlAndFlush(code);
}
