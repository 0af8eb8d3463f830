#pragma once
// The layout of an EPROM that carries an index of the data blocks it holds, and the plan of
// appending one more block to it. Bytes 0 and 1 are the signature 0x01 0xDF; 32 index
// records of 8 bytes follow from address 2, the blocks from address 258. A record holds the
// block's start and length as 16-bit little-endian numbers stored as their complements (an
// erased record reads 0xFF throughout and is free), then four bytes carried unchanged.

#include <array>
#include <cstdint>
#include <functional>

namespace EpromIndex {

constexpr uint8_t kSignature0 = 0x01;
constexpr uint8_t kSignature1 = 0xDF;
constexpr uint32_t kFirstRecord = 2;
constexpr uint32_t kRecordSize = 8;
constexpr uint32_t kRecordCount = 32;
constexpr uint32_t kDataStart = kFirstRecord + kRecordSize * kRecordCount; // 258
// The start field has 16 bits: no block may reach beyond this address.
constexpr uint32_t kAddressLimit = 0x10000;

using Record = std::array<uint8_t, kRecordSize>;

uint16_t Start(const Record& record);
uint16_t Length(const Record& record);
// The record with its start field set to the address.
void SetStart(Record& record, uint16_t start);

// What the append of a block does to a device image.
enum Verdict : int {
    WHOLE_FILE,     // the device is blank: the whole source goes in from address 0
    APPEND,         // the record goes in at recordAt, the block at blockStart
    BAD_SIGNATURE,  // "EPROM has invalid signature!"
    FULL,           // "EPROM index is already full!"
    NO_RECORDS,     // "EPROM has signature but no records!"
    AREA_NOT_BLANK, // "Targetted EPROM area is not blank!"
    NO_SPACE,       // "Insufficient space remaining"
};

struct Plan {
    Verdict verdict = WHOLE_FILE;
    uint32_t recordAt = 0;   // address of the free record
    uint32_t blockStart = 0; // first address of the new block
    uint32_t usedSize = 0;   // one more than the highest address that is not blank
};

// Plans the append of a block of length bytes to the device image (deviceSize bytes, blank
// value blank). The block must end within the device and within the 16-bit address range.
Plan PlanAppend(const std::function<uint8_t(uint32_t)>& device, uint32_t deviceSize, uint8_t blank,
                uint32_t length);

// The message of a verdict that refuses the append; null for the others.
const char* Message(Verdict verdict);

// The messages of the source file and of a device the index cannot address.
constexpr const char* kInvalidFile = "File has invalid format";
constexpr const char* kWordDevice = "EPROM index append needs an 8-bit device";

} // namespace EpromIndex
