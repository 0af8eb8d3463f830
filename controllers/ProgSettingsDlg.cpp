/*
 * Holds the programmer settings as 32-bit members, moves them to and from the registry through one
 * table, and exchanges them with the programmer. Loading, saving and logging walk kSettings and
 * skip the rows that Holds rejects for the family. Sending goes through Talking, which is null
 * when the family sends no settings or no protocol exists. Most commands return the value the
 * programmer took, and that reply, not the request, replaces the member; a refused command leaves
 * the member as it was. ApplyAll sends whatever the members hold, so the settings have to be
 * loaded before it.
 */
#include "controllers/ProgSettingsDlg.h"

#include "buffer/ObjFileTypes.h"
#include "controllers/ModelSettingsKey.h"
#include "controllers/OperationFrame.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"

#include <algorithm>

namespace {
constexpr const char* kSection = "Programmer Settings";
} // namespace

namespace {
// The whole int32_t range, for rows where no value is out of bounds. Addresses and checksums use
// all 32 bits, so 0xFFFFFFFF is held as -1 and must pass the range test.
constexpr int32_t kAny = INT32_MIN, kAll = INT32_MAX;
constexpr int32_t kVolts = CProgSettingsDlg::kMaxVolts;
} // namespace

// In the order the settings are read, written and logged, each with the values the window can
// show: a switch 0 or 1, a check 0 to 3 (bit 1: the programmer offers it), a list's indexes,
// a voltage in hundredths, the delay up to 5000 ms, two hexadecimal digits.
const CProgSettingsDlg::Setting CProgSettingsDlg::kSettings[] = {
    {"BlankCkEn", "blankCkEn = %d\r\n", &CProgSettingsDlg::m_blankCheck, 1, Keeper::All, 0, 1},
    {"MountCkEn", "mountCkEn = %d\r\n", &CProgSettingsDlg::m_mountCheck, 1, Keeper::All, 0, 1},
    {"Verify", "verifyCkEn = %d\r\n", &CProgSettingsDlg::m_verify, 1, Keeper::All, 0, 1},
    {"IdCkEn", "idCkEn = %d\r\n", &CProgSettingsDlg::m_idCheck, 3, Keeper::All, 0, 3},
    {"RevCkEn", "revCkEn = %d\r\n", &CProgSettingsDlg::m_reverseCheck, 1, Keeper::All, 0, 3},
    {"BlnkValSet", "blankValSetting = %d\r\n", &CProgSettingsDlg::m_blankValue, 0, Keeper::All, 0,
     2},
    {"AccessTime", "accessTime = %d\r\n", &CProgSettingsDlg::m_accessTime, 0, Keeper::All, 0,
     0xFFFF},
    {"VfyHigh", "verHigh = %d\r\n", &CProgSettingsDlg::m_verifyHigh, 500, Keeper::All, 0, kVolts},
    {"VfyLow", "verLow = %d\r\n", &CProgSettingsDlg::m_verifyLow, 500, Keeper::All, 0, kVolts},
    {"CksumWidth", "cksumWidth = %d\r\n", &CProgSettingsDlg::m_checksumWidth, 8, Keeper::All, 8,
     32},
    {"CksumWidthMode", "cksumWidthMode = %d\r\n", &CProgSettingsDlg::m_checksumWidthMode, 0,
     Keeper::All, 0, 1},
    {"AddrFrom", "addrFrom = %08X\r\n", &CProgSettingsDlg::m_addrFrom, 0, Keeper::All, kAny, kAll},
    {"AddrTo", "addrTo = %08X\r\n", &CProgSettingsDlg::m_addrTo, 0, Keeper::All, kAny, kAll},
    {"PowerDelay", "powerDly = %d\r\n", &CProgSettingsDlg::m_powerDelay, 0, Keeper::PowerAndAddress,
     0, 5000},
    {"JtagVcc", "jtagVcc = %d\r\n", &CProgSettingsDlg::m_jtagVcc, 500, Keeper::JtagSocket, 0,
     kVolts},
    {"HwAddr", "hwAddr = %x\r\n", &CProgSettingsDlg::m_hwAddr, 0, Keeper::PowerAndAddress, 0, 0xFF},
    {"MasterSplit", "masterSplitSetting = %d\r\n", &CProgSettingsDlg::m_masterSplit, 1,
     Keeper::RamBuffer, kAny, kAll},
    {"CksumMonEn", "cksumMonEn = %d\r\n", &CProgSettingsDlg::m_checksumMon, 0, Keeper::RamBuffer, 0,
     1},
    {"MasterCksum", "masterCksum = %08X\r\n", &CProgSettingsDlg::m_masterChecksum, 0,
     Keeper::RamBuffer, kAny, kAll},
    {"BufClrSet", "bufClrSet = %d\r\n", &CProgSettingsDlg::m_bufferClear, 0, Keeper::RamBuffer, 0,
     2},
};

