// The Halcyon controller: its traits row, device type, the socket tests and transfer-result
// checks every body shares, the special-function enables, the dispatch by operation code and
// the commands of its own.

#include "controllers/HalcyonCtrl.h"

#include "buffer/DocServices.h"
#include "controllers/ControllerMessages.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "specials/SpecialDefaults.h"
#include "specials/SpecialWindows.h"

#include <iterator>

namespace {

// The host tells the programmer it is the gang version of the program.
constexpr uint16_t kGangHostFlag = 0x8000;

// The RAM a device needs: the smallest module from 256 KiB up that holds memory area 4.
constexpr uint32_t kSmallestModule = 0x40000;
// Upper bound of the doubling in RamNeeded. It ends the loop for a very large area and keeps the
// result within 32 bits.
constexpr uint32_t kLargestModule = 0x10000000;

constexpr int kLampRunning = 4;
// 156 is 0x9C, so its 0x80 bit is set and the socket tests below take this status as a failure
// too.
constexpr int kStatusInappropriate = 156;

// The commands of the device operations, as rows of the operation frame.
constexpr HostCommandRows kHalcyonCommands{
    {CHalcyonCtrl::OP_READ, IDS_TITLE_READ},
    {CHalcyonCtrl::OP_BLANK_CHECK, IDS_TITLE_BLANK_CHECK},
    {CHalcyonCtrl::OP_ERASE, IDS_TITLE_ERASE},
    {CHalcyonCtrl::OP_CHECKSUM, IDS_TITLE_CHECKSUM},
    {CHalcyonCtrl::OP_CHECKSUM_VERIFY, IDS_TITLE_CHECKSUM_VERIFY},
    {CHalcyonCtrl::OP_VERIFY, IDS_TITLE_VERIFY},
};

constexpr HostFamilyTraits kHalcyonTraits{
    .family = FAMILY_HALCYON,
    .identityIgnoresCase = false,
    .hostVersion = 0,
    .hostVersionFlags = kGangHostFlag,
    .modelFromFrame = true,
    .deviceModes = FRAME_ONLINE_OR_DEMO,
    .refusedSettingsFailLoad = false,
    .commands = kHalcyonCommands,
};

// The values are positional and must stay in the order of FrameCommand's fields.
const FrameCommand kProgramCommand{CHalcyonCtrl::OP_PROGRAM,
                                   IDS_TITLE_PROGRAM,
                                   FRAME_ONLINE_OR_DEMO,
                                   true,
                                   PERMIT_ANY,
                                   TARGET_NONE,
                                   CHECK_SERIAL_NUMBER,
                                   false,
                                   true};
const FrameCommand kAutoTypeCommand{CHalcyonCtrl::OP_AUTO_TYPE, IDS_TITLE_AUTO_TYPE,
                                    FRAME_ONLINE_OR_DEMO, false};

} // namespace

// The stored callback captures this object, so it may not outlive it; the destructor takes it out
// again.
CHalcyonCtrl::CHalcyonCtrl() : CHostProgrammerCtrl(kHalcyonTraits) {
    Shell().bufferClearSettings[FAMILY_HALCYON] = [this] {
        return m_settings.GetBufferClearSetting();
    };
}

CHalcyonCtrl::~CHalcyonCtrl() {
    // The entry is removed only while this object is the family's current controller, so that
    // destroying another instance does not take away the callback of the one in use.
    if (GetFamilyController(FAMILY_HALCYON) == this)
        Shell().bufferClearSettings.erase(FAMILY_HALCYON);
}

// ---- Device type ---------------------------------------------------------------------------

uint32_t CHalcyonCtrl::RamNeeded() const {
    if (m_device.IsFamily35())
        return kSmallestModule;
    // The area end is the last address, hence the + 1. The sum is made in 64 bits because an end
    // of 0xFFFFFFFF would wrap to 0 in 32.
    const uint64_t area = uint64_t{m_device.GetAreaEnd(MA_MODULE_CHECK)} + 1;
    uint64_t need = kSmallestModule;
    // Modules come in powers of two. An area ending at 0x4FFFF has 0x50000 bytes, so need goes
    // from 0x40000 to 0x80000 and stops.
    while (need < area && need < kLargestModule)
        need *= 2;
    return static_cast<uint32_t>(need);
}

