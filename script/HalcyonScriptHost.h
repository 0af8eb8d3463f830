#pragma once
// The Halcyon's side of a script run: its keyword table, its sockets, its RAM statements'
// commands, and the gang settings every run starts from (one master, no split, checksum
// monitoring off).

#include "script/ControllerScriptHost.h"

class CHalcyonCtrl;

class CHalcyonScriptHost : public CControllerScriptHost<CHalcyonCtrl> {
public:
    explicit CHalcyonScriptHost(CHalcyonCtrl& ctrl);

    const CScriptKeywordTable& Keywords() const override;
    bool HasCheckCopies() const override { return true; }
    bool ShowsJtagVoltage() const override { return false; }
    bool ErrorLevelAloneTestsNonZero() const override { return true; }
    void BeginRun(CScriptState& state) override;

    int Family() const override;
    int SocketCount() const override;
    int VerifyDevice() override;
    int SetDeviceTypeByCode(uint16_t code) override;
    int AutoTypeSelect() override;
    uint32_t RamSize() override;
    int SetDownloadRange(uint32_t ramStart, uint32_t ramEnd, uint32_t fileStart) override;
    int UploadBuffer() override;
    int ClearRamBuffer() override;
};
