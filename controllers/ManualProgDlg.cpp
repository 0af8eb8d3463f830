/*
 * Keeps one address in force within a device, reads the location there and writes it on request.
 * Addresses count units of one or two bytes and are multiplied by m_unit only on the way to the
 * controller. Opening, stepping and typing a complete address end in ReadBack, which refreshes the
 * data text; programming runs the other way, from that text through ParseData to bytes, and then
 * reads back. A nonzero transfer result sets m_error, which stays until OnReset or a new opening.
 */
#include "controllers/ManualProgDlg.h"

#include "controllers/LinkedRanges.h"
#include "controllers/OperationDialogs.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {
constexpr const char* kRefusedSound = "SystemExclamation";
constexpr const char* kProgrammingError = "Programming Error";
} // namespace

int CManualProgDlg::DoModal() {
    OnInitDialog();
    return OperationDialogs().RunManualProg(*this);
}

void CManualProgDlg::OnInitDialog() {
    m_helpText = LoadString(kHelpTextId);
    m_statusText.clear();
    m_error = false;
    if (!m_controller)
        return;
    const CDeviceTypeDlg& device = m_controller->DeviceModel();
    m_unit = AddressUnit(device);
    // The device gives byte addresses: with m_unit 2, an end of 0x1FFFF becomes the address
    // 0xFFFF.
    m_highest = device.GetAreaEnd(MA_MANUAL) / m_unit;
    m_lowest = device.GetDeviceInfo().BottomAddress / m_unit;
    m_address = m_lowest;
    ShowAddress();
    ReadBack();
}

std::string CManualProgDlg::FormatAddress(uint32_t address) { return Format("%06X", address); }

void CManualProgDlg::SetStatusText(const std::string& text) {
    m_statusText = text;
    Changed();
}

void CManualProgDlg::OnChangeAddress(const std::string& text) {
    const std::string typed = ToUpperAscii(text);
    uint32_t address = 0;
    if (!typed.empty() && !ParseHexText(typed, 8, address)) {
        PlayNamedSound(kRefusedSound);
        return;
    }
    // What the user typed is what the box shows; the status line is cleared only then, as
    // clearing it repaints the window. No more digits bring an address past the end back.
    m_addressText = typed;
    const bool complete = !typed.empty() && address >= m_lowest;
    if (complete && address > m_highest) {
        PlayNamedSound(kRefusedSound);
        address = m_highest;
        m_addressText = FormatAddress(address);
    }
    SetStatusText("");
    if (complete)
        GoTo(address);
}

void CManualProgDlg::OnAddressEditFinished() {
    uint32_t address = 0;
    // An empty text fails to parse and so falls through to ShowAddress, which puts m_address back.
    const bool typed = ParseHexText(m_addressText, 8, address);
    if (typed && address == m_address)
        return;
    if (typed && address < m_lowest) {
        PlayNamedSound(kRefusedSound);
        GoTo(m_lowest);
    }
    ShowAddress();
}

void CManualProgDlg::GoTo(uint32_t address) {
    m_address = address;
    ReadBack();
}

void CManualProgDlg::OnUp() {
    SetStatusText("");
    if (m_address < m_highest) {
        ++m_address;
    } else {
        m_address = m_highest;
        PlayNamedSound(kRefusedSound);
    }
    ShowAddress();
    ReadBack();
}

void CManualProgDlg::OnDown() {
    SetStatusText("");
    if (m_address > m_lowest)
        --m_address;
    else
        PlayNamedSound(kRefusedSound);
    ShowAddress();
    ReadBack();
}

void CManualProgDlg::ShowData() {
    // A location that could not be read shows no value, not the buffer's own bytes.
    if (!m_dataRead)
        m_dataText = m_unit == 2 ? "????" : "??";
    else
        m_dataText = m_unit == 2 ? Format("%04X", m_data) : Format("%02X", m_data & 0xFF);
}

void CManualProgDlg::ReadBack() {
    uint8_t bytes[2] = {0xFF, 0xFF};
    // A failed read leaves m_data as it was; m_dataRead is what tells ShowData not to present it.
    m_dataRead = m_controller && m_controller->ReadLocation(m_address * m_unit, bytes, m_unit);
    // The high byte comes first, as in OnProg: bytes 12 and 34 make 0x1234.
    if (m_dataRead)
        m_data = static_cast<uint16_t>(m_unit == 2 ? bytes[0] << 8 | bytes[1] : bytes[0]);
    ShowData();
}

bool CManualProgDlg::ParseData() {
    uint32_t value = 0;
    // Two digits per byte, at most four, so the cast to 16 bits loses nothing.
    if (ParseHexText(ToUpperAscii(m_dataText), 2 * m_unit, value)) {
        m_data = static_cast<uint16_t>(value);
        return true;
    }
    ShowData();
    PlayNamedSound(kRefusedSound);
    return false;
}

void CManualProgDlg::OnProg() {
    SetStatusText("");
    // ParseData comes last, so the text is neither judged nor replaced while the programmer cannot
    // work.
    if (!m_controller || !m_controller->IsStatusOk() || !ParseData())
        return;
    uint8_t bytes[2] = {static_cast<uint8_t>(m_data), 0};
    if (m_unit == 2) {
        bytes[0] = static_cast<uint8_t>(m_data >> 8);
        bytes[1] = static_cast<uint8_t>(m_data);
    }
    m_dataText = m_unit == 2 ? "----" : "--";
    // The dashes must be painted before ProgramLocation, which holds up this call until it is
    // done.
    Changed();
    CWaitCursor wait;
    int result = 0;
    if (!m_controller->ProgramLocation(m_address * m_unit, bytes, m_unit, result))
        return;
    if (result != 0) {
        SetStatusText(kProgrammingError);
        m_error = true;
    }
    // A refused write is read back too, so the box shows what the location holds now.
    ReadBack();
}

void CManualProgDlg::OnReset() {
    if (m_controller)
        m_controller->ResetAfterError();
    // Cleared before SetStatusText, whose repaint then already finds the steps enabled.
    m_error = false;
    SetStatusText("");
}

void CManualProgDlg::OnOK() {
    if (m_controller)
        m_controller->EndManual();
}

void CManualProgDlg::OnClose() { OnOK(); }
