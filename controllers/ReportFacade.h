#pragma once
// The operation report that opens a window: it holds the state of both report dialogs and
// sends every call to the one the family chooses (the gang report for the Halcyon family,
// the single-site report for the others). Calls the chosen report has no use for are
// ignored. Both states live as long as the facade, so the counters of Repeat add up.

#include "controllers/GangReportModel.h"
#include "controllers/OperationReport.h"
#include "controllers/OperationReportModel.h"
#include "platform/ProgrammerFamilies.h"

// The windows of the two reports: each runs its dialog modally on a state and answers the
// dialog's result. The program installs Qt dialogs.
class IReportWindows {
public:
    virtual ~IReportWindows() = default;
    virtual int RunSite(COperationReportModel& model) = 0;
    virtual int RunGang(CGangReportModel& model) = 0;
};

class CReportFacade : public COperationReport {
public:
    explicit CReportFacade(IReportWindows& windows) : m_windows(windows) {}

    void SetModel(int model) override;
    void SetFamily(int family) override;
    void SetTitleId(uint32_t id) override { Chosen().SetTitleId(id); }
    void SetOperation(IOperationRunner* controller, int operationCode) override {
        Chosen().SetOperation(controller, operationCode);
    }
    void EnableRepeat() override { Chosen().EnableRepeat(); }
    void SetMasterSplit(int split) override;
    int DoModal() override;
    void Finish() override { Chosen().Finish(); }
    void FinishBrokenOff() override { Chosen().FinishBrokenOff(); }
    int IsAborted() override { return Chosen().IsAborted(); }
    void AddLogId(uint32_t id) override { Chosen().AddLogId(id); }
    void AddLog(const std::string& text) override;
    void SetProgress(int percent) override { Chosen().SetProgress(percent); }
    void SetStatus(const std::string& text) override { Chosen().SetStatus(text); }
    void SetStatusId(uint32_t id) override { Chosen().SetStatusId(id); }
    void SetSubStatus(const std::string& text) override;
    void SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                         uint32_t deviceTo) override;
    void SetDeviceText(const std::string& text) override { Chosen().SetDeviceText(text); }
    void SetChecksum(uint32_t value, int digits, int socket) override {
        Chosen().SetChecksum(value, digits, socket);
    }
    void SetCrc(uint32_t value, int digits) override;
    void SetResultText(const std::string& text, int socket, int colour) override {
        Chosen().SetResultText(text, socket, colour);
    }
    void SetLampState(int state, int socket) override { Chosen().SetLampState(state, socket); }
    void SetOverallResult(int result) override { Chosen().SetOverallResult(result); }
    void AddCounts(int good, int bad) override { Chosen().AddCounts(good, bad); }
    void ShowMasterChecksums(int on) override;

    bool IsGang() const { return FamilyRow(m_family).gang; }
    COperationReportModel& Site() { return m_site; }
    CGangReportModel& Gang() { return m_gang; }

private:
    CReportModel& Chosen() {
        return IsGang() ? static_cast<CReportModel&>(m_gang) : static_cast<CReportModel&>(m_site);
    }

    IReportWindows& m_windows;
    int m_family = 0;
    COperationReportModel m_site;
    CGangReportModel m_gang;
};