// Returns 1 also when no device is left because the programmer refused the type; only the RAM
// check gives 0. A caller that needs a device must ask m_device.
int CHalcyonCtrl::ApplyDeviceType() {
    if (m_device.IsTypeSet()) {
        if (!m_protocol.SetDeviceType(m_device.GetDeviceCode()))
            m_device.SelectByCode(0, 0);
        // Read after the possible deselection above, so the defaults belong to the device that is
        // selected now and not to the refused one.
        const DeviceInfo& info = m_device.GetDeviceInfo();
        SetSpecialDefaults(info.Family, info.Variant);
    }
    m_device.ShowDeviceInStatusBar();
    // Tested again because a type refused above has been deselected in the meantime.
    if (m_device.IsTypeSet()) {
        // The Halcyon20 works from a ROM master and needs no RAM.
        const uint32_t size = m_protocol.GetBufferSize();
        const uint32_t need = RamNeeded();
        if (need > size && m_model != MODEL_HALCYON20) {
            // Bytes become Mbit by * 8 >> 20: 0x80000 bytes give 4, 0x40000 give 2. The product is
            // 64 bits wide so that a large size cannot overflow.
            const std::string text =
                Format("This device requires a %d Mbit Memory Module. Your programmer is only "
                       "fitted with %d Mbits",
                       static_cast<int>(uint64_t{need} * 8 >> 20),
                       static_cast<int>(uint64_t{size} * 8 >> 20));
            // The device is dropped before the message box opens, so nothing that runs while the
            // box waits finds a device the RAM cannot hold.
            m_device.SelectByCode(0, 0);
            MessageBoxText(text, MsgButtons::Ok, MsgIcon::Exclamation);
            m_device.ShowDeviceInStatusBar();
            return 0;
        }
    }
    ReparseObjectDocuments();
    return 1;
}

// ---- What every operation shares -----------------------------------------------------------

int CHalcyonCtrl::QueryStatus() { return m_protocol.ClearStatus(); }

// Bit 0x80 of the status code marks the whole operation as failed and overrides the sockets.
// Otherwise one usable socket is enough, and codes beyond the model's socket count are not looked
// at.
int CHalcyonCtrl::IsAnySocketOk() const {
    const HostStatusRecord& status = m_protocol.Status();
    if (status.statusCode & 0x80)
        return 0;
    const int sockets = GetSocketCount(m_model);
    for (int s = 0; s < sockets; ++s)
        if (status.socketCodes[s] == SRC_NONE || status.socketCodes[s] == SRC_DONE)
            return 1;
    return 0;
}

// Looser per socket than IsAnySocketOk: any code without bit 0x80 passes here, but a single failed
// socket decides the result.
int CHalcyonCtrl::AllSocketsPassed() const {
    const HostStatusRecord& status = m_protocol.Status();
    if (status.statusCode & 0x80)
        return 0;
    const int sockets = GetSocketCount(m_model);
    for (int s = 0; s < sockets; ++s)
        if (status.socketCodes[s] & 0x80)
            return 0;
    return 1;
}

// Sets 16 lamps whatever the model has; BuildSocketReport later switches off those beyond the
// fitted sockets. Does nothing when no report is open.
void CHalcyonCtrl::SetAllSocketLamps(bool running) {
    if (COperationReport* report = Report())
        for (int s = 0; s < 16; ++s)
            report->SetLampState(running ? kLampRunning : 0, s);
}

uint32_t CHalcyonCtrl::TransferResultMessage(int transferResult) {
    switch (transferResult) {
    case XFER_PROGRAM_FAIL: return IDS_CTRL_PROGRAM_FAILED;
    case XFER_REFUSED_X:
        if (!m_protocol.GetStepStatus())
            return 0;
        // The status code explains the refusal only after GetStepStatus has succeeded, so the two
        // must stay in this order.
        return m_protocol.Status().statusCode == kStatusInappropriate
                   ? IDS_CTRL_INAPPROPRIATE
                   : IDS_CTRL_UNKNOWN_EXTENDED_ERROR;
    default: return COperationFrame::TransferMessage(transferResult);
    }
}

int CHalcyonCtrl::CheckTransferResult(int transferResult) {
    if (transferResult == XFER_OK)
        return 1;
    // A message of 0 shows nothing more here, but the transfer still counts as stopped.
    if (transferResult == XFER_ABORTED)
        COperationFrame::ShowAborted();
    else if (const uint32_t message = TransferResultMessage(transferResult))
        ErrorBox(message);
    return 0;
}

int CHalcyonCtrl::CheckProgramTransferResult(int transferResult) {
    switch (transferResult) {
    // A failed programming step goes on with 1, unlike in CheckTransferResult, where it shows an
    // error and stops.
    case XFER_PROGRAM_FAIL: return 1;
    case XFER_DEVICE_ERROR: return m_protocol.SetSocketCode(0, SRC_DEVICE_ERROR);
    // 144 is 0x90, so its 0x80 bit makes AllSocketsPassed fail for the socket. The result of
    // SetSocketCode decides whether the caller goes on.
    case XFER_REFUSED_M: return m_protocol.SetSocketCode(0, 144);
    default: return CheckTransferResult(transferResult);
    }
}

// ---- Special-function enables --------------------------------------------------------------

