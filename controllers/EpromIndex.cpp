/*
 * Converts the complemented fields of an index record and decides where one more block fits on a
 * device image. PlanAppend makes its tests in a fixed order and stops at the first refusal;
 * recordAt and blockStart are set only once a free record with one before it is found. It only
 * reads the image, and the caller does the writing.
 */
#include "controllers/EpromIndex.h"

#include <algorithm>

namespace EpromIndex {

namespace {

uint16_t Complemented(uint8_t low, uint8_t high) {
    // Stored bytes 0xFD 0xFE combine to 0xFEFD, whose complement is 0x0102, address 258.
    return static_cast<uint16_t>(~(low | high << 8));
}

} // namespace

uint16_t Start(const Record& record) { return Complemented(record[0], record[1]); }

uint16_t Length(const Record& record) { return Complemented(record[2], record[3]); }

void SetStart(Record& record, uint16_t start) {
    record[0] = static_cast<uint8_t>(~start);
    record[1] = static_cast<uint8_t>(~start >> 8);
}

Plan PlanAppend(const std::function<uint8_t(uint32_t)>& device, uint32_t deviceSize, uint8_t blank,
                uint32_t length) {
    Plan plan;
    // Searching from the top down makes the first hit the highest used byte; usedSize stays 0 on a
    // wholly blank device.
    for (uint32_t a = deviceSize; a > 0; --a)
        if (device(a - 1) != blank) {
            plan.usedSize = a;
            break;
        }
    if (plan.usedSize == 0) {
        plan.verdict = WHOLE_FILE;
        return plan;
    }
    if (deviceSize < kDataStart || device(0) != kSignature0 || device(1) != kSignature1) {
        plan.verdict = BAD_SIGNATURE;
        return plan;
    }
    uint32_t free = 0;
    // Zero can stand for none found, since records start at address 2. A free record is tested
    // against 0xFF, not against the blank parameter.
    for (uint32_t p = kFirstRecord; p < kDataStart && !free; p += kRecordSize) {
        bool erased = true;
        for (uint32_t i = 0; i < kRecordSize && erased; ++i)
            erased = device(p + i) == 0xFF;
        if (erased)
            free = p;
    }
    if (!free) {
        plan.verdict = FULL;
        return plan;
    }
    if (free == kFirstRecord) {
        plan.verdict = NO_RECORDS;
        return plan;
    }
    Record previous{};
    for (uint32_t i = 0; i < kRecordSize; ++i)
        previous[i] = device(free - kRecordSize + i);
    plan.recordAt = free;
    // A previous block at 258 of 100 bytes puts the new one at 358; a used byte there or higher
    // refuses the append.
    plan.blockStart = uint32_t{Start(previous)} + Length(previous);
    if (plan.blockStart < plan.usedSize) {
        plan.verdict = AREA_NOT_BLANK;
        return plan;
    }
    // The block must lie on the device and where a start field can name it.
    const uint64_t end = uint64_t{plan.blockStart} + length;
    if (end > deviceSize || end > kAddressLimit) {
        plan.verdict = NO_SPACE;
        return plan;
    }
    plan.verdict = APPEND;
    return plan;
}

const char* Message(Verdict verdict) {
    switch (verdict) {
    case BAD_SIGNATURE: return "EPROM has invalid signature!";
    case FULL: return "EPROM index is already full!";
    case NO_RECORDS: return "EPROM has signature but no records!";
    case AREA_NOT_BLANK: return "Targetted EPROM area is not blank!";
    case NO_SPACE: return "Insufficient space remaining";
    default: return nullptr;
    }
}

} // namespace EpromIndex
