#include "script/VireoScriptHost.h"

#include "buffer/FileDefaults.h"
#include "controllers/VireoCtrl.h"

const CScriptKeywordTable& CVireoScriptHost::Keywords() const { return VireoScriptKeywords(); }

void CVireoScriptHost::SetScriptRunning(bool running) { m_ctrl.GetFrame().scriptRunning = running; }

void CVireoScriptHost::SetNoStop(bool noStop) { m_ctrl.GetFrame().unattended = noStop; }

void CVireoScriptHost::SaveSettingsForRun() {
    CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
    m_ctrl.GetProgSettings().SaveSettings(-1);
    m_ctrl.GetDeviceTypeDlg().SaveTypeSettings(-1);
    FileDefaults().SaveSettings();
    serial.SaveFavourite(-1);
    // The Auto special choices too: a device selected by the script sets its own defaults.
    m_ctrl.SaveSpecialSettings(-1);
    m_serialFile = serial.GetFileName();
    m_deviceCode = m_ctrl.GetDeviceTypeDlg().GetDeviceCode();
    // A script names its own serial-number file.
    serial.CloseFile();
}

void CVireoScriptHost::RestoreSettingsAfterRun() {
    CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
    serial.CloseFile();
    // The file the operator had chosen is chosen again.
    serial.SetFileName(m_serialFile);
    serial.SaveFavourite(-1);
    // Loading the settings selects only a device that was stored; none was.
    if (m_deviceCode == 0 && m_ctrl.GetDeviceTypeDlg().IsTypeSet())
        m_ctrl.SetDeviceTypeByCode(0, 0);
    m_ctrl.LoadSettings(-1);
}

void CVireoScriptHost::DeselectDevice() { m_ctrl.SetDeviceTypeByCode(0, 0); }

std::string CVireoScriptHost::AdapterText() {
    const CDeviceTypeDlg& device = m_ctrl.GetDeviceTypeDlg();
    return device.GetAdapterText(device.GetAdapter());
}

bool CVireoScriptHost::NextSerialText(std::string& text) {
    // The serial numbering of this version reads no control file, so no file is ever loaded
    // and there is no next number to put in.
    text.clear();
    return false;
}
