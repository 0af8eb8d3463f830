// The Vireo's device-data downloads: records of "QE4R.BIN" and "QE4X.BIN" sent to the
// programmer, each remembered so a record already there is not sent again.

#include "controllers/ControllerMessages.h"
#include "controllers/DeviceDataFile.h"
#include "controllers/VireoCtrl.h"
#include "link/ComPort.h"
#include "platform/DataFileFailure.h"
#include "platform/Folders.h"
#include "platform/ShellState.h"
#include "platform/UiServices.h"

namespace {
constexpr const char* kRFile = "QE4R.BIN";
constexpr const char* kXFile = "QE4X.BIN";
} // namespace

int CVireoCtrl::DownloadRRecord(int n) {
    return DownloadDataRecord(KIND_R_RECORD, GetProgramFolder() + kRFile, n);
}

int CVireoCtrl::DownloadXRecord(int n) {
    return DownloadDataRecord(KIND_X_RECORD, GetProgramFolder() + kXFile, n);
}

int CVireoCtrl::DownloadDeviceData(uint16_t logicNumber, uint16_t extensionNumber) {
    return DownloadRRecord(extensionNumber) && DownloadXRecord(logicNumber) ? 1 : 0;
}

int CVireoCtrl::DownloadDataRecord(int kind, const std::string& path, int n) {
    if (GetConnectionMode() == CONNECTION_DEMO) {
        CWaitCursor wait;
        return 1;
    }
    CDeviceDataFile file;
    if (file.Open(path) != CDeviceDataFile::DDF_OK) {
        ShowDataFileUnopened(path, file.GetError());
        return 0;
    }
    const uint32_t number = n > 0 ? static_cast<uint32_t>(n) : 0;
    if (file.CheckNumber(number) != CDeviceDataFile::DDF_OK) {
        ShowDataFileUnusable(path, file.GetError(), IDS_CTRL_INCORRECT_VERSION);
        return 0;
    }
    int& last = kind == KIND_R_RECORD ? m_lastRRecord : m_lastXRecord;
    if (n == last)
        return 1;
    // The record is read whole, and checked against the file, before the programmer hears of
    // it: a damaged file never opens the record bracket nor sends a byte.
    std::vector<uint8_t> data;
    if (file.ReadRecord(number, data) != CDeviceDataFile::DDF_OK) {
        ShowDataFileUnusable(path, file.GetError(), IDS_CTRL_INCORRECT_VERSION);
        return 0;
    }
    CWaitCursor wait;
    // From here on the programmer's copy changes: until this download succeeds, no record of
    // this kind is known to be in it.
    last = 0;
    const bool bracket = kind == KIND_R_RECORD;
    if (bracket && !m_protocol.SetRecordLoading(1))
        return 0;
    if (!SendDataRecord(kind, data)) {
        // Closed whenever the programmer can still hear it; a link out of step is reset before
        // its next command, which ends the load as well.
        CComPort* port = m_protocol.GetPort();
        if (bracket && port && port->IsInStep())
            m_protocol.SetRecordLoading(0);
        return 0;
    }
    if (bracket && !m_protocol.SetRecordLoading(0))
        return 0;
    last = n;
    return 1;
}

int CVireoCtrl::RecordTaken(int transferResult) {
    if (!m_frame.CheckTransferResult(transferResult))
        return 0;
    // A stop leaves the record unsent; it is no failure of the link.
    if (transferResult == XFER_ABORTED)
        return 0;
    // A refusal the check lets a body go on from still leaves the record unsent.
    if (transferResult != XFER_OK) {
        ErrorBox(IDS_CTRL_COMMS_FAILURE);
        return 0;
    }
    return 1;
}

int CVireoCtrl::SendDataRecord(int kind, const std::vector<uint8_t>& data) {
    if (!m_protocol.SetTransferKind(kind))
        return 0;
    const uint32_t address = kind == KIND_R_RECORD ? kRRecordAddress : kXRecordAddress;
    int result = XFER_OK;
    if (!m_protocol.StartDownload(address, static_cast<uint32_t>(data.size()), result, false) ||
        !RecordTaken(result))
        return 0;
    CComPort* port = m_protocol.GetPort();
    for (uint8_t byte : data) {
        m_protocol.AddToChecksum(byte);
        if (!port || port->PutC(byte) != kPutOk) {
            ErrorBox(IDS_CTRL_COMMS_FAILURE);
            return 0;
        }
    }
    if (!port || port->PutCFlush() != kPutOk) {
        ErrorBox(IDS_CTRL_COMMS_FAILURE);
        return 0;
    }
    return m_protocol.EndDownload(result, false) && RecordTaken(result) ? 1 : 0;
}
