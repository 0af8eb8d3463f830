#include "script/ControllerScriptHost.h"

#include "buffer/FileDefaults.h"
#include "link/ComPort.h"
#include "script/ScriptFamilyRules.h"

CControllerScriptHost::CControllerScriptHost(CHostProgrammerCtrl& ctrl) : m_ctrl(ctrl) {}

const CScriptKeywordTable& CControllerScriptHost::Keywords() const {
    return *ScriptKeywordsOf(m_ctrl.ScriptFamily());
}

bool CControllerScriptHost::HasCheckCopies() const {
    return ScriptRulesOf(m_ctrl.ScriptFamily()).resendAfterType;
}

bool CControllerScriptHost::ShowsJtagVoltage() const {
    return ScriptRulesOf(m_ctrl.ScriptFamily()).typeShowsJtag;
}

bool CControllerScriptHost::ErrorLevelAloneTestsNonZero() const {
    return ScriptRulesOf(m_ctrl.ScriptFamily()).levelAloneTestsNonZero;
}

void CControllerScriptHost::BeginRun(CScriptState& state) {
    if (ScriptRulesOf(m_ctrl.ScriptFamily()).level == ScriptLevelRule::Gang)
        StartGangSettings(state);
}

void CControllerScriptHost::StartGangSettings(CScriptState& state) {
    CProgSettingsDlg& settings = m_ctrl.GetProgSettings();
    state.MasterSplitSetting = 1;
    int setting = state.MasterSplitSetting;
    settings.SetMasterSplit(setting);
    // The master checksum goes to 0 while it is watched, then the watch goes off: a run starts
    // with no master checksum of the user's or of the run before.
    state.ChecksumMonitorSetting = 1;
    if (settings.SetChecksumMonitor(true)) {
        uint32_t checksum = 0;
        settings.SetMasterChecksum(checksum, false);
    }
    state.MasterChecksumValue = 0;
    state.ChecksumMonitorSetting = 0;
    settings.SetChecksumMonitor(false);
}

void CControllerScriptHost::SetScriptRunning(bool running) {
    m_ctrl.GetFrame().scriptRunning = running;
}

void CControllerScriptHost::SetNoStop(bool noStop) { m_ctrl.GetFrame().unattended = noStop; }

void CControllerScriptHost::SaveSettingsForRun() {
    CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
    m_ctrl.GetProgSettings().SaveSettings(-1);
    m_ctrl.GetDeviceTypeDlg().SaveTypeSettings(-1);
    FileDefaults().SaveSettings();
    serial.SaveFavourite(-1);
    // The family's own too (the Vireo's Auto special choices: a device selected by the script
    // sets its own defaults).
    m_ctrl.SaveFamilySettings(-1);
    m_serialFile = serial.GetFileName();
    m_deviceCode = m_ctrl.GetDeviceTypeDlg().GetDeviceCode();
    const CComPort* port = m_ctrl.GetProtocol().GetPort();
    m_linkFailuresAtStart = port ? port->LinkFailureCount() : 0;
    // A script names its own serial-number file.
    serial.CloseFile();
}

void CControllerScriptHost::RestoreSettingsAfterRun() {
    // A run that a lost link ended (the link failed in it, or its adapter is unplugged) sends
    // nothing more on that link: the settings come back on the PC's side, and the programmer
    // gets them with the next connection.
    CComPort* port = m_ctrl.GetProtocol().GetPort();
    const bool lost =
        port && (port->IsAdapterLost() || port->LinkFailureCount() != m_linkFailuresAtStart);
    if (lost)
        port->BeginHold();
    RestoreSettings();
    if (lost)
        port->EndHold();
}

void CControllerScriptHost::RestoreSettings() {
    CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
    serial.CloseFile();
    // The file the operator had chosen is chosen again.
    serial.SetFileName(m_serialFile);
    serial.SaveFavourite(-1);
    // Loading the settings selects only a device that was stored; none was.
    if (m_deviceCode == 0 && m_ctrl.GetDeviceTypeDlg().IsTypeSet())
        m_ctrl.SetDeviceTypeByCode(0);
    m_ctrl.LoadSettings(-1);
}

void CControllerScriptHost::DeselectDevice() { m_ctrl.SetDeviceTypeByCode(0); }

std::string CControllerScriptHost::AdapterText() {
    const CDeviceTypeDlg& device = m_ctrl.GetDeviceTypeDlg();
    return device.GetAdapterText(device.GetAdapter());
}

bool CControllerScriptHost::NextSerialText(std::string& text) {
    CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
    text.clear();
    // Without a loaded file the script says so itself.
    return serial.IsFileLoaded() && serial.GetNextSerial(text);
}
