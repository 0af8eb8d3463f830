#include "specials/Special23Dlg.h"

#include "platform/TextUtil.h"
#include "specials/TypedValues.h"

#include <limits>

namespace {

constexpr uint32_t kHelp = 3500;
constexpr int kOperation21 = 21;
constexpr int kClockRow = 5, kStatusRow = 4, kLockRows = 3;
// The operation codes of the rows' Prog buttons on a Vireo.
constexpr int kRowCode[] = {0, 2, 3, 4, 1, 5};

} // namespace

void CSpecial23Dlg::OnInitDialog() {
    SetCaption("Special Functions");
    SetHelpText(kHelp);
    m_hasHelp = true;
    static const char* const labels[5] = {"Lock 1", "Lock 2", "Lock 3", "Status, Vector",
                                          "Clock x12"};
    for (int row = 1; row <= 5; ++row) {
        Row(row).visible = row != kClockRow || Variant() == 2;
        Row(row).label = labels[row - 1];
    }
    LoadAutoBoxes();
    AddBox(STATUS, kStatusRow, "Status:", 2, StoredText(0));
    AddBox(VECTOR, kStatusRow, "Vector:", 2, StoredText(1));
    if (!IsVireo())
        return;
    std::vector<DeviceStateLine> lines = {
        {1432, 1433, "Status:"}, {1434, 1435, "Vector:"}, {1436, 1437, "Lock:"}};
    if (Variant() == 2)
        lines.push_back({1438, 1439, "Clock x 12:"});
    SetStateGroup("Read From Device", 35001, std::move(lines));
}

void CSpecial23Dlg::OnProg(int row) {
    if (!IsVireo()) {
        CSpecialDlg::OnProg(row);
        return;
    }
    if (row < 1 || row > 5)
        return;
    if (row == kStatusRow && !(ValidateStatus() && ValidateVector()))
        return;
    RunOperation(kRowCode[row]);
}

void CSpecial23Dlg::OnAuto(int row) {
    if (row < 1 || row > 5)
        return;
    SetAutoUsual(AutoIndex(row), Row(row).autoChecked);
    // Variant 1 takes one lock level at a time.
    if (Variant() == 1 && row <= kLockRows && Row(row).autoChecked) {
        for (int other = 1; other <= kLockRows; ++other) {
            if (other == row)
                continue;
            Row(other).autoChecked = false;
            if (IsVireo())
                Controller()->StoreSpecialFlag(AutoIndex(other), 0);
            else
                SetAutoUsual(AutoIndex(other), false);
        }
    }
    RefreshIndicator();
}

void CSpecial23Dlg::OnRead() { RunOperation(0); }

bool CSpecial23Dlg::ValidateByte(int box, int value) {
    uint32_t number = 0;
    if (ParseEntry(BoxText(box), true, std::numeric_limits<uint32_t>::max(), number)) {
        Controller()->SetSpecialValue(value, number & 0xFF);
        return true;
    }
    SetBoxText(box, StoredText(value));
    RefuseEntry(box);
    return false;
}

std::string CSpecial23Dlg::StoredText(int value) const {
    return Format("%02X", Controller()->GetSpecialValue(value) & 0xFF);
}

void CSpecial23Dlg::RunOperation(int code) {
    std::array<uint8_t, 4> state{};
    SpecialOpArgs args{code, state.data(), static_cast<uint32_t>(state.size())};
    if (!Controller()->RunSpecialOperation(kOperation21, args))
        return;
    // Only the variant's bytes come back; the others show that nothing was read.
    m_state = state;
    const std::array<std::string, 4> texts =
        Family23StateTexts(m_state, Family23StateBytes(Variant()));
    for (size_t line = 0; line < StateLines().size(); ++line)
        ShowStateText(line, texts[line]);
}
