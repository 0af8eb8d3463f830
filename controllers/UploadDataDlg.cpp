/*
 * Prepares the upload choices from the device type, the programming settings and the programmer's
 * status, then resets the highest address whenever the source changes. Initialisation must run
 * before the window, because the handlers rely on the unit, device size and split factor it sets.
 * OK turns the highest unit address into a byte count, and the controller receives the choices
 * only once that count passes.
 */
#include "controllers/UploadDataDlg.h"

#include "buffer/ObjFileTypes.h"
#include "controllers/ControllerMessages.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/HalcyonWindows.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {
constexpr uint64_t kAddressSpace = uint64_t{1} << 32;
} // namespace

int CUploadDataDlg::DoModal() {
    OnInitDialog();
    return HalcyonWindows().RunUploadData(*this);
}

uint32_t CUploadDataDlg::SourceHighest(bool ram) const {
    const uint64_t units = m_deviceSize * (ram ? m_splitFactor : 1) / m_unit;
    // A 0x20000-byte device with two masters and word units gives 0x20000 units, so 0x1FFFF. The
    // floor of one unit keeps the subtraction from wrapping when the size is below a unit.
    return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(units, 1) - 1, 0xFFFFFFFF));
}

void CUploadDataDlg::OnInitDialog() {
    m_help = LoadString(IDS_HELP_UPLOAD_DATA);
    CDeviceTypeDlg& device = m_controller.GetDeviceTypeDlg();
    m_unit = device.GetWidthCode() == WIDTH_WORD ? 2 : 1;
    m_splitFactor = m_controller.GetProgSettings().GetSplitFactor();
    m_source = CHalcyonCtrl::kSourceRam;
    // Widened before adding one, so an area end of 0xFFFFFFFF gives 0x100000000 rather than 0.
    m_deviceSize = uint64_t{device.GetAreaEnd(MA_UPLOAD)} + 1;
    m_all = m_splitFactor > 1;
    m_highest.Show(SourceHighest(true));
    m_sockets = std::clamp(::GetSocketCount(m_controller.GetModel()), 0, 16);
    // Cleared first, so a failed status query leaves every socket disabled.
    m_socketEnabled.fill(false);
    CHostProt& protocol = m_controller.GetProtocol();
    if (m_controller.QueryStatus()) {
        for (int s = 0; s < m_sockets; ++s)
            m_socketEnabled[static_cast<size_t>(s)] = protocol.Status().socketCodes[s] == SRC_NONE;
        protocol.ReturnToIdle();
    }
}

bool CUploadDataDlg::IsSocketEnabled(int socket) const {
    return socket >= 0 && socket < m_sockets && m_socketEnabled[static_cast<size_t>(socket)];
}

void CUploadDataDlg::OnRamBuffer() {
    m_source = CHalcyonCtrl::kSourceRam;
    m_highest.Show(SourceHighest(true));
}

void CUploadDataDlg::OnSocket(int socket) {
    if (!IsSocketEnabled(socket))
        return;
    m_source = socket;
    m_highest.Show(SourceHighest(false));
}

void CUploadDataDlg::OnAllAddresses() { m_all = true; }

void CUploadDataDlg::OnOnlyNeeded() {
    if (!IsOnlyNeededEnabled())
        return;
    // The split factor is 1 here, so the RAM figure equals a single device's and also suits a
    // socket source.
    m_highest.Show(SourceHighest(true));
    m_all = false;
}

void CUploadDataDlg::OnChangeHighest(const std::string& text) { m_highest.Typed(text); }

bool CUploadDataDlg::OnOK() {
    // The bytes the upload takes, counted before anything can wrap round.
    const uint64_t bytes = (uint64_t{m_highest.Value()} + 1) * m_unit;
    uint64_t limit = kAddressSpace;
    if (m_source == CHalcyonCtrl::kSourceRam) {
        limit = m_controller.GetProtocol().GetBufferSize();
        if (limit == 0) {
            ErrorBox(IDS_CTRL_NOT_ENOUGH_RAM);
            return false;
        }
    }
    // Compared in 64 bits: highest 0xFFFFFFFF in words makes 0x200000000 bytes, which is refused
    // instead of wrapping to 0.
    if (bytes > limit) {
        ErrorBox(IDS_CTRL_OUTSIDE_RANGE);
        return false;
    }
    m_controller.SetUploadHighest(static_cast<uint32_t>(bytes - 1));
    m_controller.SetUploadSource(m_source);
    m_controller.SetUploadAll(m_all);
    return true;
}
