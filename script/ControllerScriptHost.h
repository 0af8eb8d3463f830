#pragma once
// What the three script-running controllers offer a run alike, written once over their
// twin methods: the operation frame's script flags, the settings a run saves and restores
// (programmer settings, device type, file defaults and the serial-number file), the device
// the statements work on and the commands they call. Each family's host derives from it and
// adds what is its own.

#include "buffer/FileDefaults.h"
#include "controllers/ProgSettingsDlg.h"
#include "controllers/SerialNumDlg.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "script/ScriptDevice.h"
#include "script/ScriptHost.h"

#include <cstdint>
#include <string>

template <class Controller> class CControllerScriptHost : public IScriptHost, public IScriptDevice {
public:
    explicit CControllerScriptHost(Controller& ctrl) : m_ctrl(ctrl) {}

    // ---- IScriptHost -------------------------------------------------------------------------
    void SetScriptRunning(bool running) override { m_ctrl.GetFrame().scriptRunning = running; }
    void SetNoStop(bool noStop) override { m_ctrl.GetFrame().unattended = noStop; }
    void SaveSettingsForRun() override {
        CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
        m_ctrl.GetProgSettings().SaveSettings(-1);
        m_ctrl.GetDeviceTypeDlg().SaveTypeSettings(-1);
        FileDefaults().SaveSettings();
        serial.SaveFavourite(-1);
        SaveFamilySettings();
        m_serialFile = serial.GetFileName();
        m_deviceCode = m_ctrl.GetDeviceTypeDlg().GetDeviceCode();
        // A script names its own serial-number file.
        serial.CloseFile();
    }
    void RestoreSettingsAfterRun() override {
        CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
        serial.CloseFile();
        // The file the operator had chosen is chosen again.
        serial.SetFileName(m_serialFile);
        serial.SaveFavourite(-1);
        // Loading the settings selects only a device that was stored; none was.
        if (m_deviceCode == 0 && m_ctrl.GetDeviceTypeDlg().IsTypeSet())
            SetDeviceTypeByCode(0);
        m_ctrl.LoadSettings(-1);
    }
    void DeselectDevice() override { SetDeviceTypeByCode(0); }
    std::string AdapterText() override {
        const CDeviceTypeDlg& device = m_ctrl.GetDeviceTypeDlg();
        return device.GetAdapterText(device.GetAdapter());
    }
    bool NextSerialText(std::string& text) override {
        CSerialNumDlg& serial = m_ctrl.GetSerialNumbering();
        text.clear();
        // Without a loaded file the script says so itself.
        return serial.IsFileLoaded() && serial.GetNextSerial(text);
    }
    IScriptDevice* Device() override { return this; }

    // ---- IScriptDevice -----------------------------------------------------------------------
    CDeviceTypeDlg& DeviceType() override { return m_ctrl.GetDeviceTypeDlg(); }
    CProgSettingsDlg& ProgSettings() override { return m_ctrl.GetProgSettings(); }
    const HostStatusRecord& Status() override { return m_ctrl.GetProtocol().Status(); }
    bool ChecksumMismatch() override { return m_ctrl.GetProtocol().GetMasterMismatch() != 0; }
    bool LastOperationPassed() override { return m_ctrl.GetFrame().LastOperationPassed(); }
    void SetCurrentDocument(CObjDoc* document) override { m_ctrl.SetCurrentDocument(document); }
    int ProgramDevice() override { return m_ctrl.ProgramDevice(); }
    int ReadDevice() override { return m_ctrl.ReadDevice(); }
    int Checksum() override { return m_ctrl.Checksum(); }
    int ChecksumVerify(uint32_t expected) override { return m_ctrl.ChecksumVerify(expected); }
    int BlankCheck() override { return m_ctrl.BlankCheck(); }
    int EraseDevice() override { return m_ctrl.EraseDevice(); }
    int ChooseDeviceType() override { return m_ctrl.ChooseDeviceType(); }
    CSerialNumDlg& SerialNumbering() override { return m_ctrl.GetSerialNumbering(); }
    ISpecialController& Specials() override { return m_ctrl; }

protected:
    // What else of the family a run keeps.
    virtual void SaveFamilySettings() {}

    Controller& m_ctrl;

private:
    std::string m_serialFile;
    uint16_t m_deviceCode = 0;
};
