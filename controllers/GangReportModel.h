#pragma once
// The gang operation report (Halcyon) without its window: a result box and a lamp for each
// socket of the model, up to eight master checksums and the lines between socket groups.

#include "controllers/GangReportLayout.h"
#include "controllers/ReportModel.h"

#include <array>
#include <string>

class CGangReportModel : public CReportModel {
public:
    static constexpr int kMasters = 8;

    CGangReportModel();

    void Open() override;
    // Esc, and the program's end on a signal: the Abort button's command while the body runs;
    // once the body has finished, OK, as in the single-site report (a finished report that
    // ignored it would keep the program from ending).
    void Cancel() override;

    void SetMasterSplit(int split) { m_split = split; }
    int GetMasterSplit() const { return m_split; }
    // Shows the master boxes and split lines of the setting.
    void ShowMasterChecksums(bool on);
    // The first 30 characters of the step name; no log is kept.
    void AddLogId(uint32_t id) override;
    void SetLampState(int state, int socket) override;
    void SetResultText(const std::string& text, int socket, int colour) override;
    // Master checksum `index`; master 0 is also the big checksum of the one-master settings.
    void SetChecksum(uint32_t value, int digits, int index) override;

    int GetSocketCount() const;
    std::string GetModelName() const;
    const std::string& GetResultText(int socket) const { return m_resultText.at(socket); }
    // 1 green, 2 red, anything else neutral.
    int GetResultColour(int socket) const { return m_resultColour.at(socket); }
    int GetLampState(int socket) const { return LampStateOf(socket); }
    bool IsLampLit(int socket) const { return CReportModel::IsLampLit(socket); }
    // "Master C/S:\n%04X" or "Master C/S:\n%08X".
    std::string GetMasterText(int index) const;
    bool IsMasterShown(int index) const { return (m_shownMasters >> index) & 1; }
    int GetMasterX(int index) const { return m_masterLayout.x.at(index); }
    bool IsSplitLineShown(int k) const { return (m_shownLines >> k) & 1; }
    // The big "C/S" text, shown only for the one-master settings once master 0 is written.
    bool IsChecksumShown() const { return m_checksumShown && m_split >= 0 && m_split <= 1; }
    std::string GetChecksumText() const { return ChecksumText(m_masters[0], m_digits); }

protected:
    int LampCount() const override { return GetSocketCount(); }
    void EnableAfterFinish() override;
    // The gang's Finish enables Repeat but leaves the focus where it is: OK takes Return.
    bool RepeatHasTheFocus() const override { return false; }

private:
    // Lays the master boxes out for the setting; a setting without a layout changes nothing.
    void LayOutMasters();

    int m_split = 1;
    std::array<std::string, kSockets> m_resultText{};
    std::array<int, kSockets> m_resultColour{};
    std::array<uint32_t, kMasters> m_masters{};
    int m_digits = 4;
    bool m_checksumShown = false;
    GangMasterLayout m_masterLayout{};
    uint8_t m_shownMasters = 0;
    uint16_t m_shownLines = 0;
};