CProgSettingsDlg::CProgSettingsDlg() = default;

// The rules are looked up at each call, so a change of family takes effect at once; settings
// loaded before it are not reloaded.
const SettingsFamilyRules& CProgSettingsDlg::Rules() const { return FamilyRow(m_family).settings; }

bool CProgSettingsDlg::HasRamBuffer() const { return FamilyRow(m_family).ramBuffer; }

// Because load, save and log all ask this, a setting the family does not keep is neither read,
// written nor logged. A keeper without a case counts as not held.
bool CProgSettingsDlg::Holds(const Setting& setting) const {
    switch (setting.keeper) {
    case Keeper::All: return true;
    case Keeper::PowerAndAddress: return Rules().powerAndAddress;
    case Keeper::JtagSocket: return Rules().jtagSocket;
    case Keeper::RamBuffer: return HasRamBuffer();
    }
    return false;
}

// The order matters: defaults for the rows not held, then the stored values with their range test,
// then the rules a plain range cannot express. If the key does not open, the held settings stay as
// they were.
void CProgSettingsDlg::LoadSettings(int slot) {
    // A setting this family does not keep is not read; it shows its default, never the 0 of
    // a value nothing set.
    for (const Setting& s : kSettings)
        if (!Holds(s))
            this->*s.member = s.byDefault;
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    for (const Setting& s : kSettings)
        if (Holds(s)) {
            key.GetDwordDefault(s.name, this->*s.member, s.byDefault);
            // A value the window cannot show (a hand-edited one) would be sent while the
            // window shows another: it takes its default.
            if (this->*s.member < s.low || this->*s.member > s.high)
                this->*s.member = s.byDefault;
        }
    const CDeviceTypeDlg* device = Device();
    // The table's range of 8 to 32 lets a width such as 12 through, so the exact widths are tested
    // here. A width too wide for the selected device falls to 8, not to the widest allowed: 32
    // with a word device becomes 8. With no device selected, a valid width is kept.
    if ((m_checksumWidth != 8 && m_checksumWidth != 16 && m_checksumWidth != 32) ||
        (device && device->IsTypeSet() && m_checksumWidth > WidestChecksum()))
        m_checksumWidth = 8;
    // The table accepts any 16-bit value, but only two or three of them can be shown; the rest
    // become 0.
    if (!IsAccessTimeShown(m_accessTime))
        m_accessTime = 0;
    // The table puts no bounds on the split setting, so its limits are applied here, once the
    // stored value is in the member.
    if (HasRamBuffer())
        ApplyMasterSplitRule();
}

// Without a device, or in a family without wide checksums, the answer is 8, as for any width code
// other than word and double word.
int CProgSettingsDlg::WidestChecksum() const {
    const CDeviceTypeDlg* device = Device();
    if (!device || !device->IsTypeSet() || !Rules().wideChecksums)
        return 8;
    switch (device->GetWidthCode()) {
    case WIDTH_WORD: return 16;
    case WIDTH_DWORD: return 32;
    default: return 8;
    }
}

// 0xFFFE is accepted only where the family's rules have useOe, so the same stored value can be
// valid in one family and reset to 0 in another.
bool CProgSettingsDlg::IsAccessTimeShown(int32_t accessTime) const {
    return accessTime == 0 || accessTime == 0xFFFF || (accessTime == 0xFFFE && Rules().useOe);
}

// The cast keeps the bit pattern, so an address above 0x7FFFFFFF, negative in its member, is
// stored as the same 32 bits.
void CProgSettingsDlg::SaveSettings(int slot) const {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    for (const Setting& s : kSettings)
        if (Holds(s))
            key.SetDword(s.name, static_cast<uint32_t>(this->*s.member));
}

