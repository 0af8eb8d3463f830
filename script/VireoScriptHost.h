#pragma once
// The Vireo's side of a script run: its keyword table, its JTAG voltage and the special
// settings a run saves and restores besides what every family keeps.

#include "script/ControllerScriptHost.h"

class CVireoCtrl;

class CVireoScriptHost : public CControllerScriptHost<CVireoCtrl> {
public:
    explicit CVireoScriptHost(CVireoCtrl& ctrl);

    const CScriptKeywordTable& Keywords() const override;
    bool HasCheckCopies() const override { return true; }
    bool ShowsJtagVoltage() const override { return true; }

    int Family() const override;
    int VerifyDevice() override;
    int SetDeviceTypeByCode(uint16_t code) override;
    void MarkSpecialsExamined() override;
    int SetAppendRange(uint32_t deviceFrom, uint32_t deviceTo, uint32_t fileFrom) override;
    int AutoTypeSelect() override;
    int PlayJamAction(int action) override;

protected:
    void SaveFamilySettings() override;
};
