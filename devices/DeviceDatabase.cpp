#include "devices/DeviceDatabase.h"

#include "platform/Folders.h"
#include "platform/UiServices.h"

#include <filesystem>
#include <system_error>

namespace {
CDeviceDatabase::CloseRequest g_closeRequest;

enum : uint32_t {
    IDS_CANNOT_OPEN_FILE = 407,
    IDS_WRONG_VERSION = 408,
};
} // namespace

std::string CDeviceDatabase::GetPath() { return GetProgramFolder() + kFileName; }

long long CDeviceDatabase::MeasureLength() {
    std::error_code ec;
    std::string path = GetPath();
    if (!std::filesystem::is_regular_file(path, ec))
        return -1;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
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
    std::string path = GetPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    m_stream.open(path, std::ios::in | std::ios::binary);
    if (!m_stream.is_open() || m_stream.fail())
        return false;
    m_stream.seekg(0, std::ios::end);
    auto length = static_cast<long long>(m_stream.tellg());
    m_stream.seekg(0);
    m_records =
        length >= DeviceRecord::kSize ? static_cast<uint32_t>(length / DeviceRecord::kSize - 1) : 0;
    return true;
}

bool CDeviceDatabase::OpenQuiet() { return Open(); }

bool CDeviceDatabase::OpenForWalk() {
    std::string path = GetPath();
    if (!Open()) {
        Close();
        ErrorBoxText(IDS_CANNOT_OPEN_FILE, path);
        RequestClose();
        return false;
    }
    m_stream.seekg(0);
    m_nextRecord = 0;
    uint16_t version = m_stream.GetWordLE();
    if (!m_stream || version != DeviceRecord::kVersion) {
        Close();
        ErrorBoxText(IDS_WRONG_VERSION, path);
        RequestClose();
        return false;
    }
    return true;
}

void CDeviceDatabase::Close() {
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
    m_records = 0;
    m_nextRecord = 0;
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
    m_nextRecord = m_stream ? r + 1 : 0;
    return static_cast<bool>(m_stream);
}

bool CDeviceDatabase::ReadRecord(uint32_t r, DeviceRecord& record) {
    uint8_t bytes[DeviceRecord::kSize];
    if (!ReadRawRecord(r, bytes))
        return false;
    record.Decode(bytes);
    return true;
}
