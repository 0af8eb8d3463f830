#include "jtag/JamPortLink.h"

#include "jtag/JamTypes.h"
#include "link/ComPort.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"

int CJamPortLink::JamStart() {
    m_failed = false;
    m_started = false;
    if (GetConnectionMode() != CONNECTION_ONLINE) {
        // Demo mode simulates no JTAG chain: refused before anything waits for an answer.
        MessageBeep(BeepKind::Exclamation);
        return JAMC_LINK_REFUSED;
    }
    if (!m_prot.JamStart()) {
        m_failed = true;
        return JAMC_LINK_FAILURE;
    }
    m_started = true;
    return JAMC_SUCCESS;
}

int CJamPortLink::JamEnd() {
    if (!m_started)
        return JAMC_SUCCESS;
    m_started = false;
    if (m_failed) {
        // The link is out of step: leave the pass-through without waiting for its answer;
        // the next command resynchronises.
        m_port.PutCtrlAndFlush(LINK_END_OF_LINE);
        m_port.LoseStep();
        return JAMC_LINK_FAILURE;
    }
    return m_prot.JamEnd() ? JAMC_SUCCESS : JAMC_LINK_FAILURE;
}

int CJamPortLink::Fail() {
    // A wait for an answer given up on Abort or a signal: the run is aborted, and the link,
    // which did not fail, is resynchronised by the next command.
    const bool stopped = m_port.WasStopped();
    if (!m_failed && !stopped)
        ErrorBox(IDS_FATAL_COMMS);
    m_failed = true;
    m_port.LoseStep();
    return stopped ? JAMC_ABORTED : JAMC_LINK_FAILURE;
}

int CJamPortLink::LinkLost() {
    // Told through the port, which says a lost programmer once and counts the failure.
    if (!m_failed)
        m_port.ShowLinkFailure(IDS_FATAL_COMMS);
    m_failed = true;
    m_port.LoseStep();
    return JAMC_LINK_FAILURE;
}

int CJamPortLink::SendPinByte(uint8_t pins, int& tdo) {
    tdo = 0;
    if (m_failed || !m_started)
        return m_failed ? JAMC_LINK_FAILURE : Fail();
    const int sent = m_port.PutC(pins);
    if (sent != kPutOk && sent != kPutPeerTalking)
        return Fail();
    if (!(pins & JTAG_PIN_READ_TDO))
        return JAMC_SUCCESS;
    // The usb library holds bytes back until flushed: the answer comes only once it has gone.
    if (m_port.PutCFlush() != kPutOk)
        return Fail();
    const int answer = m_port.WaitC();
    if (answer < 0)
        return Fail();
    tdo = answer & 1;
    return JAMC_SUCCESS;
}

int CJamPortLink::Flush() {
    if (m_failed || !m_started)
        return m_failed ? JAMC_LINK_FAILURE : JAMC_SUCCESS;
    return m_port.PutCFlush() == kPutOk ? JAMC_SUCCESS : Fail();
}
