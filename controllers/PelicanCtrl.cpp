/*
 * Reads, blank-checks and sums a serial EEPROM by walking the device's address ranges over the bus
 * in pieces. A command goes to the operation frame, and RunOperation maps its code to a body; the
 * body resets the status, sets the transfer total, powers the socket, runs one step function over
 * the ranges and closes through Finish. The bus's status record is the shared state: the bus
 * writes failures there, and the loops, the window handling and the final result read it back.
 * ResetStatus and InitTransfer must therefore come before the first piece, or old failures and
 * sums would carry over.
 */
#include "controllers/PelicanCtrl.h"

#include "buffer/ObjFile.h"
#include "controllers/ControllerMessages.h"
#include "devices/MemoryMap.h"
#include "platform/Log.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

// A socket code that IsStatusOk counts as a failure, although DoReadDevice still leaves the new
// window open for it.
constexpr int kSocketLocked = 150;

// The Pelican's commands, as rows of the operation frame: a read needs no device type.
const FrameCommand kReadCommand{CPelicanCtrl::OP_READ, IDS_TITLE_READ, FRAME_ONLINE_OR_DEMO, false};
// Unlike the read's body, RunCheck makes no device type test of its own, so these two rows leave
// that field to FrameCommand's default.
const FrameCommand kBlankCheckCommand{CPelicanCtrl::OP_BLANK_CHECK, IDS_TITLE_BLANK_CHECK};
const FrameCommand kChecksumCommand{CPelicanCtrl::OP_CHECKSUM, IDS_TITLE_CHECKSUM};

} // namespace

CPelicanCtrl::CPelicanCtrl() : m_device(this), m_frame(*this) {
    // The settings model reaches a protocol through this controller. Protocol() is null here, so
    // its setters find nobody to send to.
    m_settings.SetController(this);
    SetFamilyController(FAMILY_PELICAN, this);
}

// The controller base lets go of the family's registration.
CPelicanCtrl::~CPelicanCtrl() = default;

// ---- Connection and device type ------------------------------------------------------------

int CPelicanCtrl::Connect() {
    // On line and in demo mode only the device the settings restore is in use; off line the
    // device stays, for the files it sizes.
    if (ConnectionModeAllows(FRAME_ONLINE_OR_DEMO))
        m_device.SelectByCode(0, 0);
    m_bus.AttachPort();
    m_bus.SetFamily(FAMILY_PELICAN);
    m_settings.SetFamily(FAMILY_PELICAN);
    m_settings.SetModel(MODEL_PELICAN);
    m_device.SetFamily(FAMILY_PELICAN);
    m_device.SetModel(MODEL_PELICAN);
    m_device.OpenDatabase();
    m_device.LoadFilterSettings(-1);
    const int mode = GetConnectionMode();
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO))
        return mode;
    uint16_t code = 0, adapter = 0;
    // Only a refused connection mode makes SetDeviceTypeByCode answer 0. A stored code without a
    // record answers 1, so the display settings below are still loaded; a stored code of 0 selects
    // nothing.
    if (m_device.ReadStoredDevice(-1, code, adapter) && code != 0 && !SetDeviceTypeByCode(code))
        return mode;
    m_device.LoadDeviceDisplay(-1);
    return mode;
}

int CPelicanCtrl::Disconnect() {
    m_device.CloseDatabase();
    return GetConnectionMode();
}

// The result 1 does not prove that the code was selected; SelectDeviceByCode compares the device
// code afterwards for that reason.
int CPelicanCtrl::SetDeviceTypeByCode(uint16_t code) {
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    // A code no record has was refused with its message; the device before stays.
    if (!m_device.SelectByCode(code, 0))
        return 1;
    return SetDeviceType();
}

int CPelicanCtrl::SetDeviceType() {
    if (!ConnectionModeAllows(FRAME_ONLINE_OR_DEMO)) {
        MessageBeep(BeepKind::Exclamation);
        return 0;
    }
    EventLog().Write(Format("SetDeviceType %04X", m_device.GetDeviceCode()), LOG_LINE);
    m_device.ShowDeviceInStatusBar();
    ReparseObjectDocuments();
    return 1;
}

// ---- Commands and plumbing -----------------------------------------------------------------

int CPelicanCtrl::ReadDevice() { return m_frame.RunCommand(kReadCommand); }

int CPelicanCtrl::BlankCheck() { return m_frame.RunCommand(kBlankCheckCommand); }

int CPelicanCtrl::Checksum() { return m_frame.RunCommand(kChecksumCommand); }

// The operation is kept twice: here for GetReportOperation, and in the bus, whose socket report is
// built from it.
void CPelicanCtrl::SetReportOperation(int operation) {
    m_reportOperation = operation;
    m_bus.SetReportOperation(operation);
}

// Both tests are needed. An empty socket sets status 148 (0x94), which has bit 0x80, while a blank
// check failure leaves the status code at 0 and shows only in the socket code.
int CPelicanCtrl::IsStatusOk() const {
    const HostStatusRecord& status = m_bus.GetStatus();
    const int socket = status.socketCodes[0];
    return (status.statusCode & 0x80) == 0 && (socket == SRC_NONE || socket == SRC_DONE) ? 1 : 0;
}

int CPelicanCtrl::RunOperation(int operationCode) {
    switch (operationCode) {
    case OP_READ: return DoReadDevice();
    case OP_BLANK_CHECK: return DoBlankCheck();
    case OP_CHECKSUM: return DoChecksum();
    default: return 0;
    }
}

