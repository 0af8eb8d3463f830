#pragma once
// The operation report: the seam of every device operation. Controllers talk to this
// interface, the host protocol and the JTAG players to its IHostReport part; the single-site
// and gang dialogs sit behind it in the program, a headless report in tests and tools.

#include "link/HostReport.h"

#include <cstdint>
#include <memory>
#include <string>

// What a report asks of the controller that runs in it.
class IOperationRunner {
public:
    virtual ~IOperationRunner() = default;
    // The body of an operation; 0 closes the report, any other value leaves it open.
    virtual int RunOperation(int operationCode) = 0;
    // The report opened: the controller clears its repeat-requested and next-device flags.
    virtual void OnReportOpened() {}
    // The body returned 0 and the report closes (the Vireo and Halcyon send "HI" here).
    virtual void OnReportClosing() {}
    // The Repeat button sets the controller's repeat flag.
    virtual void OnRepeatRequested() {}
    // While a script runs the report offers no Repeat.
    virtual bool IsScriptRunning() const { return false; }
    // The device sits in the Vireo's JTAG/ISP adapter: the report shows that connection.
    virtual bool UsesJtagAdapter() const { return false; }
};

// The report as the controllers drive it; what the host protocol and the JTAG players write
// into it is IHostReport.
class COperationReport : public IHostReport {
public:
    virtual ~COperationReport() = default;

    virtual void SetModel(int model) = 0;
    // 2 routes everything to the gang report, any other family to the single-site report.
    virtual void SetFamily(int family) = 0;
    virtual void SetTitleId(uint32_t id) = 0;
    virtual void SetOperation(IOperationRunner* controller, int operationCode) = 0;
    virtual void EnableRepeat() = 0;
    // The gang report's master/split setting 0..9: how many master checksums it shows.
    virtual void SetMasterSplit(int split) = 0;
    // Shows the report and runs the operation in it; the dialog's result.
    virtual int DoModal() = 0;
    // Log line 1114, progress 100, OK and Show Report enabled.
    virtual void Finish() = 0;
    // The end of a body that was aborted, refused or broken off: OK and Show Report enabled,
    // the step line and the progress left where the operation stopped, as it did not complete.
    virtual void FinishBrokenOff() = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetSubStatus(const std::string& text) = 0;
    virtual void SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                                 uint32_t deviceTo) = 0;
    virtual void SetDeviceText(const std::string& text) = 0;
    virtual void SetChecksum(uint32_t value, int digits, int socket) = 0;
    virtual void SetCrc(uint32_t value, int digits) = 0;
};

// Makes the reports core code opens; the program installs its dialogs, tests and tools keep
// the headless report.
using OperationReportFactory = std::unique_ptr<COperationReport> (*)();
void SetOperationReportFactory(OperationReportFactory factory);
std::unique_ptr<COperationReport> CreateOperationReport();
