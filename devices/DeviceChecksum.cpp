/*
 * Computes checksums of a device image over a list of address ranges, each with an element width,
 * a mask and a value to add. BuildMaskRanges() derives the list from family and variant,
 * GetMaskRange() hands it out one range per call, and ForEachElement() turns the ranges into
 * elements. The sum, the CRC and the signature are visitors on that walk and differ in what they
 * do with an element. The place in the list lives in one shared cursor, so walks cannot be nested:
 * a refused one returns the start value of its algorithm.
 */
#include "devices/DeviceChecksum.h"

#include "devices/DeviceImage.h"
#include "devices/DeviceTypeOwner.h"
#include "devices/RangeCursor.h"

#include <array>

namespace {

constexpr int kMaskArea = 0; // the mask cursor has one table only

// These are both the kind of a range and the bytes per element; ForEachElement() steps by them.
constexpr int kBytes = 1;
constexpr int kWords = 2;

// ---- Family 35: configuration bytes ---------------------------------------------------------

// Masks of 0x300000..0x30000D by address; -1 where the byte is not part of the layout.
struct Family35Row {
    uint8_t variants[3];
    int main; // 0 none, kBytes, kWords
    // The index is the offset from kConfigBase. The type is signed and wider than a byte so that
    // -1 stays distinct from mask 0xFF.
    int16_t masks[14];
};

// Not the same as mask 0: a masked-out byte still forms a range and feeds a zero byte to the CRC,
// while this leaves the address out.
constexpr int16_t X = -1;
constexpr uint8_t N = 0xFF; // unused variant place

// Each variant from 0 to 32 stands in exactly one row. A row gives at most 15 ranges: the main one
// and 14 single bytes.
const Family35Row kFamily35[] = {
    {{0, N, N}, kBytes, {0x27, 0xFF, 0x0F, 0x0F, 0x01, 0x00, X, 0x01, X, X, X, X, X, X}},
    {{1, N, N}, 0, {0x27, 0x00, 0x0F, 0x41, 0x00, 0x00, X, 0x01, X, X, X, X, X, X}},
    {{2, N, N}, kBytes, {0x27, 0xFF, 0x0F, 0x0F, 0x00, 0x00, X, 0x01, X, X, X, X, X, X}},
    {{3, N, N},
     kBytes,
     {0x27, 0x00, 0x0F, 0x0F, 0x01, 0x00, 0x00, 0x85, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{4, N, N},
     kBytes,
     {0x27, 0x00, 0x0F, 0x0F, 0x00, 0x00, 0x00, 0x85, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{5, 6, N},
     kBytes,
     {0xCF, 0x00, 0x1F, 0x0F, 0x83, 0x00, 0x00, 0x85, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{7, 8, N},
     kBytes,
     {0xCF, 0x00, 0x1F, 0x0F, 0x80, 0x00, 0x00, 0x85, 0xC0, 0x03, 0xE0, 0x03, 0x40, 0x03}},
    {{9, 12, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x87, 0x00, 0x00, 0xC5, 0xC0, 0x03, 0xE0, 0x03, 0x40, 0x03}},
    {{10, 18, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x87, 0x00, 0x00, 0xC5, 0xC0, 0x07, 0xE0, 0x07, 0x40, 0x07}},
    {{11, 15, 20},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x87, 0x00, 0x00, 0xC5, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{13, N, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x87, 0x00, 0x00, 0xE5, 0xC0, 0x03, 0xE0, 0x03, 0x40, 0x03}},
    {{14, N, N},
     kWords,
     {0xCF, 0x3F, 0x1F, 0x3F, 0x87, 0x00, 0x00, 0xE5, 0xC0, 0x07, 0xE0, 0x07, 0x40, 0x07}},
    {{16, N, N},
     kWords,
     {0xCF, 0x3F, 0x1F, 0x3F, 0x87, 0x00, 0x00, 0xE5, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{17, N, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x87, 0x00, 0x00, 0xE5, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{19, N, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x86, 0x00, 0x00, 0xF5, 0xC0, 0x07, 0xE0, 0x07, 0x40, 0x07}},
    {{21, N, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x86, 0x00, 0x00, 0xF5, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{22, N, N},
     kBytes,
     {0x2F, 0x00, 0x1F, 0x0F, 0x80, 0x00, 0x00, 0x85, 0xC0, 0x07, 0xE0, 0x07, 0x40, 0x07}},
    {{23, N, N},
     kBytes,
     {0x2F, 0x00, 0x1F, 0x0F, 0x80, 0x00, 0x00, 0x85, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{24, N, N},
     kBytes,
     {0x2F, 0x00, 0x1F, 0x0F, 0x80, 0x83, 0x00, 0x85, 0xC0, 0x07, 0xE0, 0x07, 0x40, 0x07}},
    {{25, N, N},
     kBytes,
     {0x2F, 0x00, 0x1F, 0x0F, 0x80, 0x83, 0x00, 0x85, 0xC0, 0x0F, 0xE0, 0x0F, 0x40, 0x0F}},
    {{26, 27, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x87, 0x00, 0x00, 0xF5, 0xC0, 0x03, 0xE0, 0x03, 0x40, 0x03}},
    {{28, N, N},
     kWords,
     {0xCF, 0x3F, 0x1F, 0x3F, 0x86, 0x00, 0x00, 0xED, 0x40, 0x03, 0x60, 0x03, 0x40, 0x03}},
    {{29, 30, N},
     kWords,
     {0xCF, 0x00, 0x1F, 0x1F, 0x86, 0x00, 0x00, 0xC5, 0xC0, 0x3F, 0xE0, 0x3F, 0x40, 0x3F}},
    {{31, N, N},
     kBytes,
     {0x27, 0x00, 0x0F, 0x0F, 0x01, 0x83, 0x00, 0x85, 0xC0, 0xFF, 0xE0, 0xFF, 0x40, 0xFF}},
    {{32, N, N},
     kBytes,
     {0x27, 0x00, 0x0F, 0x0F, 0x01, 0x00, 0x00, 0x85, 0xC0, 0xFF, 0xE0, 0xFF, 0x40, 0xFF}},
};

// Odd address before even within each pair.
constexpr uint8_t kFamily35Order[] = {1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12};
constexpr uint32_t kConfigBase = 0x300000;

// Configuration word mask of families 9 and 30 by variant: {mask, add}.
std::pair<uint32_t, uint32_t> ConfigMaskOf9(unsigned v) {
    struct Row {
        uint8_t variants[9];
        uint32_t mask, add;
    };
    // The added value puts fixed bits where the mask has cleared them. For variant 2 the word
    // 0x1234 becomes 0x0034, and adding 0x3F80 gives 0x3FB4.
    static const Row kRows[] = {
        {{0, 5, 14, 15, 16, 17, 31, 32, 33}, 0x3FFF, 0},
        {{1, 4, 8, 9, 10, 11, 20, 21, N}, 0x3F7F, 0},
        {{2, N, N, N, N, N, N, N, N}, 0x003F, 0x3F80},
        {{3, 6, N, N, N, N, N, N, N}, 0x001F, 0x3FE0},
        {{13, 22, 23, N, N, N, N, N, N}, 0x3BFF, 0},
        {{18, 19, N, N, N, N, N, N, N}, 0x3DFF, 0},
        {{24, N, N, N, N, N, N, N, N}, 0x005F, 0},
        {{25, N, N, N, N, N, N, N, N}, 0x3F3F, 0},
        {{26, 27, N, N, N, N, N, N, N}, 0x2FCF, 0},
        {{28, N, N, N, N, N, N, N, N}, 0x01FF, 0},
        {{29, 30, N, N, N, N, N, N, N}, 0x21FF, 0},
        {{34, 35, N, N, N, N, N, N, N}, 0x1FFF, 0},
        {{36, N, N, N, N, N, N, N, N}, 0x0FFF, 0},
        {{37, N, N, N, N, N, N, N, N}, 0x39FF, 0},
    };
    // The test against N keeps a variant of 255 from matching the padding.
    for (const Row& row : kRows)
        for (uint8_t x : row.variants)
            if (x != N && x == v)
                return {row.mask, row.add};
    return {0xFFFF, 0}; // 7, 12, 38 and above
}

// Collects ranges into the caller's array.
class CMaskList {
public:
    // Writes straight into the caller's array, which has to outlive this object.
    explicit CMaskList(MaskRange (&ranges)[CDeviceChecksum::kMaxMaskRanges]) : m_ranges(ranges) {}
    // The end address is inclusive, so a single byte has start equal to end. Ranges beyond the
    // capacity are dropped without a message, so a longer layout needs a larger kMaxMaskRanges.
    void Add(int kind, uint32_t mask, uint32_t start, uint32_t end, uint32_t add = 0) {
        if (m_count < CDeviceChecksum::kMaxMaskRanges)
            m_ranges[m_count++] = {1, kind, mask, add, start, end};
    }
    void Bytes(uint32_t start, uint32_t end) { Add(kBytes, 0xFF, start, end); }
    void Words(uint32_t start, uint32_t end) { Add(kWords, 0xFFFF, start, end); }
    int Count() const { return m_count; }

private:
    MaskRange (&m_ranges)[CDeviceChecksum::kMaxMaskRanges];
    int m_count = 0;
};

bool AnyOf(unsigned v, std::initializer_list<unsigned> list) {
    for (unsigned x : list)
        if (v == x)
            return true;
    return false;
}

void Family35Masks(unsigned v, uint32_t S, uint32_t E, CMaskList& list) {
    // These variants have no row in the table and get their main memory as whole words, with no
    // configuration bytes.
    if (v >= 33) {
        list.Words(S, E);
        return;
    }
    for (const Family35Row& row : kFamily35) {
        if (!AnyOf(v, {row.variants[0], row.variants[1], row.variants[2]}))
            continue;
        if (row.main == kBytes)
            list.Bytes(S, E);
        else if (row.main == kWords)
            list.Words(S, E);
        // The order has no effect on a sum, but the CRC depends on it: 0x300001 is taken before
        // 0x300000.
        for (uint8_t offset : kFamily35Order)
            if (row.masks[offset] >= 0)
                list.Add(kBytes, static_cast<uint32_t>(row.masks[offset]), kConfigBase + offset,
                         kConfigBase + offset);
        return;
    }
}

// The device-defined layouts; false when the device takes the generic range.
bool DeviceDefinedMasks(const MapDevice& d, const IDeviceTypeOwner* owner, CMaskList& list) {
    // A case that returns false must do so before it adds a range, because the caller then writes
    // the generic range into the first place.
    const unsigned v = d.variant;
    const uint32_t S = d.bottom, E = d.top;
    switch (d.family) {
    case 1:
        if (v != 4)
            return false;
        list.Bytes(S, E);
        return true;
    case 8: {
        static const uint32_t kMask[] = {0x000F, 0x000B, 0x0FFF};
        list.Words(S, E);
        // One word with its own mask; the test of v keeps the index inside the table. For variant
        // 0 the word 0x1FF9 gives 0x0009, plus 0x0FF0 makes 0x0FF9.
        list.Add(kWords, v < 3 ? kMask[v] : 0xFFFF, 0x1FFE, 0x1FFF, v == 0 ? 0x0FF0 : 0);
        return true;
    }
    case 9:
    case 30: {
        // The top is inclusive, so taking 2 off leaves out the last word: a top of 0x1FFF ends the
        // range at 0x1FFD.
        list.Words(S, AnyOf(v, {16, 17, 24, 28}) ? E - 0x2 : E);
        auto [mask, add] = ConfigMaskOf9(v);
        list.Add(kWords, mask, 0x400E, 0x400F, add);
        // Variant 31 has a second configuration word, of which the two low bits count.
        if (v == 31)
            list.Add(kWords, 0x0003, 0x4010, 0x4011);
        return true;
    }
    case 10: {
        static const uint32_t kMask[] = {0x001F, 0x0FFF, 0x000F, 0x003F};
        // With a top of 0x1FFF the main range ends at 0x1FFD, and the word at 0x1FFE enters once,
        // through its own mask.
        list.Words(S, E - 0x2);
        list.Add(kWords, v < 4 ? kMask[v] : 0xFFFF, 0x1FFE, 0x1FFF, v == 2 ? 0x0FF0 : 0);
        return true;
    }
    case 17: {
        if (!(v == 21 || v == 22 || (v >= 24 && v <= 37)))
            return false;
        // Without an owner the setting counts as off, and the plain range from bottom to top is
        // used.
        bool a3 = owner && owner->GetAutoSpecial(3) != 0;
        if (!a3)
            list.Words(S, E);
        else if (AnyOf(v, {21, 22, 25, 26, 33, 34}))
            list.Words(S, E + 0x10000);
        else if (v == 24 || (v >= 27 && v <= 32))
            list.Words(S, E + 0x100);
        else if (v == 35 || v == 36) {
            // Two ranges with a gap between them: for a top of 0x7FFF the second runs from 0x810A
            // to 0x9FFF.
            list.Words(S, E);
            list.Words(E + 0x10B, E + 0x2000);
        } else {
            // Only variant 37 gets here. The second range is four words long: for a top of 0x7FFF
            // it covers 0x800A to 0x8011.
            list.Words(S, E);
            list.Words(E + 0xB, E + 0x12);
        }
        return true;
    }
    case 25: {
        static const uint32_t kMask[] = {0x005F, 0x805F, 0xC05F};
        list.Words(S, E);
        // For variant 0 the mask and the added value share no bit and together fill the word, so
        // nothing carries: 0xFFFF gives 0x005F, plus 0xFFA0 is 0xFFFF again.
        list.Add(kWords, v < 3 ? kMask[v] : 0xFFFF, 0x1FC00, 0x1FC01, v == 0 ? 0xFFA0 : 0);
        return true;
    }
    case 31:
        if (v != 6)
            return false;
        list.Bytes(S, E + 0x2);
        return true;
    case 35: Family35Masks(v, S, E, list); return true;
    case 36:
        if (v == 0) {
            list.Bytes(S, E);
            list.Bytes(0xF000, 0x10006);
            return true;
        }
        if (v == 1) {
            list.Bytes(S, E);
            // Fixed addresses, independent of the device's bottom and top. Together with the next
            // range it leaves out 0x10002 to 0x10004.
            list.Bytes(0xF000, 0x10001);
            list.Bytes(0x10005, 0x10007);
            return true;
        }
        return false;
    case 46: list.Bytes(S, E + 0x1001); return true;
    case 50:
        if (v > 1)
            return false;
        // Here the bottom and top are not used at all. The three ranges skip 0xFE00 to 0xFFAF and
        // 0xFFBE to 0xFFC1.
        list.Bytes(v == 0 ? 0xF800 : 0xEE00, 0xFDFF);
        list.Bytes(0xFFB0, 0xFFBD);
        list.Bytes(0xFFC2, 0xFFFF);
        return true;
    default: return false;
    }
}

// Calls visit(range, elementValue, elementBytes) for every element of every mask range; a
// scan refused because it was started inside another one visits nothing.
template <typename Visit>
void ForEachElement(const void* iterator, const MapDevice& device, const IDeviceTypeOwner* owner,
                    IDeviceImage& image, Visit visit) {
    // Lives until the function returns, so the shared cursor stays claimed for the whole walk.
    CRangeCursor::CScan scan(CRangeCursor::Masks());
    if (scan.Refused())
        return;
    MaskRange range;
    // The first call passes 1 to start at the beginning of the list, the later ones 0 to go on
    // from the cursor.
    for (int first = 1; CDeviceChecksum::GetMaskRange(iterator, device, owner, range, first);
         first = 0) {
        // The address is 64 bits wide because a range ending at 0xFFFFFFFF would make a 32-bit
        // counter wrap and loop forever. Only the first address of an element is tested against
        // the end, so ranges should hold whole elements.
        for (uint64_t a = range.start; a <= range.end; a += static_cast<uint64_t>(range.kind)) {
            uint8_t bytes[4] = {};
            uint32_t value = 0;
            for (int i = 0; i < range.kind; ++i) {
                bytes[i] = image.GetByte(static_cast<uint32_t>(a + i));
                // The lowest address becomes the highest byte: 0x12 followed by 0x34 gives 0x1234.
                value = value << 8 | bytes[i];
            }
            visit(range, value, bytes);
        }
    }
}

uint32_t WidthMask(int kind) { return kind == 4 ? 0xFFFFFFFF : kind == 2 ? 0xFFFF : 0xFF; }

// The table of the reflected CRC-16 with polynomial 0xA001, built on first use. Entry i is the CRC
// register after eight shifts starting from i; entry 1 is 0xC0C1.
const std::array<uint16_t, 256>& CrcTable() {
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            uint16_t crc = static_cast<uint16_t>(i);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 1) ? static_cast<uint16_t>(crc >> 1 ^ 0xA001)
                                : static_cast<uint16_t>(crc >> 1);
            t[i] = crc;
        }
        return t;
    }();
    return table;
}

} // namespace

int CDeviceChecksum::BuildMaskRanges(const MapDevice& device, const IDeviceTypeOwner* owner,
                                     MaskRange (&ranges)[kMaxMaskRanges]) {
    CMaskList list(ranges);
    // Families outside 1 to 50, and variants that the family's case turns down, go on to the
    // generic range.
    if (device.family >= 1 && device.family <= 50 && DeviceDefinedMasks(device, owner, list))
        return list.Count();
    int width = owner ? owner->GetChecksumWidth() : 8;
    // Widths other than 16 and 32 count as bytes, and so does a device without an owner.
    int kind = width == 16 ? 2 : width == 32 ? 4 : 1;
    // The leading 0 is the devFlag, which tells this generic range from the device-defined ones
    // with 1.
    ranges[0] = {0, kind, WidthMask(kind), 0, device.bottom, device.top};
    return 1;
}

// The list is built anew on each call and the cursor keeps just the index, so device and owner
// must not change during a walk. With two ranges the calls see index 0, then 1, and the third
// finds 2 and returns 0.
int CDeviceChecksum::GetMaskRange(const void* iterator, const MapDevice& device,
                                  const IDeviceTypeOwner* owner, MaskRange& range, int first) {
    // Set before anything can fail, so these two fields are changed even when the call returns 0.
    range.devFlag = 1;
    range.addValue = 0;
    CRangeCursor& cursor = CRangeCursor::Masks();
    unsigned position = 0;
    if (!cursor.Begin(first, iterator, kMaskArea, position))
        return 0;
    MaskRange ranges[kMaxMaskRanges];
    int count = BuildMaskRanges(device, owner, ranges);
    if (position >= static_cast<unsigned>(count))
        return 0;
    range = ranges[position];
    // Stored only after a range was delivered, so a call past the end does not move the cursor.
    cursor.SetPosition(position + 1);
    return 1;
}

// Starts at the head of the list through the shared cursor and looks at no later range. For family
// 35, variant 1, which has no main range, the answer comes from its first configuration byte.
uint8_t CDeviceChecksum::GetFirstMaskKind(const void* iterator, const MapDevice& device,
                                          const IDeviceTypeOwner* owner, int& kind) {
    MaskRange range;
    GetMaskRange(iterator, device, owner, range, 1);
    kind = range.kind;
    return range.devFlag;
}

int CDeviceChecksum::GetChecksumMethod(const MapDevice& device) {
    // For these variants DeviceDefinedMasks() has no layout, so the signature runs over the
    // generic range.
    if (device.family == 31 && device.variant >= 7 && device.variant <= 9)
        return CSM_SIGNATURE;
    return CSM_MASKED_SUM;
}

uint32_t CDeviceChecksum::CalcChecksum(const void* iterator, const MapDevice& device,
                                       const IDeviceTypeOwner* owner, IDeviceImage& image,
                                       int& method) {
    method = GetChecksumMethod(device);
    if (method == CSM_SIGNATURE)
        return CalcSignature32(iterator, device, owner, image);
    return SumMaskedRanges(iterator, device, owner, image);
}

uint32_t CDeviceChecksum::SumMaskedRanges(const void* iterator, const MapDevice& device,
                                          const IDeviceTypeOwner* owner, IDeviceImage& image) {
    uint32_t sum = 0;
    ForEachElement(iterator, device, owner, image,
                   [&](const MaskRange& r, uint32_t value, const uint8_t*) {
                       // The value is added for every element, not once per range, so it suits
                       // ranges of a single element. The sum wraps modulo 2 to the 32nd.
                       sum += (value & r.andMask) + r.addValue;
                   });
    return sum;
}

uint16_t CDeviceChecksum::Crc16Update(uint16_t crc, uint8_t byte) {
    // The reflected form: the low byte of the register picks the table entry and the register
    // shifts right.
    return static_cast<uint16_t>(crc >> 8 ^ CrcTable()[(crc ^ byte) & 0xFF]);
}

uint32_t CDeviceChecksum::CalcCrc16(const void* iterator, const MapDevice& device,
                                    const IDeviceTypeOwner* owner, IDeviceImage& image) {
    uint16_t crc = 0xFFFF;
    ForEachElement(iterator, device, owner, image,
                   [&](const MaskRange& r, uint32_t value, const uint8_t*) {
                       // Cut to the element's width, so a carry out of the addition does not reach
                       // the CRC.
                       uint32_t v = ((value & r.andMask) + r.addValue) & WidthMask(r.kind);
                       // Goes from the high byte down, which is address order, since the element
                       // was put together with its lowest address on top: 0x1234 feeds 0x12, then
                       // 0x34.
                       for (int i = r.kind - 1; i >= 0; --i)
                           crc = Crc16Update(crc, static_cast<uint8_t>(v >> (8 * i)));
                   });
    return crc;
}

// Spreads the eight bits of the byte over fixed places of the register: 0x03 sets bits 0 and 3,
// giving 0x09.
uint32_t CDeviceChecksum::SignatureUpdate(uint32_t signature, uint8_t byte) {
    static const int kSpread[8] = {0, 3, 5, 8, 10, 13, 16, 18};
    uint32_t spread = 0;
    for (int i = 0; i < 8; ++i)
        if (byte >> i & 1)
            spread |= 1u << kSpread[i];
    // Bit 31 has to be saved before the shift drops it. From 0x80000000 with byte 0 the shift
    // leaves 0, and the feedback makes the result 0x00400007.
    bool feedback = (signature & 0x80000000u) != 0;
    signature = (signature << 1) ^ spread;
    if (feedback)
        signature ^= 0x00400007u;
    return signature;
}

uint32_t CDeviceChecksum::CalcSignature32(const void* iterator, const MapDevice& device,
                                          const IDeviceTypeOwner* owner, IDeviceImage& image) {
    uint32_t signature = 0;
    ForEachElement(iterator, device, owner, image,
                   [&](const MaskRange& r, uint32_t, const uint8_t* bytes) {
                       // Takes the raw bytes in address order; the range's mask and added value
                       // have no effect here.
                       for (int i = 0; i < r.kind; ++i)
                           signature = SignatureUpdate(signature, bytes[i]);
                   });
    return signature;
}