// Returns false only when a step does. A device failure sets the status instead, which stops both
// loops and still returns true, so the caller goes on to its closing steps.
bool CPelicanCtrl::ForEachRange(BlockStep step) {
    uint32_t start = 0, end = 0;
    for (int first = 1; IsStatusOk() && m_device.GetAddressRange(MA_DEVICE, start, end, first);
         first = 0)
        for (uint64_t address = start; address <= end && IsStatusOk();) {
            // The sum is done in 64 bits because a range ending at 0xFFFFFFFF would wrap to 0 in
            // 32. A range 0 to 0x2FFFF gives pieces of 0x20000 and 0x10000.
            const uint32_t n =
                static_cast<uint32_t>(std::min<uint64_t>(uint64_t{end} - address + 1, kReadChunk));
            if (!(this->*step)(static_cast<uint32_t>(address), n))
                return false;
            address += n;
        }
    return true;
}

// ReadBlock returns 1 even when the device stops answering, so a piece cut short is stored too;
// the 0xFF fill makes its unread tail look blank.
bool CPelicanCtrl::ReadPiece(uint32_t address, uint32_t count) {
    m_piece.assign(count, 0xFF);
    if (!m_bus.ReadBlock(address, count, m_piece.data(), Report()))
        return false;
    return m_frame.StoreRead(*m_readBuffer, address, m_piece.data(), count);
}

// A byte that is not blank also returns true here; the failure is in the socket code, which ends
// ForEachRange before the next piece.
bool CPelicanCtrl::BlankCheckPiece(uint32_t address, uint32_t count) {
    return m_bus.BlankCheckBlock(address, count, Report()) != 0;
}

bool CPelicanCtrl::ChecksumPiece(uint32_t address, uint32_t count) {
    return m_bus.ChecksumBlock(address, count, Report()) != 0;
}

int CPelicanCtrl::Finish(bool showSum) {
    if (!m_bus.BuildSocketReport(Report()))
        return 0;
    if (showSum && IsStatusOk())
        Report()->SetChecksum(m_bus.GetByteSum(), 4, 0);
    return m_frame.FinishBody(IsStatusOk());
}

// The status record was just reset and would still count as OK, so the failure is passed to
// FinishBody outright.
int CPelicanCtrl::NoDeviceType() {
    Report()->SetStatusId(IDS_CTRL_NO_TYPE);
    Report()->SetOverallResult(kResultFailed);
    return m_frame.FinishBody(false);
}

// ---- Bodies --------------------------------------------------------------------------------

int CPelicanCtrl::DoReadDevice() {
    SetReportOperation(ROP_READ);
    m_bus.ResetStatus();
    m_frame.BeginBody();
    m_frame.SetTargetDocument(nullptr);
    // Without a device there is no memory map to read.
    if (!m_device.IsTypeSet())
        return NoDeviceType();
    if (!BeginOperation())
        return 0;
    bool made = false;
    if (IsStatusOk()) {
        const uint32_t end = m_device.GetAreaEnd(MA_DEVICE);
        // The area's end is inclusive: an end of 0x7FF needs a buffer of 0x800 bytes.
        m_readBuffer = m_frame.NewTargetBuffer(end + 1);
        if (!m_readBuffer)
            return 0;
        made = true;
        m_readBuffer->SetRange(0, end);
        m_bus.InitTransfer(static_cast<uint32_t>(m_device.GetAreaSize(MA_DEVICE)));
        Report()->AddLogId(IDS_STEP_READING);
        m_bus.PowerUp();
        const bool read = ForEachRange(&CPelicanCtrl::ReadPiece);
        // The pointer serves ReadPiece only while the ranges run; clearing it leaves no reference
        // to a buffer whose window may be closed below.
        m_readBuffer = nullptr;
        if (!read)
            return 0;
        m_bus.PowerDown();
        m_frame.ShowNewWindow(true);
    }
    // A read without failures leaves the socket idle. It must become done before the test below,
    // which would otherwise close the window of a good read.
    m_bus.MarkSocketOkIfIdle();
    const HostStatusRecord& status = m_bus.GetStatus();
    const int code = status.socketCodes[0];
    if (made && ((code != SRC_DONE && code != kSocketLocked) || (status.statusCode & 0x80)))
        m_frame.CloseNewWindow();
    return Finish(true);
}

int CPelicanCtrl::DoBlankCheck() {
    return RunCheck(ROP_BLANK_CHECK, &CPelicanCtrl::BlankCheckPiece);
}

int CPelicanCtrl::DoChecksum() { return RunCheck(ROP_CHECKSUM, &CPelicanCtrl::ChecksumPiece); }

// The total must be set before the first piece, since it is the base of the progress and clears
// the byte sum that Finish shows for a checksum.
int CPelicanCtrl::RunCheck(int operation, BlockStep step) {
    SetReportOperation(operation);
    m_bus.ResetStatus();
    m_frame.BeginBody();
    m_bus.InitTransfer(static_cast<uint32_t>(m_device.GetAreaSize(MA_DEVICE)));
    const bool checksum = operation == ROP_CHECKSUM;
    if (checksum)
        Report()->AddLogId(IDS_STEP_READING_CHECKSUM);
    if (!BeginOperation())
        return 0;
    if (IsStatusOk()) {
        m_bus.PowerUp();
        if (!ForEachRange(step))
            return 0;
        m_bus.PowerDown();
    }
    m_bus.MarkSocketOkIfIdle();
    return Finish(checksum);
}
