/*
 * Parses an IPS file into records that hold an offset and either literal bytes or one byte with a
 * repeat count. Parse checks the magic and then walks the records with a Cursor, which stops at
 * the end of the data, so a file cut short ends the loop and still returns the records read so
 * far.
 */
#include "view/IpsPatch.h"

#include <algorithm>
#include <cstring>

namespace IpsPatch {

namespace {

constexpr char kMagic[] = "PATCH";
constexpr char kEnd[] = "EOF";
constexpr size_t kMagicSize = 5;
constexpr size_t kOffsetSize = 3;

// Reads big-endian numbers from the file, never past its end.
class Cursor {
public:
    explicit Cursor(const std::vector<uint8_t>& file) : m_file(file) {}
    // m_at never passes the file's size, so the subtraction cannot wrap.
    size_t Left() const { return m_file.size() - m_at; }
    const uint8_t* Here() const { return m_file.data() + m_at; }
    // The next n bytes as a number; false when fewer are left.
    bool Number(size_t n, uint32_t& value) {
        if (Left() < n)
            return false;
        value = 0;
        for (size_t i = 0; i < n; ++i)
            value = value << 8 | m_file[m_at++];
        return true;
    }
    void Skip(size_t n) { m_at += std::min(n, Left()); }

private:
    const std::vector<uint8_t>& m_file;
    size_t m_at = 0;
};

} // namespace

uint64_t Patch::Length() const {
    // Bytes that two records both write are counted twice.
    uint64_t total = 0;
    for (const Record& r : records)
        total += r.Length();
    return total;
}

std::optional<Patch> Parse(const std::vector<uint8_t>& file) {
    if (file.size() < kMagicSize || std::memcmp(file.data(), kMagic, kMagicSize) != 0)
        return std::nullopt;
    Patch patch;
    Cursor in(file);
    in.Skip(kMagicSize);
    for (;;) {
        // Tested before the offset is read, so a record at offset 0x454F46, the letters "EOF",
        // would end the patch.
        if (in.Left() >= kOffsetSize && std::memcmp(in.Here(), kEnd, kOffsetSize) == 0)
            break;
        Record record;
        uint32_t length = 0;
        if (!in.Number(kOffsetSize, record.offset) || !in.Number(2, length))
            break;
        if (length == 0) {
            uint32_t value = 0;
            if (!in.Number(2, record.runCount) || !in.Number(1, value))
                break;
            record.run = true;
            record.bytes.assign(1, static_cast<uint8_t>(value));
            patch.records.push_back(std::move(record));
            continue;
        }
        // With a length of 100 and 40 bytes left, the 40 are kept and the check below ends the
        // loop.
        const size_t n = std::min<size_t>(length, in.Left());
        record.bytes.assign(in.Here(), in.Here() + n);
        in.Skip(n);
        if (n > 0)
            patch.records.push_back(std::move(record));
        if (n < length)
            break;
    }
    return patch;
}

} // namespace IpsPatch
