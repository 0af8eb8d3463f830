/*
 * Reads numbered records through the directory at the start of a device-data file, and builds such
 * files. Open keeps the length and header that CheckNumber and ReadRecord test against, so it has
 * to come first. A short header does not fail Open; it makes the later calls answer DDF_INVALID.
 */
#include "controllers/DeviceDataFile.h"

#include <algorithm>

namespace {
constexpr uint32_t kHeaderSize = 3;

void PutLE(std::vector<uint8_t>& image, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}
} // namespace

int CDeviceDataFile::Open(const std::string& path) {
    m_in.open(path);
    if (!m_in.is_open())
        return DDF_CANT_OPEN;
    m_in.seekg(0, std::ios::end);
    const std::streamoff end = m_in.tellg();
    // A failed tellg gives -1, which counts as length 0 and so leaves m_headerRead false.
    m_length = end > 0 ? static_cast<uint64_t>(end) : 0;
    m_in.seekg(0);
    m_version = m_in.GetWordLE();
    m_highest = static_cast<uint8_t>(m_in.GetByte());
    m_headerRead = m_in.good() && m_length >= kHeaderSize;
    return DDF_OK;
}

int CDeviceDataFile::CheckNumber(uint32_t n) const {
    if (!m_headerRead || m_version != kVersion || n == 0 || n > m_highest)
        return DDF_INVALID;
    return DDF_OK;
}

int CDeviceDataFile::ReadRecord(uint32_t n, std::vector<uint8_t>& data) {
    data.clear();
    if (CheckNumber(n) != DDF_OK)
        return DDF_INVALID;
    // The header takes the place of entry 0, so record 1 has its entry at bytes 8 to 15.
    const uint64_t entry = uint64_t{n} * kEntrySize;
    if (entry + kEntrySize > m_length)
        return DDF_INVALID;
    // An error flag left by an earlier failed read would make the seek and reads below fail too.
    m_in.clear();
    m_in.seekg(static_cast<std::streamoff>(entry));
    const uint32_t offset = m_in.GetDwordLE();
    const uint32_t size = m_in.GetDwordLE();
    if (!m_in.good() || size == 0 || size == kNoRecord)
        return DDF_INVALID;
    // A cut file must not stream bytes it does not hold.
    if (uint64_t{offset} + size > m_length)
        return DDF_INVALID;
    m_in.seekg(static_cast<std::streamoff>(offset));
    if (!m_in.good())
        return DDF_INVALID;
    data.resize(size);
    m_in.Read(data.data(), static_cast<std::streamsize>(size));
    if (!m_in.good() || m_in.gcount() != static_cast<std::streamsize>(size)) {
        data.clear();
        return DDF_INVALID;
    }
    return DDF_OK;
}

std::vector<uint8_t>
CDeviceDataFile::BuildImage(const std::map<uint32_t, std::vector<uint8_t>>& records) {
    const uint32_t highest = records.empty() ? 0 : records.rbegin()->first;
    // With records 1 (5 bytes) and 3 (2 bytes) the directory takes 32 bytes, record 1 lands at 32
    // and record 3 at 37. Entry 2 stays zero, which ReadRecord takes as no record.
    uint64_t offset = (uint64_t{highest} + 1) * kEntrySize;
    std::vector<uint8_t> image(offset, 0);
    PutLE(image, 0, kVersion, 2);
    image[2] = static_cast<uint8_t>(std::min(highest, kHighestNumber));
    for (const auto& [n, data] : records) {
        PutLE(image, n * kEntrySize, static_cast<uint32_t>(offset), 4);
        PutLE(image, n * kEntrySize + 4, static_cast<uint32_t>(data.size()), 4);
        image.insert(image.end(), data.begin(), data.end());
        offset += data.size();
    }
    return image;
}
