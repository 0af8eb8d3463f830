/*
 * Moves single bits between two buffers of equal length, led by a stream of descriptors, eight to
 * a byte. Apply() reads the format and the count, then decodes each descriptor into a BitRule,
 * checks it and carries it out before it reads the next. The gather kinds build dst[i] from bits
 * anywhere in src; the scatter kinds take the bits of src[i] and send them anywhere in dst. The
 * two decoders hide the differences in layout, so the main loop sees one kind of rule.
 */
#include "devices/BitMap.h"

#include "platform/UiServices.h"

#include <cstring>

namespace {

// Values from here up are not ordinary bit indexes; of these sixteen, just the last two have a
// meaning of their own.
constexpr uint16_t kFirstSpecial = 0xFFF0;
constexpr uint16_t kConstantZero = 0xFFFE;
constexpr uint16_t kConstantOne = 0xFFFF;
constexpr uint8_t kConstantFlags = 0xFF;

// The two null codes are never used: DecodeFormat3 reads those fields for the E maps alone.
const CBitMap::Codes kGatherCodes{"01", "05", nullptr, nullptr, "07", "B1", "B2"};
const CBitMap::Codes kScatterCodes{"10", "13", nullptr, nullptr, "15", "B3", "B4"};
const CBitMap::Codes kEGatherCodes{"EN01", "EN05", "EN04", "EN03", "EN07", "ENB1", "ENB2"};
const CBitMap::Codes kEScatterCodes{"RC10", "RC13", "RC12", "RC12", "RC15", "RCB3", "RCB4"};

// What one descriptor says about one bit.
struct BitRule {
    // Starts as Fault, so a rule that no branch fills in stops the map instead of moving bit 0.
    enum Kind { Index, Constant, Nowhere, Fault } kind = Fault;
    uint32_t index = 0;
    bool invert = false;
    bool constant = false; // the value of a Constant
    int operation = 0;     // scatter: 0 copy, 1 clear, 2 invert, 3 set
    const char* fault = nullptr;
};

bool IsGather(BitMapKind kind) { return kind == BitMapKind::Gather || kind == BitMapKind::EGather; }
bool IsEMap(BitMapKind kind) { return kind == BitMapKind::EGather || kind == BitMapKind::EScatter; }

// A constant gives a gather its bit value, while a scatter has no use for one and drops the source
// bit. Another special value, such as 0xFFF3, keeps the kind Fault and gets the caller's code.
BitRule Special(BitMapKind kind, uint16_t value, const char* otherFault) {
    BitRule rule;
    if (value == kConstantZero || value == kConstantOne) {
        rule.kind = IsGather(kind) ? BitRule::Constant : BitRule::Nowhere;
        rule.constant = value == kConstantOne;
    } else {
        rule.fault = otherFault;
    }
    return rule;
}

BitRule DecodeFormat2(BitMapKind kind, uint16_t d, const CBitMap::Codes& codes) {
    // Has to come first: as a plain gather descriptor 0xFFFE would mean bit 0x1FFE, inverted.
    if (d >= kFirstSpecial)
        return Special(kind, d, codes.special2);
    BitRule rule;
    rule.kind = BitRule::Index;
    switch (kind) {
    case BitMapKind::Gather:
        // For example 0x8005 takes bit 5 of byte 0, inverted. Thirteen index bits reach bit 8191,
        // the end of 1024 bytes.
        rule.invert = (d & 0x8000) != 0;
        rule.index = d & 0x1FFF;
        break;
    case BitMapKind::Scatter:
        // The shift binds tighter than the mask: 0x4005 gives operation 2, invert, and index 5.
        rule.operation = d >> 13 & 3;
        rule.index = d & 0x1FFF;
        break;
    case BitMapKind::EGather:
        rule.invert = (d & 0x8000) != 0;
        rule.index = d & 0x3FFF;
        break;
    case BitMapKind::EScatter:
        // The invert flag is bit 14 here, not bit 15 as in the gather kinds.
        rule.invert = (d & 0x4000) != 0;
        rule.index = d & 0x3FFF;
        break;
    }
    return rule;
}

// The index has all 16 bits to itself, and the flags sit at the same places as in the high byte of
// a format 2 word. Flags 0x40 mean operation 2 for Scatter and inversion for EScatter.
BitRule DecodeFormat3(BitMapKind kind, uint16_t index, uint8_t flags, const CBitMap::Codes& codes) {
    if (index >= kFirstSpecial) {
        if (flags == kConstantFlags)
            return Special(kind, index, codes.special3);
        // The E maps insist on flags 0xFF for their constants; the library maps take the
        // value as a plain bit index.
        if (IsEMap(kind)) {
            BitRule rule;
            rule.fault = index == kConstantZero  ? codes.constant0
                         : index == kConstantOne ? codes.constant1
                                                 : codes.special3;
            return rule;
        }
    }
    BitRule rule;
    rule.kind = BitRule::Index;
    rule.index = index;
    switch (kind) {
    case BitMapKind::Gather:
    case BitMapKind::EGather: rule.invert = (flags & 0x80) != 0; break;
    case BitMapKind::Scatter: rule.operation = flags >> 5 & 3; break;
    case BitMapKind::EScatter: rule.invert = (flags & 0x40) != 0; break;
    }
    return rule;
}

int Fault(const char* code) {
    ErrorBoxText(IDS_INVALID_TRANSFORM, code);
    return 0;
}

// The bit position a descriptor of a group stands for: library maps start at bit 7.
int PositionOf(BitMapKind kind, int descriptor) {
    return IsEMap(kind) ? descriptor : 7 - descriptor;
}

} // namespace

