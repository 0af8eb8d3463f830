// The Halcyon's device operations: read socket A1 into the RAM, blank check, erase, checksum
// with the masters of every socket group, checksum verify, verify against the RAM, the
// programming cycle and automatic type selection. The programmer works on every fitted socket
// at once and reports each socket in its status record, which the socket report shows.

#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"

namespace {

constexpr int kSocketB1 = 8;
constexpr int kStatusProgram = 1;
constexpr int kStatusProgramNumbered = 33;
constexpr int kMasters = 8;

} // namespace

// ---- Shared steps --------------------------------------------------------------------------

int CHalcyonCtrl::BuildSocketReport() {
    COperationReport* report = Report();
    if (!m_protocol.BuildSocketReport(report))
        return 0;
    // A socket that took no part (its code 0) is no longer running.
    const HostStatusRecord& status = m_protocol.Status();
    for (int s = 0; s < 16; ++s)
        if (s >= m_protocol.GetSocketCount() || status.socketCodes[s] == SRC_NONE)
            report->SetLampState(0, s);
    return 1;
}

int CHalcyonCtrl::RunAndReport(int reportOperation, int (CHostProt::*operation)(IHostReport*)) {
    SetReportOperation(reportOperation);
    SetAllSocketLamps(true);
    return (m_protocol.*operation)(Report()) && m_protocol.GetStatus() && BuildSocketReport();
}

int CHalcyonCtrl::ShowMasterChecksum(bool show) {
    uint32_t mode = 0, value = 0;
    if (!m_protocol.QueryMasterChecksum(mode, value))
        return 0;
    m_protocol.SetChecksum(value);
    if (show)
        Report()->SetChecksum(value, 4, 0);
    return 1;
}

void CHalcyonCtrl::SpreadMasters() {
    HostStatusRecord& status = m_protocol.Status();
    uint32_t* masters = status.masterValues;
    // Each socket group shows the master it is programmed from.
    int group = 0;
    switch (m_settings.GetMasterSplit()) {
    case 0:
        for (int m = 0; m < kMasters; ++m)
            masters[m] = status.socketValues[kSocketB1];
        return;
    case 1: group = 8; break;
    case 2:
    case 3: group = 4; break;
    case 4:
    case 5:
    case 6: group = 2; break;
    default: return;
    }
    for (int m = 0; m < kMasters; ++m)
        masters[m] = masters[m - m % group];
}

// ---- Bodies --------------------------------------------------------------------------------

int CHalcyonCtrl::DoReadDevice() {
    if (!RunAndReport(ROP_READ, &CHostProt::RunReadR) || !ShowMasterChecksum(IsAnySocketOk()))
        return 0;
    if (!CheckSpecialEnables())
        return 0;
    return FinishAndRule();
}

int CHalcyonCtrl::DoBlankCheck() {
    if (!RunAndReport(ROP_BLANK_CHECK, &CHostProt::RunBlankCheckB))
        return 0;
    return FinishAndRule();
}

int CHalcyonCtrl::DoErase() {
    if (!RunAndReport(ROP_ERASE, &CHostProt::RunEraseE))
        return 0;
    return FinishAndRule();
}

int CHalcyonCtrl::DoVerify() {
    if (!RunAndReport(ROP_VERIFY, &CHostProt::RunVerifyV) ||
        !ShowMasterChecksum((m_protocol.Status().statusCode & 0x80) == 0))
        return 0;
    return FinishAndRule();
}

int CHalcyonCtrl::DoChecksum() {
    SetReportOperation(ROP_CHECKSUM);
    SetAllSocketLamps(true);
    COperationReport* report = Report();
    if (!m_protocol.RunChecksumC(report) || !m_protocol.GetStatus())
        return 0;
    SpreadMasters();
    if (!BuildSocketReport())
        return 0;
    for (int m = 0; m < kMasters; ++m)
        report->SetChecksum(m_protocol.Status().masterValues[m], 8, m);
    m_frame.FinishBody(AllSocketsPassed() != 0);
    // The checksums are there to be read, also in a script's run.
    return 1;
}

