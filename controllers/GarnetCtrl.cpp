// The Garnet controller: its traits row, its identities, device type, the plumbing every body
// shares and the dispatch by operation code.

#include "controllers/GarnetCtrl.h"

#include "buffer/DocServices.h"
#include "controllers/ControllerMessages.h"
#include "devices/AdapterCodes.h"
#include "devices/DeviceTables.h"
#include "devices/MemoryMap.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <sys/stat.h>

namespace {

// This string is used as a format, so its text needs exactly one place for a string, the
// adapter's.
constexpr uint32_t IDS_FIT_ADAPTER = 449;
// Goes with the cases of ParameterValue and with bits 0 to 11 of GarnetParamMask; a further
// parameter needs a change in all three.
constexpr int kParameterCount = 12;

// The adapters whose hint shows a designation of the catalogue rather than the number.
constexpr uint16_t kDesignatedAdapters[] = {13, 14, 15, 23, 24, 33, 39, 72, 82, 97};

// The commands of the Garnet, as rows of the operation frame: on line only.
constexpr HostCommandRows kGarnetCommands{
    {CGarnetCtrl::OP_READ, IDS_TITLE_READ, FRAME_ONLINE_ONLY, true, PERMIT_READ},
    {CGarnetCtrl::OP_BLANK_CHECK, IDS_TITLE_BLANK_CHECK, FRAME_ONLINE_ONLY},
    {CGarnetCtrl::OP_ERASE, IDS_TITLE_ERASE, FRAME_ONLINE_ONLY, true, PERMIT_ERASE},
    {CGarnetCtrl::OP_CHECKSUM, IDS_TITLE_CHECKSUM, FRAME_ONLINE_ONLY},
    {CGarnetCtrl::OP_CHECKSUM_VERIFY, IDS_TITLE_CHECKSUM_VERIFY, FRAME_ONLINE_ONLY},
    {CGarnetCtrl::OP_VERIFY, IDS_TITLE_VERIFY, FRAME_ONLINE_ONLY, true, PERMIT_ANY, TARGET_WINDOW,
     CHECK_WIDTH | CHECK_FORMAT, true},
};

// The constructor and ModelOfIdentity both use this row, so an identity text is matched by the
// same rules whether or not a controller exists.
constexpr HostFamilyTraits kGarnetTraits{
    .family = FAMILY_GARNET,
    .identityIgnoresCase = true,
    .hostVersion = CGarnetCtrl::kHostVersion,
    .hostVersionFlags = 0,
    .modelFromFrame = true,
    .deviceModes = FRAME_ONLINE_ONLY,
    .refusedSettingsFailLoad = true,
    .commands = kGarnetCommands,
};

} // namespace

CGarnetCtrl::CGarnetCtrl() : CHostProgrammerCtrl(kGarnetTraits) {}

CGarnetCtrl::~CGarnetCtrl() = default;

// ---- Connection ----------------------------------------------------------------------------

int CGarnetCtrl::ModelOfIdentity(const std::string& identity) {
    return ModelIn(kGarnetTraits, identity);
}

// ---- Device type ---------------------------------------------------------------------------

uint32_t CGarnetCtrl::ParameterValue(const DeviceInfo& info, int k) {
    switch (k) {
    case 1: return info.Size;
    case 2: return info.ProgVoltage;
    case 3: return info.GarnetParam3;
    case 4: return info.GarnetParam4;
    case 5: return info.AlgorithmA;
    case 6: return info.AlgorithmB;
    case 7: return info.AlgorithmC;
    case 8: return info.AlgorithmFlags;
    case 9: return info.GarnetParam9;
    case 10: return info.GarnetParam10;
    // The record holds no value for parameter 11.
    case 11: return 0;
    // Only the low byte of the code selects the data mask; higher bits are dropped.
    case 12: return DataMaskOfCode(info.DataMaskCode & 0xFF);
    default: return 0;
    }
}

int CGarnetCtrl::SendParameters(const DeviceInfo& info) {
    // Bit k - 1 of the mask asks for parameter k, so a mask of 0x805 sends parameters 1, 3 and 12,
    // in that order. The first refusal ends the block with the rest unsent.
    for (int k = 1; k <= kParameterCount; ++k)
        if ((info.GarnetParamMask >> (k - 1)) & 1)
            if (!m_protocol.SendParameter(static_cast<uint16_t>(k), ParameterValue(info, k)))
                return 0;
    return 1;
}

// Gives the words put into the adapter hint. Adapter 13 is in the list and shows its catalogue
// designation; a number that is neither listed nor one of the two special codes is printed in
// decimal.
std::string CGarnetCtrl::AdapterText(uint16_t adapter) {
    if (adapter == ADAPTER_NONE)
        return {};
    if (adapter == ADAPTER_AS_REQUIRED)
        return AdapterDesignation(adapter, FAMILY_GARNET);
    for (uint16_t designated : kDesignatedAdapters)
        if (designated == adapter)
            return AdapterDesignation(adapter, FAMILY_GARNET);
    return Format("%d", adapter);
}

