/*
 * Holds what a gang report window draws: result texts and colours per socket, master checksums,
 * and bit masks of the master boxes and split lines on show. Calls from the running operation
 * store their values here and announce them with Changed(), and the getters read them back. The
 * split setting only picks a layout; its masks reach the display through ShowMasterChecksums or at
 * the finish.
 */
#include "controllers/GangReportModel.h"

#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

namespace {

// Lit (1) per lamp state and phase; states 2 and 6 differ from the single-site report's.
constexpr CReportModel::LampPatterns kGangPatterns = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {1, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 0, 1, 0},
}};

int g_gangPhase = 0;

constexpr size_t kStepChars = 30;

} // namespace

// m_split already has its initial value 1 when the body runs, so the first layout is that of
// setting 1.
CGangReportModel::CGangReportModel() : CReportModel(kGangPatterns, g_gangPhase) {
    GangReportLayout::MasterLayout(m_split, m_masterLayout);
}

void CGangReportModel::Open() {
    m_shownMasters = 0;
    m_shownLines = 0;
    m_checksumShown = false;
    m_resultColour.fill(0);
    CReportModel::Open();
}

// While the body is stopped and OK is still disabled, neither branch applies and the call does
// nothing.
void CGangReportModel::Cancel() {
    if (IsRunning())
        Abort();
    else if (IsOkEnabled())
        Ok();
}

int CGangReportModel::GetSocketCount() const { return ::GetSocketCount(GetModel()); }

std::string CGangReportModel::GetModelName() const { return ::GetModelName(GetModel()); }

void CGangReportModel::LayOutMasters() { GangReportLayout::MasterLayout(m_split, m_masterLayout); }

void CGangReportModel::ShowMasterChecksums(bool on) {
    // SetMasterSplit stores just the number, so the layout has to be brought up to date before its
    // masks are copied.
    LayOutMasters();
    m_shownMasters = on ? m_masterLayout.boxes : 0;
    m_shownLines = on ? m_masterLayout.lines : 0;
    Changed();
}

void CGangReportModel::AddLogId(uint32_t id) {
    std::string text = id ? LoadString(id) : std::string();
    // The length test matters because resize would pad a shorter name with null characters.
    if (text.size() > kStepChars)
        text.resize(kStepChars);
    SetStep(id, text);
}

void CGangReportModel::SetLampState(int state, int socket) { SetSocketLamp(socket, state); }

void CGangReportModel::SetResultText(const std::string& text, int socket, int colour) {
    if (socket < 0 || socket >= kSockets)
        return;
    m_resultText[socket] = text;
    m_resultColour[socket] = colour;
    Changed();
}

void CGangReportModel::SetChecksum(uint32_t value, int digits, int index) {
    if (index < 0 || index >= kMasters)
        return;
    m_masters[index] = value;
    // One digit count serves all the masters: the latest call decides how every box is formatted.
    m_digits = digits;
    if (index == 0)
        m_checksumShown = true;
    Changed();
}

std::string CGangReportModel::GetMasterText(int index) const {
    const uint32_t value = m_masters.at(index);
    // With 4 digits a value of 0x12345678 is shown as 5678; an index outside 0 to 7 makes at()
    // throw before this.
    return m_digits == 4 ? Format("Master C/S:\n%04X", value & 0xFFFF)
                         : Format("Master C/S:\n%08X", value);
}

void CGangReportModel::EnableAfterFinish() {
    // Visible only in repeat mode; a script's run does not hide it here.
    EnableRepeatButton(true);
    if (GetOverallResult() != kResultFailed) {
        LayOutMasters();
        m_shownLines = m_masterLayout.lines;
    }
}
