#pragma once
// The Vireo's side of a script run: its keyword table and statements, its operation frame's
// script flags, and the settings a run saves and restores (programmer settings, device type,
// special settings, file defaults and the serial-number file).

#include "script/ScriptHost.h"

#include <cstdint>
#include <string>

class CVireoCtrl;

class CVireoScriptHost : public IScriptHost {
public:
    explicit CVireoScriptHost(CVireoCtrl& ctrl) : m_ctrl(ctrl) {}

    const CScriptKeywordTable& Keywords() const override;
    void SetScriptRunning(bool running) override;
    void SetNoStop(bool noStop) override;
    void SaveSettingsForRun() override;
    void RestoreSettingsAfterRun() override;
    void DeselectDevice() override;
    std::string AdapterText() override;
    bool HasCheckCopies() const override { return true; }
    bool ShowsJtagVoltage() const override { return true; }
    bool NextSerialText(std::string& text) override;

private:
    CVireoCtrl& m_ctrl;
    // What the run found, to be put back: the serial-number file and whether a device was
    // selected at all.
    std::string m_serialFile;
    uint16_t m_deviceCode = 0;
};