// The lines are gathered first and written as one block. Each row's format must take exactly one
// 32-bit value, since the member is its only argument.
void CProgSettingsDlg::LogSettings() const {
    std::string text = "Programmer Settings:\r\n";
    for (const Setting& s : kSettings)
        if (Holds(s))
            text += Format(s.logFormat, this->*s.member);
    EventLog().Write(text, LOG_BLOCK);
}

// Null is a normal answer, both before a controller is set and from a controller without a
// protocol, so callers have to test it.
CHostProt* CProgSettingsDlg::Protocol() const {
    return m_controller ? m_controller->Protocol() : nullptr;
}

// Settings 2 and 3 give 2, 4 to 6 give 4 and 7 to 9 give 8; setting 5, for example, gives 4.
// Settings 0 and 1, and those out of range, give 1.
int CProgSettingsDlg::GetSplitFactor() const {
    switch (m_masterSplit) {
    case 2:
    case 3: return 2;
    case 4:
    case 5:
    case 6: return 4;
    case 7:
    case 8:
    case 9: return 8;
    default: return 1;
    }
}

// Only two models can keep a split setting; the others are set to 1. MODEL_HALCYON20 may keep 0,
// whereas 0 on MODEL_HALCYON40 misses the branch and becomes 1. Within the branch, a programmer
// that reports no buffer forces 0; otherwise 0 to 9 stay and a value such as 12 becomes 1.
void CProgSettingsDlg::ApplyMasterSplitRule() {
    const bool keeps = m_masterSplit >= 0 && m_masterSplit < 10;
    if (m_model == MODEL_HALCYON20 || (m_model == MODEL_HALCYON40 && m_masterSplit != 0)) {
        // Off line there is no programmer to ask; the setting waits for the next connection.
        const int mode = GetConnectionMode();
        CHostProt* protocol =
            mode == CONNECTION_ONLINE || mode == CONNECTION_DEMO ? Protocol() : nullptr;
        if (protocol && protocol->GetBufferSize() == 0)
            m_masterSplit = 0;
        else if (!keeps)
            m_masterSplit = 1;
        return;
    }
    m_masterSplit = 1;
}

namespace {
// Keeps the reply's bit pattern; settings that are really unsigned are cast back before they are
// sent.
void Store(int32_t& setting, uint32_t reply) { setting = static_cast<int32_t>(reply); }
} // namespace

// The result is 1 even when there is nobody to talk to or a command is refused, so it does not
// tell whether the programmer took the settings.
int CProgSettingsDlg::ApplyAll() {
    CHostProt* protocol = Talking();
    if (!protocol)
        return 1;
    // The checks and access time first, then what the family keeps of its own, the verify
    // voltages, and the blank value and checksum width last.
    SendChecks(*protocol);
    if (Rules().powerAndAddress)
        SendPowerAndAddress(*protocol);
    if (HasRamBuffer())
        SendRamBuffer(*protocol);
    if (Rules().rangeInProgrammer)
        SendRange(*protocol);
    SendVerifyVolts(*protocol);
    if (Rules().jtagSocket)
        SendJtagVcc(*protocol);
    SendBlankValueAndWidth(*protocol);
    return 1;
}

// The ID and reverse checks carry the programmer's offer in bit 1, which is not part of the
// request. A setting of 3 is sent as 1, and the reply then replaces the whole member, offer bit
// included.
void CProgSettingsDlg::SendChecks(CHostProt& protocol) {
    uint32_t value = 0;
    if (protocol.SetBlankCheck(m_blankCheck, value))
        Store(m_blankCheck, value);
    if (protocol.SetIdCheck(m_idCheck & 1, value))
        Store(m_idCheck, value);
    if (protocol.SetMountCheck(m_mountCheck, value))
        Store(m_mountCheck, value);
    if (protocol.SetReverseCheck(m_reverseCheck & 1, value))
        Store(m_reverseCheck, value);
    uint16_t word = 0;
    if (protocol.SetAccessTime(static_cast<uint16_t>(m_accessTime), word))
        m_accessTime = word;
}

