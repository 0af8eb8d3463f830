/*
 * Runs the sector lock dialog for several device families on two kinds of programmer. Opening it
 * sets up the rows for the family and variant and records, for each row, the function index the
 * current programmer expects. On Vireo the lock state is exchanged with the device through
 * operation 19; on Halcyon it is held in the programmer's RAM, read at opening and written back
 * after each accepted box change. The row setup decides which of these paths a Prog button takes.
 */
#include "specials/SectorLockDlg.h"

#include "devices/DeviceTypeDlg.h"
#include "platform/UiServices.h"
#include "specials/RamSpecialBytes.h"
#include "specials/SectorTables.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint32_t kHelpRead = 3504, kHelpHalcyon17 = 3500;
constexpr uint32_t kRamReadFailed = 11040, kRamWriteFailed = 11041;
constexpr int kOperation19 = 19;

bool In(int v, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

// The locks are built for variant 0 at first; OnInitDialog replaces them once it has the actual
// variant.
CSectorLockDlg::CSectorLockDlg(int family)
    : CSpecialDlg(IddOf(family)), m_family(family), m_locks(family, 0) {}

int CSectorLockDlg::IddOf(int family) {
    switch (family) {
    case 17: return 160;
    case 24: return 170;
    default: return 159;
    }
}

uint32_t CSectorLockDlg::DeviceSize() const {
    return Controller()->SpecialDevice().GetDeviceInfo().Size;
}

void CSectorLockDlg::OnInitDialog() {
    const int v = Variant();
    m_locks = CSectorLocks(m_family, v);
    SetHelpText(m_family == 17 && IsHalcyon() ? kHelpHalcyon17 : kHelpRead);
    if (m_family == 22)
        m_blockLabels = Family22BlockLabels(v);
    const bool vireo = IsVireo();
    // Rows count from 1 and the index arrays from 0. A progId of 0 hides the Prog button, and
    // OnProg then ignores that row.
    auto row = [&](int n, const char* label, const char* note, int autoId, int autoV, int autoH,
                   int progId, int progV, int progH, const char* button) {
        SpecialRow& r = Row(n);
        r.visible = true;
        r.label = label;
        r.note = note;
        r.autoId = autoId;
        r.progId = progId;
        r.progVisible = progId != 0;
        m_autoIndex[n - 1] = vireo ? autoV : autoH;
        m_progIndex[n - 1] = vireo ? progV : progH;
        m_buttonTexts[n - 1] = button;
    };
    if (m_family == 22 && vireo)
        row(1, "Unlock All:", "(before prog.)", 1083, 0, 0, 0, 0, 0, "");
    // On Vireo, family 22 has the unlock row first, which moves the locks to row 2.
    const int lockRow = m_family == 22 && vireo ? 2 : 1;
    // The Prog index of -1 for Vireo sends OnProg to operation 19; Halcyon gets the ordinary
    // function index 0.
    row(lockRow, "Sector Locking:",
        m_family == 17 ? "(Auto data from file)"
                       : (vireo || m_family != 22 ? "(from file data)" : ""),
        1075, 1, 0, 1158, -1, 0, "");
    if (m_family == 17) {
        const bool otp = In(v, {35, 36, 37});
        if (In(v, {21, 22, 40, 41, 42, 43, 44}) || (v >= 24 && v <= 37)) {
            row(2, otp ? "Prog OTP Block" : "Program HI-ROM:", "(from file data)", 1423, 2, 1, 0, 0,
                0, "");
            row(3, otp ? "Lock OTP Block" : "Lock HI-ROM:", "", 1424, 3, 2, 1180, 2, 2,
                otp ? "Lock OTP" : "Lock HI-ROM");
        }
        // Variant 45 is not in the list above, so its master lock can use row 2; variants 35 and
        // 36 already fill rows 2 and 3.
        if (In(v, {35, 36}))
            row(4, "Permanent Lock:", "", 1425, 4, 3, 1124, 3, 3, "Perm Lock");
        else if (v == 45)
            row(2, "Master Lock", "", 1425, 2, 1, 1124, 2, 1, "Master Lock");
    }
    m_hasHelp = m_family == 17;
    LoadAutoBoxes();
    if (IsHalcyon()) {
        CRamSpecialBytes ram(*Controller());
        if (!m_locks.ReadFrom(ram, DeviceSize()))
            ErrorBox(kRamReadFailed);
    }
    // Without Halcyon, the lock row's Prog button waits until lock data is loaded; the other rows
    // are enabled at once.
    for (int n = 1; n <= kRows; ++n)
        Row(n).progEnabled = n != lockRow || IsHalcyon() || m_locks.IsLoaded();
}

// Works on a copy, so a failed operation leaves the held locks as they were. Mode 0 is used for
// reading, mode 1 for programming the locks.
bool CSectorLockDlg::RunOperation19(int mode) {
    std::vector<uint8_t> data = m_locks.Data();
    if (data.empty())
        return false;
    SpecialOpArgs args{mode, data.data(), static_cast<uint32_t>(data.size())};
    if (!Controller()->RunSpecialOperation(kOperation19, args))
        return false;
    m_locks.TakeDeviceData(data);
    return true;
}

void CSectorLockDlg::OnRead() {
    if (IsVireo() && RunOperation19(0))
        for (int n = 1; n <= kRows; ++n)
            Row(n).progEnabled = true;
}

void CSectorLockDlg::OnProg(int row) {
    const int index = m_progIndex[row - 1];
    if (index < 0) {
        // The locks of the boxes, programmed and read back.
        if (IsVireo() && m_locks.IsLoaded())
            RunOperation19(1);
        else if (IsHalcyon())
            Controller()->RunSpecialFunction(0, 0, nullptr);
        return;
    }
    if (Row(row).progVisible && (IsVireo() || IsHalcyon()))
        Controller()->RunSpecialFunction(index, 0, nullptr);
}

// A change that SetLocked refuses causes no RAM write.
void CSectorLockDlg::OnBox(int sector, bool locked) {
    if (!m_locks.SetLocked(sector, locked))
        return;
    if (IsHalcyon())
        WriteRam();
}

void CSectorLockDlg::WriteRam() {
    CRamSpecialBytes ram(*Controller());
    if (!m_locks.WriteTo(ram, DeviceSize()))
        ErrorBox(kRamWriteFailed);
}

bool CSectorLockDlg::OnOK() {
    // The IsLoaded test keeps locks that were never read from overwriting the programmer's RAM.
    if (m_family == 17 && IsHalcyon() && m_locks.IsLoaded())
        WriteRam();
    return true;
}
