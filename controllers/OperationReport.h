#pragma once
// The operation report: the seam of every device operation. Controllers and the host
// protocol talk to this interface; the single-site and gang dialogs sit behind it in the
// program, a headless report in tests and tools.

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

class COperationReport {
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
    // 1 once the user pressed Abort.
    virtual int IsAborted() = 0;
    // A step name from the string table (1101 to 1117).
    virtual void AddLogId(uint32_t id) = 0;
    // A line of the single-site report's operation log.
    virtual void AddLog(const std::string& text) = 0;
    // 0..100; other values are clamped.
    virtual void SetProgress(int percent) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetStatusId(uint32_t id) = 0;
    virtual void SetSubStatus(const std::string& text) = 0;
    virtual void SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                                 uint32_t deviceTo) = 0;
    virtual void SetDeviceText(const std::string& text) = 0;
    virtual void SetChecksum(uint32_t value, int digits, int socket) = 0;
    virtual void SetCrc(uint32_t value, int digits) = 0;
    // Colour 1 green, 2 red, any other value neutral.
    virtual void SetResultText(const std::string& text, int socket, int colour) = 0;
    // 0 off, 1 on, 2 to 7 blink patterns.
    virtual void SetLampState(int state, int socket) = 0;
    // 0 none, 1 passed, 2 failed, other values information.
    virtual void SetOverallResult(int result) = 0;
    virtual void AddCounts(int good, int bad) = 0;
    virtual void ShowMasterChecksums(int on) = 0;
};

// Makes the reports core code opens; the program installs its dialogs, tests and tools keep
// the headless report.
using OperationReportFactory = std::unique_ptr<COperationReport> (*)();
void SetOperationReportFactory(OperationReportFactory factory);
std::unique_ptr<COperationReport> CreateOperationReport();
