#pragma once
// The single-site operation report (Vireo, Garnet, Pelican) without its window: one result
// lamp and a busy lamp, the status, file and address lines, the checksum and CRC boxes, the
// operation log and the connection picture.

#include "controllers/OperationLog.h"
#include "controllers/ReportModel.h"

class COperationReportModel : public CReportModel {
public:
    // What the connection picture shows.
    enum Connection { CONNECT_SOCKET = 0, CONNECT_JTAG_ADAPTER = 1, CONNECT_OTHER_FAMILY = 2 };

    COperationReportModel();

    void Open() override;
    // Esc: nothing before Finish, the body running or not (Abort is the button that stops
    // it); OK after Finish.
    void Cancel() override;

    void SetSubStatus(const std::string& text);
    void SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                         uint32_t deviceTo);
    void AddLog(const std::string& text);
    void AddLogId(uint32_t id) override;
    // Socket 0 only; the others belong to gang reports.
    void SetLampState(int state, int socket) override;
    void SetResultText(const std::string& text, int socket, int colour) override;
    // The index is ignored: the report has one checksum box.
    void SetChecksum(uint32_t value, int digits, int index) override;
    void SetCrc(uint32_t value, int digits);

    const std::string& GetSubStatus() const { return m_subStatus; }
    bool IsSubStatusShown() const { return m_subStatusShown; }
    const std::string& GetAddressText() const { return m_addressText; }
    bool IsAddressShown() const { return m_addressShown; }
    // The log's lines, each ended by CR LF; a long log keeps its first and latest lines.
    std::string GetLog() const { return m_log.Text(); }
    const std::string& GetResultText() const { return m_resultText; }
    bool IsResultLampLit() const { return IsLampLit(0); }
    int GetLampState() const { return LampStateOf(0); }
    bool IsBusyLampLit() const { return m_busy; }
    bool IsChecksumShown() const { return m_checksumShown; }
    std::string GetChecksumText() const { return ChecksumText(m_checksum, m_checksumDigits); }
    bool IsCrcShown() const { return m_crcShown; }
    std::string GetCrcText() const;
    int GetConnection() const { return m_connection; }
    bool IsFinished() const { return m_finished; }
    bool IsShowReportEnabled() const { return m_finished; }

protected:
    int LampCount() const override { return 1; }
    void OnRepeatButton() override;
    void EnableAfterFinish() override;
    bool RepeatHasTheFocus() const override { return true; }
    void BeforeBody() override;
    void AfterBody() override { m_busy = false; }

private:
    std::string m_subStatus;
    bool m_subStatusShown = false;
    std::string m_addressText;
    bool m_addressShown = false;
    COperationLog m_log;
    std::string m_resultText;
    bool m_busy = false;
    uint32_t m_checksum = 0;
    int m_checksumDigits = 4;
    bool m_checksumShown = false;
    uint32_t m_crc = 0;
    int m_crcDigits = 4;
    bool m_crcShown = false;
    int m_connection = CONNECT_SOCKET;
    bool m_finished = false;
};
