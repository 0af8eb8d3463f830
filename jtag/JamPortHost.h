#pragma once
// The player's host in the program: clocks go to the programmer's pass-through as pin bytes,
// PRINT and EXPORT lines into the running operation report with its progress bar moving 8 a
// line, waits on the program's clock. The report's Abort is looked for between statements and
// within long scans and waits. The vector statements know the one signal "ISRVPP".

#include "jtag/JamHost.h"
#include "jtag/JtagAbortPoll.h"
#include "jtag/JtagPinLink.h"

#include <cstdint>
#include <string>

class IHostReport;

class CJamPortHost : public IJamHost {
public:
    explicit CJamPortHost(IJtagPinLink& link, IHostReport* report = nullptr)
        : m_link(link), m_report(report), m_abort(report) {}

    void SetReport(IHostReport* report) {
        m_report = report;
        m_abort.SetReport(report);
    }
    // Progress 8 and the line that says the program may be silent for a while.
    void JamShowFirstMessage();

    int JamJtagIo(int tms, int tdi, int readTdo, int& tdo) override;
    void JamMessage(const std::string& text) override;
    void JamExportInteger(const std::string& key, int32_t value) override;
    int JamDelay(int32_t microseconds) override;
    int JamCheckAbort() override;
    int JamSetFrequency(int32_t) override { return 0; }
    int JamVectorMap(const std::vector<std::string>& names) override;
    int JamVectorIo(int count, const uint32_t*, const uint32_t*, uint32_t*) override {
        return count;
    }

    // Clocks sent and TDO bits read since the host was made.
    uint64_t GetClockCount() const { return m_clocks; }
    uint64_t GetReadCount() const { return m_reads; }
    // Where the known vector signal was mapped by the last VMAP (-1: not mapped).
    int GetVectorPosition() const { return m_isrvpp; }

private:
    void AddLine(const std::string& text);

    IJtagPinLink& m_link;
    IHostReport* m_report;
    CJtagAbortPoll m_abort;
    int m_progress = 0;
    int m_isrvpp = -1;
    uint64_t m_clocks = 0;
    uint64_t m_reads = 0;
};
