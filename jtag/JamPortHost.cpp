/*
 * Carries the player's clocks and waits to the programmer link and its messages to an optional
 * report. Messages and exports meet in AddLine, which moves the progress on even when no report is
 * set. Waits and abort checks tell a user's abort from a lost programmer and leave the latter to
 * the link, whose status goes back to the player.
 */
#include "jtag/JamPortHost.h"

#include "jtag/JamChars.h"
#include "jtag/JamTypes.h"
#include "link/HostReport.h"

#include <cinttypes>
#include <cstdio>

void CJamPortHost::JamShowFirstMessage() {
    m_progress = 8;
    if (!m_report)
        return;
    m_report->SetProgress(8);
    m_report->AddLog("No Progress Messages in File - Please Wait");
}

int CJamPortHost::JamJtagIo(int tms, int tdi, int readTdo, int& tdo) {
    const uint8_t pins = static_cast<uint8_t>((readTdo ? JTAG_PIN_READ_TDO : 0) |
                                              (tdi ? JTAG_PIN_TDI : 0) | (tms ? JTAG_PIN_TMS : 0));
    int answer = 0;
    const int status = m_link.SendPinByte(pins, answer);
    ++m_clocks;
    m_reads += readTdo != 0;
    tdo = readTdo ? answer & 1 : 0;
    return status;
}

void CJamPortHost::AddLine(const std::string& text) {
    m_progress += 8;
    // Steps of 8 reach 96; the next would give 104 and starts the bar again at 0.
    if (m_progress >= 100)
        m_progress = 0;
    if (!m_report)
        return;
    m_report->AddLog(text);
    m_report->SetProgress(m_progress);
}

void CJamPortHost::JamMessage(const std::string& text) {
    std::string line = text;
    if (!line.empty())
        line[0] = static_cast<char>(JamToupper(static_cast<unsigned char>(line[0])));
    AddLine(line);
}

void CJamPortHost::JamExportInteger(const std::string& key, int32_t value) {
    char number[16];
    // Pads to eight characters, sign included: -5 becomes -0000005. The longest value takes 11
    // characters and fits.
    std::snprintf(number, sizeof number, "%08" PRId32, value);
    AddLine("Export: key = \"" + key + "\", value = " + number + "\n");
}

int CJamPortHost::JamDelay(int32_t microseconds) {
    if (microseconds <= 0)
        return JAMC_SUCCESS;
    // The clocks before the wait must have reached the chain before the time runs.
    m_link.Flush();
    if (m_abort.Wait(static_cast<uint64_t>(microseconds)))
        return JAMC_SUCCESS;
    return m_abort.Lost() ? m_link.LinkLost() : JAMC_ABORTED;
}

int CJamPortHost::JamCheckAbort() {
    if (m_abort.Aborted())
        return JAMC_ABORTED;
    // A program that loops without clocking would never meet the lost programmer.
    return m_abort.Lost() ? m_link.LinkLost() : JAMC_SUCCESS;
}

int CJamPortHost::JamVectorMap(const std::vector<std::string>& names) {
    // Forgets the previous mapping, so a list without the signal leaves -1.
    m_isrvpp = -1;
    int matched = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (m_isrvpp < 0 && JamEqualNoCase(names[i], "ISRVPP")) {
            m_isrvpp = static_cast<int>(i);
            ++matched;
        }
    }
    return matched;
}
