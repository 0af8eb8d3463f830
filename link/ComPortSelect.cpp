// The link selection and the programmer search of the port object.

#include "link/ComPort.h"

#include "link/ConnectionWindows.h"
#include "link/FindProgDlg.h"
#include "link/LinkMessages.h"
#include "link/ModeSelectDlg.h"
#include "link/UsbLibraryLink.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {
constexpr const char* kSection = "Communications";
// Base addresses taken without asking.
constexpr uint32_t kStandardBases[] = {0x378, 0x278, 0x3BC};
// Room the raw probe gives the programmer; a Pelican answers it with exactly four bytes.
constexpr uint32_t kProbeRoom = 128;
constexpr uint32_t kProbeAnswer = 4;

bool IsStandardBase(uint32_t base) {
    for (uint32_t standard : kStandardBases)
        if (base == standard)
            return true;
    return false;
}

// Profile values are plain integers, so a stored 2 or -1 is refused rather than counted as true.
bool IsFlag(int value) { return value == 0 || value == 1; }
} // namespace

// The close request is only posted, so control comes back here and the caller still has to leave
// with the returned CONNECTION_ABORT. The member takes the same value so that both agree.
int CComPort::AbortSelection() {
    ConnectionWindows().PostCloseRequest();
    m_connectionMode = CONNECTION_ABORT;
    return CONNECTION_ABORT;
}

// Takes over each checked setting that passes and leaves the member alone for one that does not,
// so one bad entry does not discard the others. False makes SelectPort ask even if the stored mode
// is online.
bool CComPort::ReadStoredSettings() {
    m_connectionMode = GetProfileInt(kSection, "ComMode", 0);
    SetPortClass(GetProfileInt(kSection, "PortClass", PORT_PARALLEL));
    bool valid = true;
    // The profile counts ports from 1 and the index from 0: a stored 3 gives index 2, while 0 or 4
    // keeps the index held before and makes the settings invalid.
    const int lptNo = GetProfileInt(kSection, "LPTNo", 1);
    if (lptNo < 1 || lptNo > 3)
        valid = false;
    else
        m_lptIndex = lptNo - 1;
    // Without the driver there is no port list to hold the stored LPT against: the base is
    // then no reason to ask before a USB connection.
    const bool checkBase = m_driverOpen || m_portClass != PORT_USB;
    // Uses the index settled just above, so the LPT number must be handled first. A base such as
    // 0x378 passes; one outside the list passes only with m_addressesUnused set.
    if (checkBase && !IsStandardBase(m_bases[m_lptIndex]) && !m_addressesUnused)
        valid = false;
    const int printer = GetProfileInt(kSection, "PrinterAv", 1);
    if (IsFlag(printer))
        m_printerFlag = printer;
    else
        valid = false;
    const int force = GetProfileInt(kSection, "ForceLpt", 0);
    if (IsFlag(force))
        m_forced = force;
    else
        valid = false;
    // Set even when the result is false, so that base and index belong together.
    m_lptBase = m_bases[m_lptIndex];
    return valid;
}

// The dialog opens on the current state, and its answers are copied back only for a real mode:
// after Escape or abort the port settings stay as they were. The mode is only returned; storing it
// is left to SelectPort.
int CComPort::AskConnectionMode() {
    CModeSelectDlg dialog;
    dialog.SetComPort(this);
    dialog.SetUsbAvailable(m_usbAvailable);
    dialog.SetDriverOpen(m_driverOpen);
    dialog.SetPortClass(m_portClass);
    const int mode = dialog.DoModal();
    if (mode == kModeNotChosen || mode == CONNECTION_ABORT)
        return mode;
    SetLptIndex(dialog.GetLptIndex());
    m_printerFlag = dialog.GetPrinterFlag();
    SetForced(dialog.GetForceFlag());
    SetPortClass(dialog.GetPortClass());
    return mode;
}

// Settles the connection mode and, for online, finds the programmer. CONNECTION_ONLINE is returned
// only after a successful search; probeWord stays 0 unless the raw probe supplied it. With
// kModeNotChosen the stored settings decide, otherwise chosenMode goes ahead of them.
int CComPort::SelectPort(uint32_t& probeWord, int chosenMode) {
    probeWord = 0;
    LoadDrivers();
    // A failed version check on either link ends the selection, even if the other link could be
    // used.
    if (m_usbAvailable && !CheckUsbDllVersion(*m_usb))
        return AbortSelection();
    if (m_driverOpen && !CheckDriverVersion())
        return AbortSelection();
    // Must come before ReadStoredSettings, which judges the stored LPT number by its base address.
    if (m_driverOpen)
        QueryPortAddresses();
    bool valid = ReadStoredSettings();
    if (chosenMode != kModeNotChosen) {
        // Chosen before the connection in use was given up, which stored off line over it.
        m_connectionMode = chosenMode;
        WriteProfileInt(kSection, "ComMode", chosenMode);
        // An explicit choice lets the first pass search without the dialog, even if a stored
        // setting was bad.
        valid = true;
    }
    // Example: with online stored and valid settings, the first pass searches without asking. If
    // that fails, asked and valid are both false in the next pass, so the dialog opens and the
    // user can pick another port or mode.
    for (bool asked = chosenMode != kModeNotChosen;; asked = false) {
        if (!asked && (m_connectionMode != CONNECTION_ONLINE || !valid)) {
            m_connectionMode = AskConnectionMode();
            // Escape chooses nothing: the program goes on with files only, and the next
            // start asks again.
            if (m_connectionMode == kModeNotChosen) {
                m_connectionMode = CONNECTION_OFFLINE;
                return m_connectionMode;
            }
        }
        // A search that fails always asks again.
        valid = false;
        if (m_connectionMode == CONNECTION_DEMO || m_connectionMode == CONNECTION_OFFLINE)
            return m_connectionMode;
        // Reached by CONNECTION_ABORT from the dialog and by a mode that is none of the handled
        // ones.
        if (m_connectionMode != CONNECTION_ONLINE)
            return AbortSelection();
        CFindProgDlg search;
        // The dialog calls back into FindProgrammer of this object, which goes by its own port
        // class; the index and class passed on here serve the port name shown.
        search.SetComPort(this);
        search.SetLptIndex(m_lptIndex);
        search.SetPortClass(m_portClass);
        if (search.DoModal()) {
            EventLog().Write(m_portClass == PORT_USB ? std::string("Prog on USB")
                                                     : Format("Prog on LPT %d", m_lptIndex + 1));
            probeWord = search.GetProbeWord();
            return CONNECTION_ONLINE;
        }
    }
}

