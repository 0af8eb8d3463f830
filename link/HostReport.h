#pragma once
// What the host protocol and the JTAG players write into the running operation report: step
// names and log lines, progress, the status line, the socket results and counts, and whether
// the operator pressed Abort. The operation report of the controllers implements it; the link
// layer knows nothing more of reports.

#include <cstdint>
#include <string>

// The overall results a report shows as its picture.
constexpr int kResultPassed = 1;
constexpr int kResultFailed = 2;

class IHostReport {
public:
    virtual ~IHostReport() = default;

    // 1 once the user pressed Abort.
    virtual int IsAborted() = 0;
    // A step name from the string table (1101 to 1117).
    virtual void AddLogId(uint32_t id) = 0;
    // A line of the single-site report's operation log.
    virtual void AddLog(const std::string& text) = 0;
    // 0..100; other values are clamped.
    virtual void SetProgress(int percent) = 0;
    virtual void SetStatusId(uint32_t id) = 0;
    // Colour 1 green, 2 red, any other value neutral.
    virtual void SetResultText(const std::string& text, int socket, int colour) = 0;
    // 0 off, 1 on, 2 to 7 blink patterns.
    virtual void SetLampState(int state, int socket) = 0;
    // 0 none, kResultPassed, kResultFailed, other values information.
    virtual void SetOverallResult(int result) = 0;
    virtual void AddCounts(int good, int bad) = 0;
    virtual void ShowMasterChecksums(int on) = 0;
};
