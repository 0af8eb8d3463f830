// The "Programmer Settings" window's edits of the settings model: lists, voltages, delays,
// a RAM buffer's master/split setting and master checksum. Each is sent to the programmer at
// once, and only what the programmer accepts is kept.

#include "controllers/ProgSettingsDlg.h"

#include "controllers/OperationFrame.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cstdlib>

namespace {
constexpr const char* kBadVoltage = "Voltage value is not valid\nPlease re-enter";
constexpr const char* kDelayTooLong = "Value must not exceed 5000\nPlease re-enter";
constexpr int kMaxDelay = 5000;
// The position is the access time list's index, so the order must match the one AccessTimeIndex
// returns.
constexpr int32_t kAccessTimes[] = {0, 0xFFFF, 0xFFFE};

// The master/split value of masters (1, 2, 4, 8) and split (0 none, 1 single, 2 double);
// one master has no split.
int MasterSplitOf(int masters, int split) {
    // Packs both choices into the setting 1 to 9: two masters give 2 or 3, four give 4 to 6, eight
    // give 7 to 9. Four masters with a double split are 4 + 2 = 6. The value 0 does not come from
    // here; ChooseSource sends it.
    switch (masters) {
    case 2: return split == 0 ? 2 : 3;
    case 4: return 4 + split;
    case 8: return split == 0 ? 7 : 7 + split;
    default: return 1;
    }
}

int MastersOf(int value) {
    // Settings 0 and 1 both mean one master; a value outside 0 to 9 counts as one too.
    const int masters[] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 8};
    return value >= 0 && value < 10 ? masters[value] : 1;
}
} // namespace

int CProgSettingsDlg::ChooseBlankValue(int index) {
    CHostProt* protocol = Talking();
    if (!protocol || index < 0 || index > 2)
        return 0;
    // The first argument is 0 for "as device" and 1 for a fixed value, so index 1 sends (1,
    // 0xFFFFFFFF) and index 2 sends (1, 0).
    if (!protocol->SetBlankValue(index != 0 ? 1 : 0, index == 1 ? 0xFFFFFFFF : 0))
        return 0;
    m_blankValue = index;
    return 1;
}

int CProgSettingsDlg::ChooseBufferClear(int index) {
    // A family without a RAM buffer gets no protocol here, so nothing is sent or kept.
    CHostProt* protocol = TalkingAbout(HasRamBuffer());
    if (!protocol || index < 0 || index > 2)
        return 0;
    if (!protocol->SetBufferClearValue(index != 0 ? 1 : 0, index == 2 ? 0 : 0xFFFFFFFF))
        return 0;
    m_bufferClear = index;
    return 1;
}

int CProgSettingsDlg::AccessTimeIndex(int32_t accessTime) {
    return accessTime == 0xFFFE ? 2 : accessTime == 0xFFFF ? 1 : 0;
}

int CProgSettingsDlg::ChooseAccessTime(int index) {
    int value = index >= 0 && index < 3 ? kAccessTimes[index] : 0;
    return SetAccessTime(value);
}

int CProgSettingsDlg::ChooseChecksumAsDevice(bool asDevice) {
    // Unchecking sends the width kept so far, so the fixed width starts from the one in use.
    return asDevice ? ResetChecksumWidth() : SetChecksumWidth(m_checksumWidth);
}

std::string CProgSettingsDlg::VoltageText(int32_t value) {
    // The padding keeps the zero of the hundredths: 505 becomes "5.05".
    return Format("%d.%02d", value / 100, value % 100);
}

bool CProgSettingsDlg::ParseVoltage(const std::string& text, int32_t& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const float volts = std::strtof(begin, &end);
    // Refuses a text with no number or with anything after it. The negated comparison also catches
    // NaN, which a plain volts < 0 would let through.
    if (end == begin || *end != '\0' || !(volts >= 0.0f) || volts > kMaxVolts / 100.0f)
        return false;
    // The cast cuts off decimals, so a small amount is added first to keep a float just under its
    // hundredth from losing one: "5.00" gives about 500.1, then 500.
    value = static_cast<int32_t>((volts + 0.001f) * 100);
    return IsVoltage(value);
}

