#pragma once
// The Garnet's side of a script run: its keyword table and its device commands. The Garnet
// keeps no script copies of programmer checks and has no JTAG voltage.

#include "script/ControllerScriptHost.h"

class CGarnetCtrl;

class CGarnetScriptHost : public CControllerScriptHost<CGarnetCtrl> {
public:
    explicit CGarnetScriptHost(CGarnetCtrl& ctrl);

    const CScriptKeywordTable& Keywords() const override;
    bool HasCheckCopies() const override { return false; }
    bool ShowsJtagVoltage() const override { return false; }

    int Family() const override;
    int VerifyDevice() override;
    int SetDeviceTypeByCode(uint16_t code) override;
    int SetAppendRange(uint32_t deviceStart, uint32_t deviceEnd, uint32_t fileStart) override;
    int ExecuteScriptSpecial(int number, uint32_t value) override;
};
