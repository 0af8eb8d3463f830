// The host-protocol programmers' common part: construction, connection, settings, favourites
// and the script entry points.

#include "controllers/HostProgrammerCtrl.h"

#include "buffer/FileDefaults.h"
#include "controllers/ControllerMessages.h"
#include "controllers/FuseImage.h"
#include "controllers/SelectScriptDlg.h"
#include "controllers/SerialSteps.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/Version.h"

#include <algorithm>

namespace {

constexpr uint32_t IDS_TITLE_SERIAL = 1309;
constexpr uint32_t IDS_APPLY_LABEL = 1176;

} // namespace

// The traits are held by reference, so the family's row must outlive the controller.
CHostProgrammerCtrl::CHostProgrammerCtrl(const HostFamilyTraits& traits)
    : m_device(this), m_frame(*this), m_traits(traits) {
    // TargetImage dereferences this optional without a test, so it must be filled here, before an
    // operation can ask for its image.
    m_operationImage.emplace(m_frame);
    m_xforms.SetOwner(&m_device, FamilyRow(traits.family).xformsKind);
    m_protocol.SetOwner(this);
    m_settings.SetController(this);
    m_serial.SetOwner(this);
    SetFamilyController(traits.family, this);
    // Where the main window supplies the model, m_model stays 0 until SetModel or Start gives one.
    if (!traits.modelFromFrame)
        m_model = FirstModelOf(traits.family);
}

// The controller base lets go of the family's registration.
CHostProgrammerCtrl::~CHostProgrammerCtrl() = default;

// ---- Connection and settings ---------------------------------------------------------------

int CHostProgrammerCtrl::ModelIn(const HostFamilyTraits& traits, const std::string& identity) {
    for (const ProgrammerModelRow& row : ProgrammerModels())
        if (row.family == traits.family &&
            (traits.identityIgnoresCase ? EqualNoCase(identity, row.name) : identity == row.name))
            return row.model;
    return MODEL_NONE;
}

// The order is fixed: the model must be known before SetUpMembers hands it on, and the members
// must be set up before the programmer is prepared and the settings are loaded. The answer is the
// connection mode on all paths, also after a failure, where it comes from Disconnect.
int CHostProgrammerCtrl::Connect() {
    // A connection that talks to a programmer starts without a device: only the one the
    // settings restore, and the programmer accepts, is in use afterwards. Off line the device
    // stays, for the files it sizes; no command may work on it there.
    if (ConnectionModeAllows(m_traits.deviceModes))
        m_device.SelectByCode(0, 0);
    m_protocol.AttachPort();
    if (GetConnectionMode() == CONNECTION_ONLINE) {
        // The parentheses round the choice matter: | binds tighter than ?:, so without them the
        // flags would be set only in the program's own version. A host version of 0x0102 with
        // flags 0x8000 is sent as 0x8102.
        const uint16_t version = static_cast<uint16_t>(
            (m_traits.hostVersion ? m_traits.hostVersion : GetProgramVersion()) |
            m_traits.hostVersionFlags);
        std::string identity;
        // Each request is sent only when the one before it succeeded. A failure leaves before
        // SetUpMembers, so the model is unchanged and no settings are loaded.
        if (!m_protocol.SendHostVersion(version, m_hostVersionReply) ||
            !m_protocol.GetFirmwareVersion(m_firmwareVersion) || !m_protocol.GetIdent(identity))
            return Disconnect();
        const int model = ModelIn(m_traits, identity);
        if (model == MODEL_NONE) {
            ErrorBox(IDS_CTRL_WRONG_PROGRAMMER);
            return Disconnect();
        }
        m_model = model;
    }
    SetUpMembers();
    if (!PrepareProgrammer()) {
        // The programmer could not be prepared (a data file could not be read): nothing is
        // selected on it, but the settings are loaded all the same, and the stored device is
        // kept, so that what the program saves later is what was stored.
        m_device.KeepStoredDevice();
        LoadFamilySettings(-1);
        m_settings.LoadSettings(-1);
        return Disconnect();
    }
    // The result of the restore is not passed on: a stored device that was refused still leaves
    // Connect answering with the connection mode.
    LoadSettings(-1);
    return GetConnectionMode();
}

