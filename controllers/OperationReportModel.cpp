#include "controllers/OperationReportModel.h"

#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace {

// Lit (1) per lamp state and phase.
constexpr CReportModel::LampPatterns kSitePatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 1},
    {1, 1, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {0, 0, 0, 0, 0, 1, 0, 1},
    {1, 1, 1, 1, 1, 0, 1, 0},
}};

int g_sitePhase = 0;

} // namespace

COperationReportModel::COperationReportModel() : CReportModel(kSitePatterns, g_sitePhase) {}

void COperationReportModel::Open() {
    // The picture of the device's place: the socket or the JTAG socket, on a programmer with
    // both.
    if (!FamilyRow(GetFamily()).settings.jtagSocket)
        m_connection = CONNECT_OTHER_FAMILY;
    else
        m_connection =
            Runner() && Runner()->UsesJtagAdapter() ? CONNECT_JTAG_ADAPTER : CONNECT_SOCKET;
    m_checksumShown = false;
    m_crcShown = false;
    m_finished = false;
    m_busy = false;
    CReportModel::Open();
}

void COperationReportModel::Cancel() {
    // Before Finish Esc does nothing: a key hit by mistake must not break off the work on a
    // device. Abort is the button for that.
    if (m_finished)
        Ok();
}

void COperationReportModel::BeforeBody() {
    SetSocketLamp(0, 0);
    m_busy = true;
}

void COperationReportModel::SetSubStatus(const std::string& text) {
    m_subStatus = text;
    m_subStatusShown = true;
    Changed();
}

void COperationReportModel::SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                                            uint32_t deviceTo) {
    m_addressText =
        Format("File:%08X-%08X   Device:%08X-%08X", fileFrom, fileTo, deviceFrom, deviceTo);
    m_addressShown = true;
    Changed();
}

void COperationReportModel::AddLog(const std::string& text) {
    m_log.Add(text);
    SetStep(GetStepId(), text);
}

void COperationReportModel::AddLogId(uint32_t id) {
    const std::string text = id ? LoadString(id) : std::string();
    m_log.Add(text);
    SetStep(id, text);
}

void COperationReportModel::SetLampState(int state, int socket) {
    if (socket == 0)
        SetSocketLamp(0, state);
}

void COperationReportModel::SetResultText(const std::string& text, int socket, int) {
    if (socket != 0)
        return;
    m_resultText = text;
    Changed();
}

void COperationReportModel::SetChecksum(uint32_t value, int digits, int) {
    m_checksum = value;
    m_checksumDigits = digits;
    m_checksumShown = true;
    Changed();
}

void COperationReportModel::SetCrc(uint32_t value, int digits) {
    m_crc = value;
    m_crcDigits = digits;
    m_crcShown = true;
    Changed();
}

std::string COperationReportModel::GetCrcText() const {
    return m_crcDigits == 4 ? Format("CRC = %04X", m_crc & 0xFFFF) : Format("CRC = %08X", m_crc);
}

void COperationReportModel::OnRepeatButton() { EventLog().Write("> Repeat Button", LOG_LINE); }

void COperationReportModel::EnableAfterFinish() {
    // A gang's report repeats nothing: its programmer takes the next set itself.
    const int family = GetFamily();
    const bool repeats = IsProgrammerFamily(family) && !FamilyRow(family).gang;
    EnableRepeatButton(repeats && !(Runner() && Runner()->IsScriptRunning()));
    m_finished = true;
}
