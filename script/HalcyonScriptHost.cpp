/*
 * Passes a script's device and RAM statements on to the Halcyon controller and hands the results
 * back unchanged. BeginRun comes before the statements and brings the script's state and the
 * controller's settings to the same starting values, so that neither carries over from an earlier
 * run.
 */
#include "script/HalcyonScriptHost.h"

#include "controllers/HalcyonCtrl.h"
#include "platform/ShellState.h"

CHalcyonScriptHost::CHalcyonScriptHost(CHalcyonCtrl& ctrl) : CControllerScriptHost(ctrl) {}

const CScriptKeywordTable& CHalcyonScriptHost::Keywords() const { return HalcyonScriptKeywords(); }

void CHalcyonScriptHost::BeginRun(CScriptState& state) {
    CProgSettingsDlg& settings = m_ctrl.GetProgSettings();
    state.MasterSplitSetting = 1;
    // A copy is passed, so the script's state stays at 1 whatever SetMasterSplit does with its
    // argument.
    int setting = state.MasterSplitSetting;
    settings.SetMasterSplit(setting);
    // The master checksum goes to 0 while it is watched, then the watch goes off: a run starts
    // with no master checksum of the user's or of the run before.
    state.ChecksumMonitorSetting = 1;
    // The checksum is cleared just when the watch could be turned on; the state's own values go to
    // 0 either way.
    if (settings.SetChecksumMonitor(true)) {
        uint32_t checksum = 0;
        settings.SetMasterChecksum(checksum, false);
    }
    state.MasterChecksumValue = 0;
    state.ChecksumMonitorSetting = 0;
    settings.SetChecksumMonitor(false);
}

int CHalcyonScriptHost::Family() const { return FAMILY_HALCYON; }

// Asked of the model on each call, so no count is stored that could go stale.
int CHalcyonScriptHost::SocketCount() const { return GetSocketCount(m_ctrl.GetModel()); }

int CHalcyonScriptHost::VerifyDevice() { return m_ctrl.VerifyDevice(0); }

int CHalcyonScriptHost::SetDeviceTypeByCode(uint16_t code) {
    return m_ctrl.SetDeviceTypeByCode(code);
}

int CHalcyonScriptHost::AutoTypeSelect() { return m_ctrl.AutoTypeSelect(); }

uint32_t CHalcyonScriptHost::RamSize() { return m_ctrl.GetProtocol().GetBufferSize(); }

int CHalcyonScriptHost::SetDownloadRange(uint32_t ramStart, uint32_t ramEnd, uint32_t fileStart) {
    return m_ctrl.SetDownloadRange(ramStart, ramEnd, fileStart);
}

int CHalcyonScriptHost::UploadBuffer() { return m_ctrl.UploadBuffer(); }

int CHalcyonScriptHost::ClearRamBuffer() { return m_ctrl.ClearRamBuffer(); }