const CBitMap::Codes& CBitMap::CodesOf(BitMapKind kind) {
    switch (kind) {
    case BitMapKind::Gather: return kGatherCodes;
    case BitMapKind::Scatter: return kScatterCodes;
    case BitMapKind::EGather: return kEGatherCodes;
    case BitMapKind::EScatter: break;
    }
    return kEScatterCodes;
}

int CBitMap::Apply(BitMapKind kind, CXformRecord& record, const uint8_t* src, uint8_t* dst,
                   uint32_t len, uint32_t* count) {
    const Codes& codes = CodesOf(kind);
    unsigned format = record.ReadWord();
    uint32_t groups = record.ReadDword();
    if (record.Failed()) {
        record.ReportBadFile();
        return 0;
    }
    // Stored before the checks below, so the caller gets the count even if the map is then
    // refused, but not if the header was cut short.
    if (count)
        *count = groups;
    // The format is not looked at for an empty map. memmove allows src and dst to overlap or be
    // the same buffer.
    if (groups == 0) {
        std::memmove(dst, src, len);
        return 1;
    }
    if (format != 2 && format != 3)
        return Fault(codes.format);
    // Keeps src[i] and dst[i] inside the buffers for the whole loop. With fewer groups than len, a
    // gather leaves the remaining bytes of dst zero.
    if (groups > len)
        return Fault(codes.countTooBig);

    CWaitCursor wait;
    // The scatter kinds only ever set bits, so they need a cleared destination. From here on the
    // buffers must not overlap, or this would wipe the source.
    std::memset(dst, 0, len);
    // Widened first, because len times 8 overflows 32 bits from 512 MB on.
    const uint64_t bitLimit = static_cast<uint64_t>(len) * 8;
    for (uint32_t i = 0; i < groups; ++i) {
        uint8_t assembled = 0;
        for (int k = 0; k < 8; ++k) {
            uint16_t word = record.ReadWord();
            uint8_t flags = format == 3 ? record.ReadByte() : 0;
            if (record.Failed()) {
                record.ReportBadFile();
                return 0;
            }
            BitRule rule = format == 2 ? DecodeFormat2(kind, word, codes)
                                       : DecodeFormat3(kind, word, flags, codes);
            if (rule.kind == BitRule::Fault)
                return Fault(rule.fault);
            // With len 4 the limit is 32: index 31 passes and 32 is a fault. Constant and Nowhere
            // carry no index to check.
            if (rule.kind == BitRule::Index && rule.index >= bitLimit)
                return Fault(codes.indexTooBig);
            int p = PositionOf(kind, k);
            if (IsGather(kind)) {
                bool bit =
                    rule.kind == BitRule::Constant
                        ? rule.constant
                        : ((src[rule.index / 8] >> (rule.index % 8) & 1) != 0) != rule.invert;
                assembled |= static_cast<uint8_t>(bit ? 1u << p : 0u);
                continue;
            }
            if (rule.kind == BitRule::Nowhere)
                continue;
            bool source = (src[i] >> p & 1) != 0;
            bool bit;
            if (kind == BitMapKind::EScatter)
                bit = source != rule.invert;
            else
                bit = rule.operation == 0   ? source
                      : rule.operation == 1 ? false
                      : rule.operation == 2 ? !source
                                            : true;
            // A result of 0 writes nothing. If two descriptors name the same destination, a 1 from
            // either stays.
            if (bit)
                dst[rule.index / 8] |= static_cast<uint8_t>(1u << (rule.index % 8));
        }
        // Written once all eight bits are known, so a fault within a group leaves this byte zero.
        if (IsGather(kind))
            dst[i] = assembled;
    }
    return 1;
}