// Voltages are in hundredths of a volt, so 500 is 5.00 V. Both limits travel in one command and
// are replaced together or not at all; the nominal voltage it also returns is not used here.
void CProgSettingsDlg::SendVerifyVolts(CHostProt& protocol) {
    uint32_t low = 0, high = 0, nominal = 0;
    if (protocol.SetVerifyVoltages(static_cast<uint16_t>(m_verifyLow),
                                   static_cast<uint16_t>(m_verifyHigh), low, high, nominal)) {
        Store(m_verifyLow, low);
        Store(m_verifyHigh, high);
    }
}

void CProgSettingsDlg::SendBlankValueAndWidth(CHostProt& protocol) {
    // The setting is an index that becomes a switch and a value: 0 sends (0, 0), 1 sends (1,
    // 0xFFFFFFFF) and 2 sends (1, 0).
    protocol.SetBlankValue(m_blankValue != 0 ? 1 : 0, m_blankValue == 1 ? 0xFFFFFFFF : 0);
    uint32_t mode = 0, width = 0;
    if (protocol.SetChecksumWidth(m_checksumWidthMode, m_checksumWidth, mode, width)) {
        Store(m_checksumWidthMode, mode);
        Store(m_checksumWidth, width);
    }
}

void CProgSettingsDlg::SendPowerAndAddress(CHostProt& protocol) {
    uint16_t word = 0;
    if (protocol.SetPowerUpDelay(static_cast<uint16_t>(m_powerDelay), word))
        m_powerDelay = word;
    // The programmer's answer to the hardware address is not kept.
    uint32_t value = 0;
    protocol.SetHardwareAddress(static_cast<uint32_t>(m_hwAddr), value);
}

void CProgSettingsDlg::SendRamBuffer(CHostProt& protocol) {
    protocol.SetMasterSplit(m_masterSplit & 0xFFFF);
    uint32_t monitor = 0;
    uint32_t checksum = static_cast<uint32_t>(m_masterChecksum);
    // The checksum is passed by reference and may come back changed, hence the local copy, which
    // reaches the member only when the command succeeds.
    if (protocol.SetMasterChecksum(m_checksumMon == 1 ? 3 : 0, monitor, checksum)) {
        // The programmer answers the mode it watches with; the setting only says on or off,
        // so that the next start asks for the same again.
        m_checksumMon = monitor != 0 ? 1 : 0;
        Store(m_masterChecksum, checksum);
    }
    // An index again, with the values the other way round in the test: 1 sends (1, 0xFFFFFFFF), 2
    // sends (1, 0), and 0 sends a switch of 0.
    protocol.SetBufferClearValue(m_bufferClear != 0 ? 1 : 0, m_bufferClear == 2 ? 0 : 0xFFFFFFFF);
}

// The command takes both ends by reference and may alter them, so it works on copies; a refusal
// leaves the stored range untouched.
void CProgSettingsDlg::SendRange(CHostProt& protocol) {
    uint32_t from = static_cast<uint32_t>(m_addrFrom), to = static_cast<uint32_t>(m_addrTo);
    if (protocol.SetAddressRange(from, to)) {
        Store(m_addrFrom, from);
        Store(m_addrTo, to);
    }
}

void CProgSettingsDlg::SendJtagVcc(CHostProt& protocol) {
    uint32_t value = 0;
    if (protocol.SetJtagVoltage(static_cast<uint16_t>(m_jtagVcc), value))
        Store(m_jtagVcc, value);
}