// Called once m_model is final, since the members get their own copy of the choice; a later change
// of the model reaches them only through another call. The device model is told its family and
// model before its database is opened.
void CHostProgrammerCtrl::SetUpMembers() {
    const int family = m_traits.family;
    m_settings.SetFamily(family);
    m_settings.SetModel(m_model);
    m_device.SetFamily(family);
    m_device.SetModel(m_model);
    m_protocol.SetFamily(family);
    m_device.OpenDatabase();
    m_serial.SetModel(m_model);
    m_serial.SetFamily(family);
    m_protocol.SetSocketCount(GetSocketCount(m_model));
}

// A model with a socket count of 0 still answers 1 here; the protocol is given the plain count in
// SetUpMembers.
int CHostProgrammerCtrl::SocketCount() const { return std::max(1, GetSocketCount(m_model)); }

// Both conditions are needed: a family without fuse maps answers false even for a JEDEC or POF
// device. RunDeviceBody, by contrast, picks its body by the device alone.
bool CHostProgrammerCtrl::IsFuseDevice() const {
    return FamilyRow(m_traits.family).fuseMaps && m_device.IsJedecOrPof();
}

bool CHostProgrammerCtrl::IsJedecDevice() const {
    return FamilyRow(m_traits.family).fuseMaps && m_device.IsJedec();
}

// The argument counts only where the family takes its model from the main window; otherwise the
// first model set by the constructor stays until Connect identifies one. The status bar is updated
// whether or not the connection succeeded.
void CHostProgrammerCtrl::Start(int model) {
    if (m_traits.modelFromFrame)
        m_model = model;
    Connect();
    m_device.ShowDeviceInStatusBar();
}

// Slot -1 means the model's own settings. SaveToFavourite writes these same three parts to a
// numbered slot, and the serial numbering and the script besides.
void CHostProgrammerCtrl::SaveModelSettings() {
    SaveFamilySettings(-1);
    m_settings.SaveSettings(-1);
    m_device.SaveTypeSettings(-1);
}

int CHostProgrammerCtrl::Disconnect() {
    m_device.CloseDatabase();
    return GetConnectionMode();
}

// The device comes before the family and programmer settings, which are then loaded for the device
// in force. A failed restore is only noted in a flag, so that everything after it is still loaded,
// and 0 is returned at the end.
int CHostProgrammerCtrl::LoadSettings(int slot) {
    m_serial.LoadFavourite(slot);
    FileDefaults().LoadSettings();
    m_device.LoadFilterSettings(slot);
    LoadScriptSetting(slot);
    bool restored = true;
    // Outside the family's device modes the stored device is not looked at: the one in use stays,
    // and that is no failure.
    if (ConnectionModeAllows(m_traits.deviceModes)) {
        uint16_t code = 0, adapter = 0;
        if (m_device.ReadStoredDevice(slot, code, adapter)) {
            // A stored device the programmer refuses, or whose data files cannot be read now,
            // is a failed restore, whatever the mode. The settings keep it, and the rest is
            // loaded all the same: a value never loaded is never saved over the stored one.
            if (code != 0 &&
                (!SelectStoredDevice(code, adapter) || m_device.GetDeviceCode() != code)) {
                m_device.KeepStoredDevice();
                restored = false;
            } else {
                m_device.LoadDeviceDisplay(slot);
            }
        }
    }
    LoadFamilySettings(slot);
    m_settings.LoadSettings(slot);
    m_settings.LogSettings();
    // Leaving here keeps the settings from being sent to a programmer whose device was not
    // restored.
    if (!restored)
        return 0;
    // The order of the tests matters. ApplyAll sends the settings, so it may run only with a
    // device set and in these modes; the trait comes last so that the settings are sent for every
    // family, and only decides whether a refusal fails the load.
    if (ConnectionModeAllows(FRAME_ONLINE_OR_DEMO) && m_device.IsTypeSet() &&
        !m_settings.ApplyAll() && m_traits.refusedSettingsFailLoad)
        return 0;
    return 1;
}

