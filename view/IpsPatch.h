#pragma once
// IPS patch files: the magic "PATCH", then records of a big-endian 24-bit offset, a 16-bit
// length and that many bytes to write from the offset on. A length of 0 makes a run-length
// record: a 16-bit count and one byte written count times. The marker "EOF" where an offset
// would start ends the records, whatever follows it; a file cut short keeps the bytes of its
// last record that are there.

#include <cstdint>
#include <optional>
#include <vector>

namespace IpsPatch {

struct Record {
    uint32_t offset = 0;
    // The bytes to write, or for a run one byte written count times.
    std::vector<uint8_t> bytes;
    uint32_t runCount = 0;
    bool run = false;

    uint64_t Length() const { return run ? runCount : bytes.size(); }
    uint8_t At(uint64_t k) const { return run ? bytes[0] : bytes[k]; }
};

struct Patch {
    std::vector<Record> records;
    // Bytes all records write together.
    uint64_t Length() const;
};

// The records of a patch file's contents; none when it does not begin with the magic.
std::optional<Patch> Parse(const std::vector<uint8_t>& file);

} // namespace IpsPatch