// Asks the programmer for default values and keeps its replies, so the members end up with what it
// really uses. Without a protocol or a selected device nothing changes, yet the result is still 1.
// A protocol can only come from a controller, so m_controller needs no test of its own after the
// first one.
int CProgSettingsDlg::ResetToDeviceDefaults() {
    CHostProt* protocol = Talking();
    if (!protocol || !m_controller->DeviceModel().IsTypeSet())
        return 1;
    const SettingsFamilyRules& rules = Rules();
    uint32_t value = 0, other = 0, nominal = 0;
    if (protocol->SetBlankCheck(1, value))
        Store(m_blankCheck, value);
    if (rules.verifyInPc)
        m_verify = 1;
    else if (protocol->SetVerifyCheck(1, value))
        Store(m_verify, value);
    if (protocol->SetIdCheck(1, value))
        Store(m_idCheck, value);
    if (protocol->SetMountCheck(1, value))
        Store(m_mountCheck, value);
    if (protocol->SetReverseCheck(1, value))
        Store(m_reverseCheck, value);
    uint16_t word = 0;
    // Cleared before the command, so that a refusal also leaves the default and not the earlier
    // time.
    m_accessTime = 0;
    if (protocol->SetAccessTime(0, word))
        m_accessTime = word;
    if (rules.powerAndAddress) {
        if (protocol->SetPowerUpDelay(0, word))
            m_powerDelay = word;
        if (protocol->SetHardwareAddress(0, value))
            Store(m_hwAddr, value);
    }
    m_blankValue = 0;
    protocol->SetBlankValue(0, 0);
    if (HasRamBuffer()) {
        m_bufferClear = 0;
        protocol->SetBufferClearValue(0, 0);
    }
    // The device's nominal voltage becomes the JTAG socket voltage.
    if (protocol->QueryVerifyVoltages(value, other, nominal)) {
        Store(m_verifyLow, value);
        Store(m_verifyHigh, other);
        Store(m_jtagVcc, nominal);
    }
    if (rules.rangeInProgrammer) {
        // These families hold the range and checksum width in the programmer, so both are read
        // back rather than worked out from the device.
        if (protocol->QueryAddressRange(value, other)) {
            Store(m_addrFrom, value);
            Store(m_addrTo, other);
        }
        if (protocol->QueryChecksumWidth(value, other)) {
            Store(m_checksumWidthMode, value);
            Store(m_checksumWidth, other);
        }
    } else {
        // The programmer takes the device's range as it stands and is not told it.
        const DeviceInfo& device = m_controller->DeviceModel().GetDeviceInfo();
        m_addrFrom = static_cast<int32_t>(device.BottomAddress);
        // The end is inclusive: a bottom address of 0 and a size of 0x800 give 0x7FF.
        m_addrTo = static_cast<int32_t>(device.BottomAddress + device.Size - 1);
        if (protocol->SetChecksumWidth(0, 8, value, other)) {
            Store(m_checksumWidthMode, value);
            Store(m_checksumWidth, other);
        }
    }
    return 1;
}

// ---- Setters -------------------------------------------------------------------------------

CHostProt* CProgSettingsDlg::Talking() const { return Rules().sent ? Protocol() : nullptr; }

// For settings that only some families keep: the caller passes the family's rule, and a false one
// looks the same as having no programmer.
CHostProt* CProgSettingsDlg::TalkingAbout(bool kept) const { return kept ? Talking() : nullptr; }

// The parameter on is both request and answer. It leaves with the stored setting, so after a
// refusal or without a programmer the caller gets the earlier value back and can show it.
int CProgSettingsDlg::SetCheck(int (CHostProt::*command)(int, uint32_t&), int32_t& setting,
                               int& on) {
    CHostProt* protocol = Talking();
    uint32_t reply = 0;
    const int result = protocol && (protocol->*command)(on ? 1 : 0, reply) ? 1 : 0;
    if (result)
        Store(setting, reply);
    on = setting;
    return result;
}

int CProgSettingsDlg::SetBlankCheck(int& on) {
    return SetCheck(&CHostProt::SetBlankCheck, m_blankCheck, on);
}

int CProgSettingsDlg::SetMountCheck(int& on) {
    return SetCheck(&CHostProt::SetMountCheck, m_mountCheck, on);
}

// SetCheck hands back the whole setting, offer bit included. A reply of 3 is stored as 3, but the
// caller has to see 1.
int CProgSettingsDlg::SetIdCheck(int& on) {
    const int result = SetCheck(&CHostProt::SetIdCheck, m_idCheck, on);
    on = m_idCheck & 1;
    return result;
}

int CProgSettingsDlg::SetReverseCheck(int& on) {
    const int result = SetCheck(&CHostProt::SetReverseCheck, m_reverseCheck, on);
    on = m_reverseCheck & 1;
    return result;
}

// Where the PC does the verifying, the setting is kept here and no command is sent. The result is
// then 0 although the change was made, so 0 alone does not mean refused.
int CProgSettingsDlg::SetVerify(int& on) {
    if (!Rules().verifyInPc)
        return SetCheck(&CHostProt::SetVerifyCheck, m_verify, on);
    m_verify = on ? 1 : 0;
    on = m_verify;
    return 0;
}