int CHalcyonCtrl::DoChecksumVerify() {
    SetReportOperation(ROP_CHECKSUM_VERIFY);
    SetAllSocketLamps(true);
    COperationReport* report = Report();
    if (!m_protocol.RunChecksumC(report) || !m_protocol.GetStatus())
        return 0;
    for (uint32_t& master : m_protocol.Status().masterValues)
        master = m_expectedChecksum;
    if (!BuildSocketReport())
        return 0;
    for (int m = 0; m < kMasters; ++m)
        report->SetChecksum(m_protocol.Status().masterValues[m], 8, m);
    return m_frame.FinishBody(AllSocketsPassed() && !m_protocol.GetMasterMismatch());
}

int CHalcyonCtrl::DoProgram() {
    SetReportOperation(ROP_PROGRAM);
    SetAllSocketLamps(true);
    COperationReport* report = Report();
    if (!QueryStatus())
        return 0;
    // The reverse-insertion check is off while the sockets are programmed, and whatever it
    // was before comes back whether or not any socket passed.
    bool reverseOff = false;
    uint32_t reverse = 0, ignored = 0;
    if (IsAnySocketOk()) {
        if (!m_protocol.QueryReverseCheck(reverse) || !m_protocol.SetReverseCheck(0, ignored))
            return 0;
        reverseOff = true;
    }
    if (IsAnySocketOk()) {
        if (AnySpecialEnabled() && !m_protocol.RunProgramStepY(report))
            return 0;
        if (!m_protocol.GetStepStatus())
            return 0;
    }
    if (IsAnySocketOk()) {
        if (!ClearSpecialEnables() || !m_protocol.RunProgramXP(report) ||
            !m_protocol.GetStepStatus())
            return 0;
    }
    if (IsAnySocketOk() && !WriteSerialIfActive())
        return 0;
    if (!SendSpecialEnables())
        return 0;
    if (IsAnySocketOk()) {
        // After an abort no socket gets the special functions that follow programming: none
        // is then done to the end.
        if (AnySpecialEnabled() && m_frame.WasInterrupted())
            m_frame.InterruptEverySocket();
        else if (AnySpecialEnabled() && !m_protocol.RunProgramStepZ(report))
            return 0;
        if (!m_protocol.GetStepStatus())
            return 0;
    }
    if (!m_protocol.GetStatus())
        return 0;
    HostStatusRecord& status = m_protocol.Status();
    // What Last Report reads later: a program cycle, with serial numbers or without.
    if (!(status.statusCode & 0x80))
        status.statusCode = m_serial.IsActive() ? kStatusProgramNumbered : kStatusProgram;
    if (!BuildSocketReport())
        return 0;
    if (reverseOff && !m_protocol.SetReverseCheck(reverse & 1, ignored))
        return 0;
    if (!ShowMasterChecksum((m_protocol.Status().statusCode & 0x80) == 0))
        return 0;
    const int rule = FinishAndRule();
    // With serial numbers the status line says which devices to reject and which to label,
    // after an abort too.
    ReportSerialIfActive();
    return rule;
}

int CHalcyonCtrl::DoAutoType() {
    SetReportOperation(ROP_AUTO_TYPE);
    COperationReport* report = Report();
    if (!m_protocol.RunAutoTypeA(report) || !m_protocol.GetStatus())
        return 0;
    if (!IsAnySocketOk())
        m_protocol.Status().deviceCode = 0;
    SetDeviceTypeByCode(m_protocol.Status().deviceCode);
    m_settings.ResetToDeviceDefaults();
    report->SetDeviceText(m_device.GetDeviceInfo().DisplayName);
    if (!BuildSocketReport())
        return 0;
    return FinishAndRule();
}

int CHalcyonCtrl::DoLastReport() {
    COperationReport* report = Report();
    if (!BuildSocketReport())
        return 0;
    // Finish says "Operation Complete", once.
    if (m_protocol.Status().statusCode == kStatusProgramNumbered)
        ReportSerial();
    if (m_protocol.IsChecksumValid() && !(m_protocol.Status().statusCode & 0x80))
        report->SetChecksum(m_protocol.GetChecksum(), 4, 0);
    report->Finish();
    return 1;
}