// Returns 1 when a programmer was found, 0 otherwise. The probe flag is cleared first so that an
// earlier search cannot colour this one; only the raw probe in FindOnParallel sets it again.
int CComPort::FindProgrammer(uint32_t& probeWord) {
    m_foundByProbe = false;
    if (m_attached) {
        // An in-process programmer stands for whichever port was chosen.
        if (!ResetHandshake(true, nullptr)) {
            ErrorBox(IDS_NO_PROGRAMMER_ON_PORT);
            return 0;
        }
        m_inStep = true;
        return 1;
    }
    return m_portClass == PORT_USB ? FindOnUsb() : FindOnParallel(probeWord);
}

// Needs exactly one programmer, since nothing here chooses between several. None and too many have
// their own messages; a failed Open returns 0 with no message from here.
int CComPort::FindOnUsb() {
    // A port class of USB without the library finds no programmer, as none can be reached.
    IUsbLink* usb = GetUsbLink();
    const int count = usb ? usb->GetQtyOfProgrammers() : 0;
    if (count <= 0) {
        ErrorBox(IDS_NO_USB_PROGRAMMER);
        return 0;
    }
    if (count > 1) {
        ErrorBox(IDS_MANY_USB_PROGRAMMERS);
        return 0;
    }
    if (!usb->Open())
        return 0;
    m_usbOpen = true;
    m_inStep = true;
    return 1;
}

// Shows no message on failure: ReopenAdapter, which gets here through the search dialog, tells its
// caller the outcome instead.
int CComPort::FindOnAdapter(uint32_t serial) {
    m_foundByProbe = false;
    IUsbLink* usb = GetUsbLink();
    if (m_attached || !usb || !usb->OpenSerial(serial))
        return 0;
    m_usbOpen = true;
    m_inStep = true;
    return 1;
}

// Setting the serial number makes the dialog's search use FindOnAdapter. After a failure the
// library is asked whether the adapter is still present, which separates NotOpened from Gone;
// without a library the answer is Gone.
CComPort::Reopen CComPort::ReopenAdapter(uint32_t serial) {
    CFindProgDlg search;
    search.SetComPort(this);
    search.SetPortClass(PORT_USB);
    search.SetAdapterSerial(serial);
    if (search.DoModal()) {
        EventLog().Write(Format("Prog on USB, adapter serial number %06u", serial));
        return Reopen::Opened;
    }
    IUsbLink* usb = GetUsbLink();
    return usb && usb->IsAdapterPresent(serial) ? Reopen::NotOpened : Reopen::Gone;
}

// Tries the raw probe first and the reset handshake second, on one claim of the port. Both
// successes keep the claim for the connection; only the final failure releases it.
int CComPort::FindOnParallel(uint32_t& probeWord) {
    if (!m_driverOpen || !ClaimPort())
        return 0;
    uint8_t probe[kProbeRoom] = {};
    uint32_t count = kProbeRoom, received = 0;
    // The count must match exactly: three or five bytes are no probe answer and lead on to the
    // handshake.
    if (RawReceive(probe, count, received) == kBufOk && received == kProbeAnswer) {
        // The first byte is the lowest: 12 34 56 78 in hex gives 0x78563412. The casts keep the
        // shift by 24 out of the sign bit of an int.
        probeWord = static_cast<uint32_t>(probe[0]) | static_cast<uint32_t>(probe[1]) << 8 |
                    static_cast<uint32_t>(probe[2]) << 16 | static_cast<uint32_t>(probe[3]) << 24;
        m_foundByProbe = true;
        return 1;
    }
    std::string heard;
    const int answered = ResetHandshake(true, &heard);
    // Logged before the result is judged, so that a failed handshake also leaves what was heard.
    EventLog().Write(heard, LOG_CONTINUE);
    if (answered) {
        m_inStep = true;
        return 1;
    }
    ErrorBox(IDS_NO_PROGRAMMER_ON_PORT);
    ReleaseIfClaimed();
    return 0;
}
