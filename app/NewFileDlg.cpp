/*
 * Works out the size of a new file from a format and either a highest address or a fuse count.
 * PresetFromDevice can fill these values from a device, TakeValues replaces them with checked user
 * input, and GetSize turns them into a size.
 */
#include "app/NewFileDlg.h"

#include "buffer/ObjFileTypes.h"
#include "formats/FormatTable.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace {

// File kinds that ask for an address range: memory devices and Intel hex devices.
constexpr int kMemoryKind = 3;
constexpr int kIntelHexKind = 6;
constexpr int kWordWidth = 1;
constexpr size_t kAddressDigits = 8;

const std::vector<CNewFileDlg::FormatRow> kFormats = {
    {4, 1003},  {6, 1004},  {7, 1005},  {8, 1018},  {9, 1020},  {10, 1023}, {11, 1006}, {12, 1007},
    {13, 1008}, {14, 1009}, {15, 1010}, {16, 1011}, {17, 1012}, {18, 1013}, {19, 1014},
};

} // namespace

const std::vector<CNewFileDlg::FormatRow>& CNewFileDlg::Formats() { return kFormats; }

// False means the device offers no preset, and the values stay as they were.
bool CNewFileDlg::PresetFromDevice(int family, int fileKind, uint32_t areaEnd, int widthCode) {
    if (!IsHostProtocolFamily(family))
        return false;
    if (fileKind == kMemoryKind || fileKind == kIntelHexKind) {
        m_highAddress = areaEnd;
        // The area's end counts bytes, but a word device is addressed by words: 0x1FFFF becomes
        // 0xFFFF, and GetSize doubles it back to 0x20000 bytes.
        if (widthCode == kWordWidth) {
            m_highAddress /= 2;
            m_twoBytes = true;
        }
        return true;
    }
    if (CFormatTable::IsKind(fileKind, FormatKind::FuseMap) && FamilyRow(family).fuseMaps) {
        // An end is one less than a count, so 5891 gives 5892 fuses; the cap keeps the addition
        // within an int.
        m_fuses = static_cast<int>(std::min<uint32_t>(areaEnd, INT32_MAX - 1) + 1);
        return true;
    }
    return false;
}

bool CNewFileDlg::AsksForFuses() const {
    return CFormatTable::IsKind(m_format, FormatKind::FuseMap);
}

bool CNewFileDlg::ParseHexAddress(const std::string& text, uint32_t& value) {
    // Eight digits fill 32 bits exactly, so the sum below can't overflow.
    if (text.empty() || text.size() > kAddressDigits)
        return false;
    uint32_t result = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return false;
        result = result * 16 + static_cast<uint32_t>(digit);
    }
    value = result;
    return true;
}

bool CNewFileDlg::TakeValues(const std::string& address, const std::string& fuses, Field* wrong) {
    uint32_t high = 0;
    if (!ParseHexAddress(ToUpperAscii(address), high)) {
        MessageBoxText("Hexadecimal Address is not valid\nPlease re-enter", MsgButtons::Ok,
                       MsgIcon::Exclamation);
        if (wrong)
            *wrong = ADDRESS_FIELD;
        return false;
    }
    // The limit of six digits keeps std::stoi from throwing; any other text counts as 0.
    const bool digits =
        !fuses.empty() && fuses.size() <= 6 &&
        std::all_of(fuses.begin(), fuses.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int count = digits ? std::stoi(fuses) : 0;
    if (count < kMinFuses || count > kMaxFuses) {
        MessageBoxText(Format("Please enter an integer between %d and %d.", kMinFuses, kMaxFuses),
                       MsgButtons::Ok, MsgIcon::Exclamation);
        if (wrong)
            *wrong = FUSES_FIELD;
        return false;
    }
    // Stored only after both checks, so a refused entry changes neither value.
    m_highAddress = high;
    m_fuses = count;
    return true;
}

uint32_t CNewFileDlg::GetSize() const {
    if (AsksForFuses())
        return static_cast<uint32_t>(m_fuses);
    // In 64 bits the highest address 0xFFFFFFFF can't wrap to size 0; the result is capped
    // instead.
    const uint64_t bytes = (uint64_t{m_highAddress} + 1) * (m_twoBytes ? 2 : 1);
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}
