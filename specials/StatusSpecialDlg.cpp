#include "specials/StatusSpecialDlg.h"

#include "devices/DeviceTypeDlg.h"

namespace {

constexpr uint32_t kHelpObjectFile = 3513, kHelpRam = 3514;
constexpr int kOperation18 = 18;

} // namespace

void CStatusSpecialDlg::OnInitDialog() {
    m_data = CSpecial16Dlg(Variant());
    m_address = Controller()->SpecialDevice().GetAreaEnd(0);
    SetCaption("Special Functions - Locking");
    Row(1).visible = true;
    Row(1).label = "Status Byte";
    m_centres = false;
    OpenData(kHelpObjectFile, kHelpRam, "Enable Edit");
}

void CStatusSpecialDlg::OnProg(int row) {
    if (row != 1)
        return;
    if (IsVireo()) {
        uint8_t status = m_data.Status();
        SpecialOpArgs args{1, &status, 1};
        Controller()->RunSpecialOperation(kOperation18, args);
    } else if (IsHalcyon()) {
        Controller()->RunSpecialFunction(0, 0, nullptr);
    }
}

std::vector<SpecialList> CStatusSpecialDlg::Lists() const {
    return {{kLockList, "Lock Bit Setting:", m_data.LockItems()}};
}

int CStatusSpecialDlg::ListSelection(int id) const {
    return id == kLockList && IsLoaded() ? m_data.LockSelection() : -1;
}

std::vector<SpecialCheck> CStatusSpecialDlg::Checks() const {
    if (!m_data.ShowsWriteProtect())
        return {};
    return {{kWriteProtect, "Status Reg Write Protect"}};
}

bool CStatusSpecialDlg::CheckState(int id) const {
    return id == kWriteProtect && m_data.WriteProtect();
}

std::string CStatusSpecialDlg::WordText() const { return IsLoaded() ? m_data.StatusText() : "-"; }

void CStatusSpecialDlg::SelectList(int id, int item) {
    if (id == kLockList)
        m_data.SelectLock(item);
}

void CStatusSpecialDlg::SelectCheck(int id, bool on) {
    if (id == kWriteProtect)
        m_data.SetWriteProtect(on);
}