int CHalcyonCtrl::AnySpecialEnabled() const {
    for (int on : m_specialEnables)
        if (on)
            return 1;
    return 0;
}

// An index out of range reads as off. GetAutoSpecial relies on this: it passes n - 1, so n = 0
// asks for -1 and gets 0.
int CHalcyonCtrl::GetSpecialEnable(int index) const {
    return index >= 0 && index < kSpecials ? m_specialEnables[static_cast<size_t>(index)] : 0;
}

uint32_t CHalcyonCtrl::GetSpecialValue(int index) const {
    return index >= 0 && index < kSpecials ? m_specialValues[static_cast<size_t>(index)] : 0;
}

int CHalcyonCtrl::SetSpecialEnable(int index, int on) {
    if (index < 0 || index >= kSpecials)
        return 0;
    // The flag is normalised to 0 or 1 because CheckSpecialEnables compares it with the value read
    // back.
    m_specialEnables[static_cast<size_t>(index)] = on ? 1 : 0;
    return m_protocol.SetSpecialAuto(index, on);
}

void CHalcyonCtrl::SetSpecialDefaults(int family, int variant) {
    const SpecialDefaults defaults =
        DefaultSpecials(FAMILY_HALCYON, family, variant, m_device.GetDeviceInfo().Size);
    // Both arrays are replaced whole, so no setting of the previous device survives.
    m_specialEnables = defaults.flags;
    m_specialValues = defaults.values;
    // Each enable goes out whatever the programmer said to the one before.
    for (int i = 0; i < kSpecials; ++i)
        m_protocol.SetSpecialAuto(i, m_specialEnables[static_cast<size_t>(i)]);
}

// Sends the stored flags again after programming, which undoes ClearSpecialEnables. Stops at the
// first one refused, unlike SetSpecialDefaults.
int CHalcyonCtrl::SendSpecialEnables() {
    for (int i = 0; i < kSpecials; ++i)
        if (!m_protocol.SetSpecialAuto(i, m_specialEnables[static_cast<size_t>(i)]))
            return 0;
    return 1;
}

// Changes only the programmer and leaves m_specialEnables alone, since DoProgram still tests the
// flags and sends them back afterwards.
int CHalcyonCtrl::ClearSpecialEnables() {
    if (!IsAnySocketOk())
        return 1;
    // An enable the programmer holds may differ from the flag (a read can change them), so
    // each one goes off whether or not the flag is set.
    const DeviceInfo& info = m_device.GetDeviceInfo();
    for (int index : ClearedSpecialEnables(FAMILY_HALCYON, info.Family, info.Variant))
        if (!m_protocol.SetSpecialAuto(index, 0))
            return 0;
    return 1;
}

int CHalcyonCtrl::CheckSpecialEnables() {
    // Without a usable device the programmer's enables say nothing about the device.
    if (!IsAnySocketOk())
        return 1;
    bool changed = false;
    for (int i = 0; i < kSpecials; ++i) {
        // Starts from the stored flag; the query gets it by reference to put the programmer's
        // value in.
        int on = m_specialEnables[static_cast<size_t>(i)];
        if (!m_protocol.QuerySpecialAuto(i, on))
            return 0;
        if (on != m_specialEnables[static_cast<size_t>(i)]) {
            m_specialEnables[static_cast<size_t>(i)] = on;
            changed = true;
        }
    }
    // The changes are collected over the whole loop, so several changed enables give one refresh
    // and one message.
    if (changed)
        SpecialWindows().RefreshSpecialIndicator();
    // A message box would hold up a running script until somebody answered it.
    if (changed && !m_frame.scriptRunning)
        MessageBoxId(IDS_CTRL_SPECIALS_CHANGED, MsgButtons::Ok, MsgIcon::Information);
    return 1;
}

// ---- Dispatch ------------------------------------------------------------------------------

int CHalcyonCtrl::RunFamilyOperation(int operationCode) {
    // An unknown code gives 0, the same result as a body that failed.
    switch (operationCode) {
    case OP_AUTO_TYPE: return DoAutoType();
    case OP_UPLOAD: return DoUpload();
    case OP_DOWNLOAD_START: return StartDownload();
    case OP_DOWNLOAD: return DoDownload();
    case OP_RAM_FILL: return DoRamFill();
    case OP_SPECIAL: return DoGenericSpecial();
    default: return 0;
    }
}

// ---- Commands ------------------------------------------------------------------------------

int CHalcyonCtrl::ProgramDevice() { return m_frame.RunCommand(kProgramCommand); }

// The frame runs the command and its body is DoAutoType, reached through RunFamilyOperation, which
// selects the device found.
int CHalcyonCtrl::AutoTypeSelect() { return m_frame.RunCommand(kAutoTypeCommand); }
