#pragma once
// A host-protocol controller's side of a script run, whichever family it is: the keyword
// table and rules of its family's row, the operation frame's script flags, the settings a run
// saves and restores (programmer settings, device type, file defaults, the serial-number file
// and the family's own), and the controller itself as the device the statements work on.

#include "controllers/HostProgrammerCtrl.h"
#include "script/ScriptHost.h"

#include <cstdint>
#include <string>

class CControllerScriptHost : public IScriptHost {
public:
    explicit CControllerScriptHost(CHostProgrammerCtrl& ctrl);

    const CScriptKeywordTable& Keywords() const override;
    bool HasCheckCopies() const override;
    bool ShowsJtagVoltage() const override;
    bool ErrorLevelAloneTestsNonZero() const override;
    void BeginRun(CScriptState& state) override;

    void SetScriptRunning(bool running) override;
    void SetNoStop(bool noStop) override;
    void SaveSettingsForRun() override;
    void RestoreSettingsAfterRun() override;
    void DeselectDevice() override;
    std::string AdapterText() override;
    bool NextSerialText(std::string& text) override;
    CHostProgrammerCtrl* Device() override { return &m_ctrl; }

private:
    // A gang programmer's run starts from one master, no split and no master checksum.
    void StartGangSettings(CScriptState& state);
    void RestoreSettings();

    CHostProgrammerCtrl& m_ctrl;
    std::string m_serialFile;
    uint16_t m_deviceCode = 0;
    // The port's link failures when the run began: one more since, and the link is lost.
    uint64_t m_linkFailuresAtStart = 0;
};