int CGarnetCtrl::SendAdapterHint(const DeviceInfo& info) {
    const std::string text =
        Format(LoadString(IDS_FIT_ADAPTER).c_str(), AdapterText(info.GarnetAdapter).c_str());
    Ui().MessageBox(text, "Warning", MsgButtons::Ok, MsgIcon::Information);
    // Sent after the message box call has returned, so the hint comes before the command.
    return m_protocol.SendJ();
}

// Brings the programmer and then the program's own state in line with the selected device. With no
// type set nothing is sent, but the append range, the status bar and the object windows are still
// refreshed, so that none of them keeps showing the former device.
int CGarnetCtrl::ApplyDeviceType() {
    const DeviceInfo& info = m_device.GetDeviceInfo();
    if (m_device.IsTypeSet()) {
        if (!m_protocol.SendTypeCode(info.GarnetTypeCode)) {
            // The programmer did not take the type, so the selection is cleared rather than left
            // naming a device the hardware is not set to.
            m_device.SelectByCode(0, 0);
            return 0;
        }
        SetSpecialDefaults(info.Family, info.Variant);
        if (!SendParameters(info))
            return 0;
    }
    ResetAppendRange();
    m_device.ShowDeviceInStatusBar();
    ReparseObjectDocuments();
    // The hint comes last, so a failure here finds the range, the status bar and the windows
    // already on the new device.
    if (m_device.IsTypeSet() && info.GarnetAdapter != ADAPTER_NONE && !SendAdapterHint(info))
        return 0;
    return 1;
}

// ---- Operation plumbing --------------------------------------------------------------------

void CGarnetCtrl::ResetStatus(int operation) {
    HostStatusRecord& status = m_protocol.Status();
    // Assigning a fresh record drops every socket code and value of the last operation; the fields
    // below are then set again, as each would otherwise keep its default.
    status = HostStatusRecord{};
    status.header3 = 1;
    status.deviceCode = m_device.GetDeviceCode();
    status.statusCode = operation;
    m_protocol.ClearChecksum();
}

void CGarnetCtrl::StartStatus(int operation) { ResetStatus(operation); }

int CGarnetCtrl::RunFamilyOperation(int operationCode) {
    switch (operationCode) {
    case OP_SPECIAL_ADDRESS: return DoSpecialAddress();
    case OP_SPECIAL_STATUS: return DoSpecialStatus();
    case OP_SPECIAL: return DoGenericSpecial();
    // A code without a body counts as a failed operation.
    default: return 0;
    }
}

// Only an idle socket is changed, so an error recorded earlier survives and the call may be
// repeated at any point of a body. Bodies call it before they build the socket report.
void CGarnetCtrl::MarkSocketOkIfIdle() {
    int& socket = m_protocol.Status().socketCodes[0];
    if (socket == SRC_NONE)
        socket = SRC_DONE;
}

bool CGarnetCtrl::AcceptsFormat(int fileKind, int readerFormat, int formatVariant) const {
    // The Garnet takes no file for a device that requires Intel hex.
    if (fileKind == FORMAT_INTEL_HEX)
        return false;
    return COperationFrame::IsFormatCompatible(fileKind, readerFormat, formatVariant);
}

bool CGarnetCtrl::HasEpromIndexMarker() const {
    struct stat st {};
    // The marker's content is not read; it is enough that the path exists. The folder is looked at
    // on each call, so adding or removing the marker takes effect at the next append. The two
    // parts are joined as they stand, which means the folder text must end with its separator.
    return ::stat((GetProgramFolder() + kEpromIndexMarker).c_str(), &st) == 0;
}

// ---- Shared steps of the bodies --------------------------------------------------------------

int CGarnetCtrl::UploadChunk(uint32_t address, uint32_t count, uint8_t* data, int& result) {
    result = XFER_OK;
    if (!m_protocol.Upload(address, count, data, Report(), result, true, true))
        return 0;
    // A refusal was recorded in the status record; an abort keeps the body from passing.
    m_frame.NoteTransferResult(result);
    return 1;
}

int CGarnetCtrl::ChecksumOverDevice() {
    const DeviceInfo& info = m_device.GetDeviceInfo();
    return m_protocol.ChecksumRange(Report(), info.BottomAddress, info.Size);
}

// Shows a checksum in the middle of another operation. The sum is returned through socket 0 of the
// same status record that operation is using, so the record is saved first and the value is copied
// out before the restore overwrites it.
int CGarnetCtrl::ShowDeviceChecksum() {
    m_protocol.SaveStatus();
    if (!ChecksumOverDevice())
        return 0;
    const uint32_t value = m_protocol.Status().socketValues[0];
    m_protocol.SetChecksum(value);
    Report()->SetChecksum(value, 4, 0);
    m_protocol.RestoreStatus();
    return 1;
}

// The common ending of a body. The idle socket is marked first because both the report and
// IsStatusOk look at the socket's state, and a socket still idle would not count as done.
int CGarnetCtrl::FinishWithReport() {
    MarkSocketOkIfIdle();
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    return m_frame.FinishBody(IsStatusOk());
}
