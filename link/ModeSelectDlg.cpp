/*
 * Works out the dialog's opening state from the port object, the driver flag and the USB flag,
 * lets the installed windows run it, and stores what was chosen. The setters must be called before
 * DoModal, because OnInitDialog reads their values once. During the run the window changes the
 * checked state, and Choose turns it into the results that the getters return and the profile
 * keeps.
 */
#include "link/ModeSelectDlg.h"

#include "link/ComPort.h"
#include "link/ConnectionWindows.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace {
const std::string kNoAddress = "  -";
}

int CModeSelectDlg::DoModal() {
    // Cleared first, so a window that closes without choosing yields mode 0 and not the mode of an
    // earlier run.
    m_mode = 0;
    OnInitDialog();
    ConnectionWindows().RunModeSelect(*this);
    return m_mode;
}

void CModeSelectDlg::OnInitDialog() {
    m_hintText = LoadString(kHintTextId);
    m_modesText = LoadString(kModesTextId);
    m_radioEnabled[RADIO_USB] = m_usbAvailable != 0;
    if (m_portClass == PORT_USB)
        m_checked = RADIO_USB;
    const uint32_t portCount = m_port ? m_port->GetPortCount() : 0;
    if (portCount > 1 || m_usbAvailable)
        m_printerChecked = true;
    // Runs after the USB choice above because it may replace the checked radio.
    InitParallel(portCount);
}

void CModeSelectDlg::InitParallel(uint32_t portCount) {
    // An LPT radio is checked only while the port class is not USB.
    const bool usb = m_portClass == PORT_USB;
    if (!m_driverOpen) {
        m_parallelShown = false;
        m_addressesShown = false;
        if (m_usbAvailable)
            m_checked = RADIO_USB;
        return;
    }
    if (m_port && m_port->AreAddressesUnused()) {
        // The driver addresses the ports itself: only how many there are counts.
        m_addressesShown = false;
        for (int n = 0; n < kLptCount; ++n)
            m_radioEnabled[n] = portCount >= static_cast<uint32_t>(n + 1);
        // Two ports enable LPT1 and LPT2 and check index 1, LPT2. Four ports enable all three
        // radios but check none, since index 3 would be the USB radio.
        if (!usb && portCount >= 1 && portCount <= kLptCount)
            m_checked = static_cast<int>(portCount) - 1;
        return;
    }
    int bases = 0;
    int highest = RADIO_NONE;
    for (int n = 0; n < kLptCount; ++n) {
        const uint32_t base = m_port ? m_port->GetPortBase(n) : 0;
        m_addressText[n] = base ? Format("%03X", base) : kNoAddress;
        m_addressEnabled[n] = base != 0;
        m_radioEnabled[n] = base != 0;
        // With bases 0x378, 0 and 0x278 the fields read 378, a dash and 278; highest ends at 2, so
        // LPT3 is checked, and two bases also tick the printer box.
        if (base) {
            ++bases;
            highest = n;
        }
    }
    if (!usb && highest != RADIO_NONE)
        m_checked = highest;
    if (bases > 1)
        m_printerChecked = true;
    m_forceChecked = m_port && m_port->IsForced();
}

bool CModeSelectDlg::IsRadioEnabled(int radio) const {
    return radio >= RADIO_LPT1 && radio <= RADIO_USB && m_radioEnabled[radio];
}

const std::string& CModeSelectDlg::GetAddressText(int lpt) const {
    // The fallback is a static string, so the returned reference stays valid for an index out of
    // range.
    return lpt >= 0 && lpt < kLptCount ? m_addressText[lpt] : kNoAddress;
}

bool CModeSelectDlg::IsAddressEnabled(int lpt) const {
    return lpt >= 0 && lpt < kLptCount && m_addressEnabled[lpt];
}

void CModeSelectDlg::CheckRadio(int radio) {
    if (radio == RADIO_NONE || IsRadioEnabled(radio))
        m_checked = radio;
}

void CModeSelectDlg::Choose(int mode) {
    // The mode is set before saving because SaveChoices writes it as ComMode.
    m_mode = mode;
    SaveChoices();
}

void CModeSelectDlg::Abort() { m_mode = CONNECTION_ABORT; }

void CModeSelectDlg::Cancel() { m_mode = 0; }

void CModeSelectDlg::SaveChoices() {
    if (m_checked == RADIO_USB) {
        m_lptIndex = 0;
        m_portClass = PORT_USB;
    } else if (m_checked != RADIO_NONE) {
        m_lptIndex = m_checked;
        m_portClass = PORT_PARALLEL;
    }
    m_printerFlag = m_printerChecked ? 1 : 0;
    m_forceFlag = m_forceChecked ? 1 : 0;
    WriteProfileInt("Communications", "ComMode", m_mode);
    // Stored counting from 1: index 0 is written as 1, which is also what a USB choice stores.
    WriteProfileInt("Communications", "LPTNo", m_lptIndex + 1);
    WriteProfileInt("Communications", "PrinterAv", m_printerFlag);
    WriteProfileInt("Communications", "ForceLpt", m_forceFlag);
    WriteProfileInt("Communications", "PortClass", m_portClass);
}