// The caller's value is overwritten twice: an unknown time becomes 0 before it is sent, and the
// stored time is handed back at the end, whatever the outcome.
int CProgSettingsDlg::SetAccessTime(int& value) {
    if (value != 0 && value != 0xFFFF && value != 0xFFFE)
        value = 0;
    CHostProt* protocol = Talking();
    uint16_t reply = 0;
    const int result =
        protocol && protocol->SetAccessTime(static_cast<uint16_t>(value), reply) ? 1 : 0;
    // A time the programmer refused is not kept, saved or sent again at the next start.
    if (result)
        m_accessTime = reply;
    value = m_accessTime;
    return result;
}

// The limits match the table's, so a saved delay passes the range test when loaded; 7000 becomes
// 5000. Without a programmer the clamped delay is kept with result 0, whereas a refusal restores
// the earlier one.
int CProgSettingsDlg::SetPowerDelay(int& ms) {
    ms = std::clamp(ms, 0, 5000);
    CHostProt* protocol = TalkingAbout(Rules().powerAndAddress);
    if (!protocol) {
        m_powerDelay = ms;
        return 0;
    }
    uint16_t reply = 0;
    const int result = protocol->SetPowerUpDelay(static_cast<uint16_t>(ms), reply) ? 1 : 0;
    if (result)
        m_powerDelay = reply;
    ms = m_powerDelay;
    return result;
}

// Both limits are checked before they are narrowed to 16 bits, and one bad limit stops the pair,
// so the programmer is never sent half a change.
int CProgSettingsDlg::SetVerifyVolts(int low, int high) {
    CHostProt* protocol = Talking();
    if (!protocol || !IsVoltage(low) || !IsVoltage(high))
        return 0;
    uint32_t outLow = 0, outHigh = 0, nominal = 0;
    if (!protocol->SetVerifyVoltages(static_cast<uint16_t>(low), static_cast<uint16_t>(high),
                                     outLow, outHigh, nominal))
        return 0;
    Store(m_verifyLow, outLow);
    Store(m_verifyHigh, outHigh);
    return 1;
}

// Unlike the power delay, a voltage that cannot be sent is dropped, not kept for later.
int CProgSettingsDlg::SetJtagVcc(int value) {
    CHostProt* protocol = TalkingAbout(Rules().jtagSocket);
    uint32_t reply = 0;
    if (!protocol || !IsVoltage(value) ||
        !protocol->SetJtagVoltage(static_cast<uint16_t>(value), reply))
        return 0;
    Store(m_jtagVcc, reply);
    return 1;
}

// The factor is multiply / divide, and divide must not be 0. With a nominal 500 and 105 / 100, low
// is 500 * 95 / 100 = 475 and high is 525. Integer division drops the rest: a nominal 330 gives
// 313 and 346.
int CProgSettingsDlg::SetVerifyPreset(int multiply, int divide) {
    CHostProt* protocol = Talking();
    uint32_t low = 0, high = 0, nominal = 0;
    if (!protocol || !protocol->QueryVerifyVoltages(low, high, nominal))
        return 0;
    const int32_t n = static_cast<int32_t>(nominal);
    // Below nominal by as much as above it.
    return SetVerifyVolts(n * (2 * divide - multiply) / divide, n * multiply / divide);
}

// Sends mode 1 with the chosen width, while ResetChecksumWidth sends mode 0. Both members take the
// reply, since the programmer may settle on another width.
int CProgSettingsDlg::SetChecksumWidth(int width) {
    if (width != 8 && width != 16 && width != 32)
        return 0;
    CHostProt* protocol = Talking();
    uint32_t mode = 0, reply = 0;
    if (!protocol || !protocol->SetChecksumWidth(1, width, mode, reply))
        return 0;
    Store(m_checksumWidthMode, mode);
    Store(m_checksumWidth, reply);
    return 1;
}

// The current width goes along only because the command needs one; the width in the reply is what
// counts afterwards.
int CProgSettingsDlg::ResetChecksumWidth() {
    CHostProt* protocol = Talking();
    uint32_t mode = 0, reply = 0;
    if (!protocol || !protocol->SetChecksumWidth(0, m_checksumWidth, mode, reply))
        return 0;
    Store(m_checksumWidthMode, mode);
    Store(m_checksumWidth, reply);
    return 1;
}