void CHostProgrammerCtrl::SaveToFavourite(int slot) {
    m_device.SaveTypeSettings(slot);
    SaveFamilySettings(slot);
    m_settings.SaveSettings(slot);
    m_serial.SaveFavourite(slot);
    SaveScriptSetting(slot);
}

void CHostProgrammerCtrl::LoadScriptSetting(int slot) {
    CSelectScriptDlg script(m_activeScript);
    script.SetModel(m_model);
    script.SetFamily(m_traits.family);
    script.LoadScriptSetting(slot);
}

void CHostProgrammerCtrl::SaveScriptSetting(int slot) {
    CSelectScriptDlg script(m_activeScript);
    script.SetModel(m_model);
    script.SetFamily(m_traits.family);
    script.SaveScriptSetting(slot);
}

// Both copies must change together: GetReportOperation answers from the member, while the protocol
// works from its own.
void CHostProgrammerCtrl::SetReportOperation(int operation) {
    m_reportOperation = operation;
    m_protocol.SetOperation(operation);
}

int CHostProgrammerCtrl::SetDeviceType() {
    if (!ConnectionModeAllows(m_traits.deviceModes)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    EventLog().Write(Format("SetDeviceType %04X", m_device.GetDeviceCode()), LOG_LINE);
    return ApplyDeviceType();
}

int CHostProgrammerCtrl::SelectAndApply(uint16_t code, uint16_t adapter) {
    // SetDeviceType makes the same test, but it has to come first here too: otherwise the
    // selection would already have changed when the mode refuses it.
    if (!ConnectionModeAllows(m_traits.deviceModes)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    // A code no record has was refused with its message; the device before stays.
    if (!m_device.SelectByCode(code, adapter))
        return 1;
    return SetDeviceType();
}

// ---- Commands ------------------------------------------------------------------------------

int CHostProgrammerCtrl::ChecksumVerify(uint32_t expected) {
    // A frame command carries no argument, so the value is left in a member for the body, which
    // RunOperation starts later. VerifyDevice passes its compare mode the same way.
    m_expectedChecksum = expected;
    return m_frame.RunCommand(m_traits.commands.checksumVerify);
}

int CHostProgrammerCtrl::VerifyDevice(int compare) {
    m_compareMode = compare ? 1 : 0;
    return m_frame.RunCommand(m_traits.commands.verify);
}

// ---- Bodies --------------------------------------------------------------------------------

int CHostProgrammerCtrl::RunOperation(int operationCode) {
    switch (operationCode) {
    case OP_READ: return DoReadDevice();
    case OP_BLANK_CHECK: return DoBlankCheck();
    case OP_ERASE: return DoErase();
    case OP_CHECKSUM: return DoChecksum();
    case OP_CHECKSUM_VERIFY: return DoChecksumVerify();
    case OP_VERIFY: return DoVerify();
    case OP_APPEND_START: return StartAppendProgram();
    case OP_APPEND: return DoAppendProgram();
    case OP_PROGRAM: return DoProgram();
    case OP_LAST_REPORT: return DoLastReport();
    case OP_SERIAL_NUMBER: return DoSerialNumbering();
    default: return RunFamilyOperation(operationCode);
    }
}

int CHostProgrammerCtrl::RunDeviceBody(int operation, Body memory, Body fuse) {
    SetReportOperation(operation);
    StartStatus(operation);
    // A call through a pointer to a virtual method still reaches the override, so the family's own
    // body runs although the callers name the base class's methods.
    return (this->*(m_device.IsJedecOrPof() ? fuse : memory))();
}

int CHostProgrammerCtrl::DoReadDevice() {
    return RunDeviceBody(ROP_READ, &CHostProgrammerCtrl::ReadMemoryDevice,
                         &CHostProgrammerCtrl::ReadFuseDevice);
}

int CHostProgrammerCtrl::DoBlankCheck() {
    return RunDeviceBody(ROP_BLANK_CHECK, &CHostProgrammerCtrl::BlankCheckMemoryDevice,
                         &CHostProgrammerCtrl::BlankCheckFuseDevice);
}

int CHostProgrammerCtrl::DoChecksum() {
    return RunDeviceBody(ROP_CHECKSUM, &CHostProgrammerCtrl::ChecksumMemoryDevice,
                         &CHostProgrammerCtrl::ChecksumFuseDevice);
}

int CHostProgrammerCtrl::DoChecksumVerify() {
    // The record is set up as for a checksum, whatever the last operation left in it: only
    // then does the socket report compare the checksum with the value expected. A fuse
    // device shows its checksum alone.
    StartStatus(kChecksumStatusCode);
    if (m_device.IsJedecOrPof()) {
        SetReportOperation(ROP_CHECKSUM);
        return ChecksumFuseDevice();
    }
    SetReportOperation(ROP_CHECKSUM_VERIFY);
    return ChecksumVerifyMemoryDevice();
}

int CHostProgrammerCtrl::DoVerify() {
    SetReportOperation(ROP_VERIFY);
    StartStatus(ROP_VERIFY);
    // The compare mode is not looked at for a fuse device: it has a single verify body.
    if (m_device.IsJedecOrPof())
        return VerifyFuseDevice();
    return m_compareMode ? CompareMemoryDevice() : VerifyMemoryDevice();
}

int CHostProgrammerCtrl::DoProgram() {
    return RunDeviceBody(ROP_PROGRAM, &CHostProgrammerCtrl::ProgramMemoryDevice,
                         &CHostProgrammerCtrl::ProgramFuseDevice);
}

// ---- Shared steps of the bodies ------------------------------------------------------------

uint32_t CHostProgrammerCtrl::DeviceAddress(uint32_t byteAddress) const {
    // Byte address 0x1000 is 0x800 on a word device and 0x400 on a dword device. The division
    // drops a remainder, so 0x1003 also gives 0x400 there.
    switch (m_device.GetWidthCode()) {
    case WIDTH_WORD: return byteAddress / 2;
    case WIDTH_DWORD: return byteAddress / 4;
    default: return byteAddress;
    }
}

IDeviceImage* CHostProgrammerCtrl::TargetImage() const {
    if (!m_frame.GetTargetDocument())
        return nullptr;
    // The same image object serves every operation. What it took earlier is dropped here, or a
    // later operation could work on an earlier window's bytes.
    m_operationImage->Forget();
    return &*m_operationImage;
}

// ---- Status and checksum reports -----------------------------------------------------------

int CHostProgrammerCtrl::IsSocketZeroOk() const {
    const HostStatusRecord& status = m_protocol.Status();
    const int socket = status.socketCodes[0];
    // Bit 0x80 marks a failed status: code 0x06 with socket 0 done gives 1, code 0x86 gives 0
    // whatever the socket says.
    return (status.statusCode & 0x80) == 0 && (socket == SRC_NONE || socket == SRC_DONE) ? 1 : 0;
}

int CHostProgrammerCtrl::ReportDeviceChecksum() {
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    if (IsSocketZeroOk())
        Report()->SetChecksum(m_protocol.Status().socketValues[0], 4, 0);
    return m_frame.FinishBody(IsSocketZeroOk());
}

int CHostProgrammerCtrl::ReportFuseChecksum() {
    HostStatusRecord& status = m_protocol.Status();
    // Set before the report is built, which reads the record. A failed code such as 0x86 is left
    // alone, so the failure is not hidden behind a checksum code.
    if (!(status.statusCode & 0x80))
        status.statusCode = kChecksumStatusCode;
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    if (IsSocketZeroOk() && !m_frame.WasInterrupted())
        Report()->SetChecksum(status.socketValues[0], 4, 0);
    return m_frame.FinishBody(IsSocketZeroOk());
}

int CHostProgrammerCtrl::ReportChecksumVerify() {
    // The expected value takes the place of the master checksum, so it must be in the record
    // before BuildSocketReport makes the comparison that GetMasterMismatch answers for.
    m_protocol.Status().masterValues[0] = m_expectedChecksum;
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    Report()->SetChecksum(m_expectedChecksum, 8, 0);
    const bool statusOk = IsSocketZeroOk() != 0;
    const int result = m_frame.FinishBody(statusOk);
    // The condition covers both parts: a mismatch or a bad status gives 1 whatever FinishBody
    // answered; only a clean match passes its result on.
    return m_protocol.GetMasterMismatch() || !statusOk ? 1 : result;
}

// ---- Serial numbers ------------------------------------------------------------------------

int CHostProgrammerCtrl::OpenSerialNumbering() {
    return CSerialSteps::OpenWindow(m_serial, *this, m_device);
}

int CHostProgrammerCtrl::ProgramSerialNumber() {
    static const FrameCommand kSerialCommand{OP_SERIAL_NUMBER, IDS_TITLE_SERIAL, FRAME_ANY_MODE,
                                             false};
    // The width is compared before the frame starts, so a mismatch opens no report.
    // DoSerialNumbering is the body that then runs.
    if (!CSerialSteps::WidthMatches(m_serial, m_device))
        return 0;
    return m_frame.RunCommand(kSerialCommand);
}

int CHostProgrammerCtrl::ReportSerial() {
    // The status text changes only when ShowLabel says so; the answer is 1 either way.
    if (CSerialSteps::ShowLabel(*Report(), m_serial, 0, m_protocol.Status().socketCodes[0]))
        Report()->SetStatusId(IDS_APPLY_LABEL);
    return 1;
}

int CHostProgrammerCtrl::WriteSerialIfActive() {
    // Inactive numbering counts as success, so a body can call this step without asking first.
    return m_serial.IsActive() ? WriteSerialBytes() : 1;
}

int CHostProgrammerCtrl::ReportSerialIfActive() { return m_serial.IsActive() ? ReportSerial() : 1; }

// ---- Scripts -------------------------------------------------------------------------------

int CHostProgrammerCtrl::SelectScript() {
    SelectActiveScript(*this);
    return 1;
}

int CHostProgrammerCtrl::RunScriptButton() { return RunScriptButtonLogged(*this); }

ScriptRunResult CHostProgrammerCtrl::RunScript(const std::string& path) {
    return RunScriptLogged(*this, path);
}

int CHostProgrammerCtrl::EditScript() { return EditActiveScript(*this); }

// ---- Fuse images ---------------------------------------------------------------------------

uint16_t CHostProgrammerCtrl::ByteSum(const uint8_t* bytes, uint32_t count) {
    return FuseImage::ByteSum(bytes, count);
}

bool CHostProgrammerCtrl::FuseDataFits(uint64_t bytes) const { return FuseImage::DataFits(bytes); }

bool CHostProgrammerCtrl::WindowHoldsFuseImage(uint32_t windowSize) const {
    return FuseImage::WindowHoldsImage(windowSize);
}

// The facts are taken first because they give the size, which must pass the check before the
// buffer is sized by it. The caller's facts are filled only when the bytes were taken too; the
// buffer may already have been resized when false is returned.
bool CHostProgrammerCtrl::TakeFuseWindow(std::vector<uint8_t>& window, WindowFacts* facts) {
    WindowFacts taken;
    if (!m_frame.TakeFacts(taken) || !WindowHoldsFuseImage(taken.windowSize))
        return false;
    window.resize(taken.windowSize);
    if (!m_frame.TakeBytes(0, taken.windowSize, window.data()))
        return false;
    if (facts)
        *facts = taken;
    return true;
}

// The return value tells of the link, result of the programmer's answer; a caller must check both.
bool CHostProgrammerCtrl::DownloadLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                                           int& result, bool shortForm) {
    result = XFER_OK;
    if (!m_protocol.StartDownload(address, count, result, shortForm))
        return false;
    if (result == XFER_OK && !m_protocol.SendData(bytes, count, nullptr, result, shortForm))
        return false;
    // After a refusal nothing is left to end, so the answer is true with the refusal in result;
    // EndDownload runs only when start and data were both accepted, and may still set result
    // itself.
    return result != XFER_OK || m_protocol.EndDownload(result, shortForm);
}
