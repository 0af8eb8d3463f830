/*
 * Opens the database file, counts its whole device records and hands them out, raw or decoded, by
 * number. OpenForWalk and OpenQuiet both go through Open, which closes any earlier stream first,
 * so one object can be used again; the walk adds the version check and the messages. Reads share
 * the stream position noted in m_nextRecord, and ReadFailed tells a walk that broke off from one
 * that reached its end. The close handler is shared by the whole program, not held per object.
 */
#include "devices/DeviceDatabase.h"

#include "platform/DataFileFailure.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/UiServices.h"

#include <cerrno>
#include <sys/stat.h>

namespace {
CDeviceDatabase::CloseRequest g_closeRequest;

enum : uint32_t {
    IDS_WRONG_VERSION = 408,
};
} // namespace

std::string CDeviceDatabase::GetPath() { return GetProgramFolder() + kFileName; }

long long CDeviceDatabase::MeasureLength() {
    struct stat info {};
    if (::stat(GetPath().c_str(), &info) != 0)
        return -1;
    // stat also succeeds on folders and the like, so errno is set by hand to give the caller a
    // reason.
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    return static_cast<long long>(info.st_size);
}

CDeviceDatabase::CloseRequest CDeviceDatabase::SetCloseRequest(CloseRequest request) {
    CloseRequest previous = std::move(g_closeRequest);
    g_closeRequest = std::move(request);
    return previous;
}

void CDeviceDatabase::RequestClose() {
    if (g_closeRequest)
        g_closeRequest();
}

bool CDeviceDatabase::Open() {
    Close();
    m_stream.open(GetPath());
    if (!m_stream.is_open() || m_stream.fail())
        return false;
    m_stream.seekg(0, std::ios::end);
    auto length = static_cast<long long>(m_stream.tellg());
    m_stream.seekg(0);
    // The header takes one record off: 1000 bytes hold 7 whole records, so 6 devices, and the last
    // 104 bytes are ignored. A length below 128 gives 0 instead of wrapping around.
    m_records =
        length >= DeviceRecord::kSize ? static_cast<uint32_t>(length / DeviceRecord::kSize - 1) : 0;
    return true;
}

bool CDeviceDatabase::OpenQuiet() { return Open(); }

bool CDeviceDatabase::OpenForWalk() {
    std::string path = GetPath();
    auto refuse = [this] {
        Close();
        RequestClose();
        return false;
    };
    if (!Open()) {
        ShowDataFileUnopened(path, m_stream.LastError());
        return refuse();
    }
    m_stream.seekg(0);
    // The version word leaves the stream at byte 2, inside the header, so the first record read
    // has to seek.
    m_nextRecord = 0;
    uint16_t version = m_stream.GetWordLE();
    // A file that could not be read is not one of another version: the message says which.
    if (!m_stream || version != DeviceRecord::kVersion) {
        ShowDataFileUnusable(path, m_stream.LastError(), IDS_WRONG_VERSION);
        return refuse();
    }
    // A database without devices is not damaged: the program goes on without a device type.
    if (m_records == 0) {
        Close();
        ErrorBoxText(IDS_DEVICE_DATABASE_EMPTY, path);
        return false;
    }
    return true;
}

bool CDeviceDatabase::ReadFailed() {
    if (m_stream.LastError() == 0)
        return false;
    if (!m_readFailureShown)
        ShowDataFileUnusable(GetPath(), m_stream.LastError(), IDS_WRONG_VERSION);
    m_readFailureShown = true;
    return true;
}

void CDeviceDatabase::Close() {
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
    m_records = 0;
    m_nextRecord = 0;
    m_readFailureShown = false;
}

bool CDeviceDatabase::ReadRawRecord(uint32_t r, uint8_t out[DeviceRecord::kSize]) {
    if (!IsOpen() || r == 0 || r > m_records)
        return false;
    // A walk reads record after record: seeking only when it jumps keeps the stream's
    // buffer, which a seek would throw away.
    if (r != m_nextRecord || !m_stream) {
        m_stream.clear();
        m_stream.seekg(static_cast<std::streamoff>(r) * DeviceRecord::kSize);
    }
    m_stream.Read(out, DeviceRecord::kSize);
    // 0 matches no valid record number, so the read after a failed one seeks afresh.
    m_nextRecord = m_stream ? r + 1 : 0;
    return static_cast<bool>(m_stream);
}

bool CDeviceDatabase::ReadRecord(uint32_t r, DeviceRecord& record) {
    uint8_t bytes[DeviceRecord::kSize];
    // Decoding waits for a complete read; on failure the caller's record keeps its former content.
    if (!ReadRawRecord(r, bytes))
        return false;
    record.Decode(bytes);
    return true;
}