bool CProgSettingsDlg::EnterVerifyVolts(const std::string& high, const std::string& low) {
    // Both texts are parsed into copies before anything is sent, so one bad voltage leaves both
    // settings alone.
    int32_t h = m_verifyHigh, l = m_verifyLow;
    if (!ParseVoltage(high, h) || !ParseVoltage(low, l)) {
        MessageBoxText(kBadVoltage, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // The low voltage goes first here, the reverse of this method's parameters. The result is not
    // passed on: true means the texts were valid, not that the programmer took them.
    SetVerifyVolts(l, h);
    return true;
}

bool CProgSettingsDlg::EnterJtagVcc(const std::string& text) {
    int32_t value = m_jtagVcc;
    if (!ParseVoltage(text, value)) {
        MessageBoxText(kBadVoltage, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    SetJtagVcc(value);
    return true;
}

bool CProgSettingsDlg::EnterPowerDelay(const std::string& text) {
    // An empty edit means no extra delay.
    const long ms = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    // strtol returns its largest value for a number too big to hold, so such a text is refused
    // here as well.
    if (ms < 0 || ms > kMaxDelay) {
        MessageBoxText(kDelayTooLong, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    int value = static_cast<int>(ms);
    SetPowerDelay(value);
    return true;
}

int CProgSettingsDlg::MastersIndex(int masterSplit) {
    switch (MastersOf(masterSplit)) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
    }
}

int CProgSettingsDlg::SplitIndex(int masterSplit) {
    switch (masterSplit) {
    case 3:
    case 5:
    case 8: return 1;
    case 6:
    case 9: return 2;
    default: return 0;
    }
}

int CProgSettingsDlg::SendMasterSplit(int value) {
    CHostProt* protocol = TalkingAbout(HasRamBuffer());
    if (!protocol)
        return 0;
    // The setting is changed before the command because ApplyMasterSplitRule works on the member
    // and may alter the value to be sent; the old one is kept for a refusal.
    const int before = m_masterSplit;
    m_masterSplit = value;
    ApplyMasterSplitRule();
    if (!protocol->SetMasterSplit(m_masterSplit)) {
        // Not enough RAM, say: the programmer keeps the layout it had.
        m_masterSplit = before;
        return 0;
    }
    // With several masters the monitor may not run, so its flag is dropped, but only once the new
    // layout has been accepted.
    if (!IsMonitorAllowed())
        m_checksumMon = 0;
    return 1;
}

int CProgSettingsDlg::ChooseMasters(int index) {
    const int masters[] = {1, 2, 4, 8};
    // The current split is carried over to the new number of masters. From setting 6 (four
    // masters, double split), eight masters give 9, while two give 3, since their split is cut to
    // single.
    const int split = MastersOf(m_masterSplit) == 1 ? 0 : SplitIndex(m_masterSplit);
    const int chosen = masters[index < 0 || index > 3 ? 0 : index];
    // Two masters split at most once.
    return SendMasterSplit(MasterSplitOf(chosen, chosen == 2 ? (split != 0) : split));
}

int CProgSettingsDlg::ChooseSplit(int index) {
    // Raises the masters only as far as the split needs: a double split from setting 3 (two
    // masters) moves to four and gives 6, while eight masters stay eight and give 9. With no split
    // and one master the current setting is sent again, because MasterSplitOf would turn 0 into 1.
    int masters = MastersOf(m_masterSplit);
    // One master is never split, from the ROM or the RAM.
    if (index == 0 && masters == 1)
        return SendMasterSplit(m_masterSplit);
    // A split needs masters to share: one master becomes two, a double split four.
    if (index == 1 && masters == 1)
        masters = 2;
    if (index == 2 && masters < 4)
        masters = 4;
    return SendMasterSplit(MasterSplitOf(masters, index));
}

int CProgSettingsDlg::ChooseSource(int index) {
    if (index == 0)
        return SendMasterSplit(0);
    // Leaving source 0 starts with one master; a setting that already has another source is sent
    // again unchanged.
    return SendMasterSplit(m_masterSplit == 0 ? 1 : m_masterSplit);
}

int CProgSettingsDlg::SendMasterChecksum(int mode) {
    CHostProt* protocol = TalkingAbout(HasRamBuffer());
    // Mode 3 runs the monitor, 0 leaves it off and 2 has the programmer take the checksum itself.
    // The checksum kept goes out with the command, and the reply replaces it and the monitor flag
    // only on success.
    uint32_t modeOut = 0, value = static_cast<uint32_t>(m_masterChecksum);
    if (!protocol || !protocol->SetMasterChecksum(mode, modeOut, value))
        return 0;
    m_checksumMon = modeOut != 0 ? 1 : 0;
    m_masterChecksum = static_cast<int32_t>(value);
    return 1;
}

int CProgSettingsDlg::SetChecksumMonitor(bool on) {
    if (on && !IsMonitorAllowed())
        return 0;
    return SendMasterChecksum(on ? 3 : 0);
}

int CProgSettingsDlg::AutoSetMasterChecksum() { return SendMasterChecksum(2); }

bool CProgSettingsDlg::EnterMasterChecksum(const std::string& text) {
    // The digits are checked first because strtoul alone would also accept blanks, a sign or a 0x
    // prefix.
    if (text.empty() || text.size() > 8 ||
        text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return false;
    m_masterChecksum = static_cast<int32_t>(std::strtoul(text.c_str(), nullptr, 16));
    // The mode follows the monitor flag, so typing a checksum does not ask for the monitor to be
    // switched.
    SendMasterChecksum(m_checksumMon == 1 ? 3 : 0);
    return true;
}

const CDeviceTypeDlg* CProgSettingsDlg::Device() const {
    return m_controller ? &m_controller->DeviceModel() : nullptr;
}

int CProgSettingsDlg::SetHardwareAddress(int& value) {
    CHostProt* protocol = TalkingAbout(Rules().powerAndAddress);
    uint32_t reply = 0;
    if (!protocol || !protocol->SetHardwareAddress(static_cast<uint32_t>(value), reply))
        return 0;
    value = static_cast<int>(reply);
    return 1;
}

int CProgSettingsDlg::SetMasterSplit(int& value) {
    const int result = SendMasterSplit(value);
    value = m_masterSplit;
    return result;
}

int CProgSettingsDlg::SetMasterChecksum(uint32_t& value, bool automatic) {
    const int32_t before = m_masterChecksum;
    // SendMasterChecksum reads the checksum from the member, so the value is placed there first
    // and put back if the command fails.
    m_masterChecksum = static_cast<int32_t>(value);
    const int result = SendMasterChecksum(automatic ? 2 : m_checksumMon == 1 ? 3 : 0);
    if (!result)
        m_masterChecksum = before;
    value = static_cast<uint32_t>(m_masterChecksum);
    return result;
}

uint32_t CProgSettingsDlg::GetAddressUnit() const {
    const CDeviceTypeDlg* device = Device();
    const int width = device ? device->GetWidthCode() : 0;
    return width == 1 ? 2 : width == 2 ? 4 : 1;
}

int CProgSettingsDlg::SetAddressRange(uint32_t& from, uint32_t& to) {
    CHostProt* protocol = TalkingAbout(Rules().rangeInProgrammer);
    const uint32_t unit = GetAddressUnit();
    int result = 0;
    if (protocol) {
        // The end is the last byte of the last word: with 2 bytes per word, words 0 to FF become
        // bytes 0 to 1FF, and (1FF + 1) / 2 - 1 gives FF back below. The members hold bytes, not
        // words.
        uint32_t byteFrom = unit * from, byteTo = unit * (to + 1) - 1;
        // A range the programmer refuses leaves the one it works with.
        result = protocol->SetAddressRange(byteFrom, byteTo) ? 1 : 0;
        if (result) {
            m_addrFrom = static_cast<int32_t>(byteFrom);
            m_addrTo = static_cast<int32_t>(byteTo);
        }
    }
    // Set in every case, so after a refusal the caller gets the range still kept.
    from = GetAddrFrom() / unit;
    to = (GetAddrTo() + 1) / unit - 1;
    return result;
}

namespace {
// Up to digits hexadecimal digits, into value.
bool ParseHex(const std::string& text, size_t digits, uint32_t& value) {
    if (text.empty() || text.size() > digits ||
        text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return false;
    value = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}
constexpr uint16_t kHalcyon30RangeDevice = 0xA9C8;
} // namespace

bool CProgSettingsDlg::EnterHwAddr(const std::string& text) {
    uint32_t value = 0;
    if (!ParseHex(text, 2, value))
        return false;
    int address = static_cast<int>(value);
    // SetHardwareAddress only hands the answer back, so it is stored here, and only on success.
    if (SetHardwareAddress(address))
        m_hwAddr = address;
    return true;
}

bool CProgSettingsDlg::EnterAddress(const std::string& text, bool from) {
    uint32_t value = 0;
    if (!ParseHex(text, 8, value))
        return false;
    const uint32_t unit = GetAddressUnit();
    // The end not typed is rebuilt in words from the bytes kept, since the range is sent as a
    // pair.
    uint32_t low = from ? value : GetAddrFrom() / unit;
    uint32_t high = from ? (GetAddrTo() + 1) / unit - 1 : value;
    SetAddressRange(low, high);
    return true;
}

bool CProgSettingsDlg::AllowsAddressRange() const {
    const CDeviceTypeDlg* device = Device();
    if (!Rules().rangeInProgrammer || !device || device->IsJedecOrPof())
        return false;
    if (m_model == MODEL_HALCYON20 || m_model == MODEL_HALCYON40)
        return true;
    // The Halcyon30 depends on the selected device, so the answer can change with each new device
    // type.
    return m_model == MODEL_HALCYON30 && device->GetDeviceCode() == kHalcyon30RangeDevice;
}
