// The programmer settings one at a time, as the scripts change them: each setter sends its
// command at once and keeps what the programmer answers, so that the value in force is what
// the caller sees afterwards.

#include "controllers/ProgSettingsDlg.h"

#include "controllers/OperationFrame.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "platform/ShellState.h"

namespace {

// A check switch: sent, and the state in force (bit 0 of the answer) kept and written back.
int SendCheck(CHostProt* protocol, int (CHostProt::*send)(int, uint32_t&), int32_t& setting,
              int& on) {
    // A return of 0, for want of a programmer or for a refused command, comes before either
    // reference is written, so the kept setting and the caller's switch stay as they were.
    if (!protocol)
        return 0;
    uint32_t value = 0;
    if (!(protocol->*send)(on ? 1 : 0, value))
        return 0;
    // The field keeps the whole answer while the caller gets bit 0 alone: an answer of 3 is kept
    // as 3 and gives on = 1, an answer of 2 is kept as 2 and gives on = 0.
    setting = static_cast<int32_t>(value);
    on = (value & 1) != 0 ? 1 : 0;
    return 1;
}

} // namespace

// The member pointer picks the command and the reference picks the field; the three setters below
// differ from this one in nothing else.
int CProgSettingsDlg::SetBlankCheck(int& on) {
    return SendCheck(Protocol(), &CHostProt::SetBlankCheck, m_blankCheck, on);
}

int CProgSettingsDlg::SetIdCheck(int& on) {
    return SendCheck(Protocol(), &CHostProt::SetIdCheck, m_idCheck, on);
}

int CProgSettingsDlg::SetMountCheck(int& on) {
    return SendCheck(Protocol(), &CHostProt::SetMountCheck, m_mountCheck, on);
}

int CProgSettingsDlg::SetReverseCheck(int& on) {
    return SendCheck(Protocol(), &CHostProt::SetReverseCheck, m_reverseCheck, on);
}

int CProgSettingsDlg::SetVerify(int& on) {
    // Outside the Halcyon family the switch is settled here without any command, so it succeeds
    // even with no programmer. The chained assignment brings field and caller's value to 0 or 1
    // alike: on = 5 leaves 1 in both.
    if (m_family != FAMILY_HALCYON) {
        m_verify = on = on ? 1 : 0;
        return 1;
    }
    return SendCheck(Protocol(), &CHostProt::SetVerifyCheck, m_verify, on);
}

int CProgSettingsDlg::SetVerifyVolts(int low, int high) {
    CHostProt* protocol = Protocol();
    if (!protocol)
        return 0;
    uint32_t outLow = 0, outHigh = 0, nominal = 0;
    if (!protocol->SetVerifyVoltages(static_cast<uint16_t>(low), static_cast<uint16_t>(high),
                                     outLow, outHigh, nominal))
        return 0;
    // The answered limits are kept, not the requested ones. Both arguments come by value, so a
    // caller has to read the fields to see what was granted; the nominal voltage is not used here.
    m_verifyLow = static_cast<int32_t>(outLow);
    m_verifyHigh = static_cast<int32_t>(outHigh);
    return 1;
}

int CProgSettingsDlg::SetVerifyPreset(int multiply, int divide) {
    CHostProt* protocol = Protocol();
    uint32_t low = 0, high = 0, nominal = 0;
    if (!protocol || !protocol->QueryVerifyVoltages(low, high, nominal))
        return 0;
    // The limits lie evenly around the nominal voltage, at multiply/divide above and the same
    // distance below. With nominal 5000, multiply 21 and divide 20, low is 5000 * 19 / 20 = 4750
    // and high 5000 * 21 / 20 = 5250. Multiplying first keeps the fraction that integer division
    // would drop; divide must not be 0.
    const auto n = static_cast<int>(nominal);
    return SetVerifyVolts(n * (2 * divide - multiply) / divide, n * multiply / divide);
}

int CProgSettingsDlg::SetJtagVcc(int value) {
    CHostProt* protocol = Protocol();
    uint32_t inForce = 0;
    // The family is tested first, so a programmer other than a Vireo is never sent this command.
    if (m_family != FAMILY_VIREO || !protocol ||
        !protocol->SetJtagVoltage(static_cast<uint16_t>(value), inForce))
        return 0;
    m_jtagVcc = static_cast<int32_t>(inForce);
    return 1;
}

int CProgSettingsDlg::SetAccessTime(int& value) {
    CHostProt* protocol = Protocol();
    uint16_t word = 0;
    // Only the low 16 bits travel: 70000 would go out as 4464. Field and caller then both take the
    // word the programmer answered, which shows such a change.
    if (!protocol || !protocol->SetAccessTime(static_cast<uint16_t>(value), word))
        return 0;
    m_accessTime = value = word;
    return 1;
}

int CProgSettingsDlg::SetPowerDelay(int& ms) {
    CHostProt* protocol = Protocol();
    uint16_t word = 0;
    // Works as SetAccessTime does: cut to 16 bits on the way out, and the answered word replaces
    // the caller's ms.
    if (!protocol || !protocol->SetPowerUpDelay(static_cast<uint16_t>(ms), word))
        return 0;
    m_powerDelay = ms = word;
    return 1;
}

int CProgSettingsDlg::SetChecksumWidth(int width) {
    CHostProt* protocol = Protocol();
    uint32_t mode = 0, value = 0;
    if (!protocol || !protocol->SetChecksumWidth(1, width, mode, value))
        return 0;
    // Mode and width are kept as a pair from one answer, so they cannot come from different
    // commands.
    m_checksumWidthMode = static_cast<int32_t>(mode);
    m_checksumWidth = static_cast<int32_t>(value);
    return 1;
}

int CProgSettingsDlg::ResetChecksumWidth() {
    CHostProt* protocol = Protocol();
    uint32_t mode = 0, value = 0;
    // Differs from SetChecksumWidth in sending mode 0 with a width of 8; the fields still take
    // what is answered, not these two numbers.
    if (!protocol || !protocol->SetChecksumWidth(0, 8, mode, value))
        return 0;
    m_checksumWidthMode = static_cast<int32_t>(mode);
    m_checksumWidth = static_cast<int32_t>(value);
    return 1;
}

int CProgSettingsDlg::SetHardwareAddress(uint32_t address) {
    CHostProt* protocol = Protocol();
    uint32_t value = 0;
    if (!protocol || !protocol->SetHardwareAddress(address, value))
        return 0;
    m_hwAddr = static_cast<int32_t>(address);
    return 1;
}

int CProgSettingsDlg::SetMasterSplit(int& setting) {
    // ApplyMasterSplitRule works on the field, so the request is stored before it and read back
    // after it, which gives the caller the value the rule left. This happens ahead of the send: a
    // return of 0 does not put the earlier value back.
    m_masterSplit = setting;
    ApplyMasterSplitRule();
    setting = m_masterSplit;
    CHostProt* protocol = Protocol();
    return protocol && protocol->SetMasterSplit(m_masterSplit & 0xFFFF) ? 1 : 0;
}

int CProgSettingsDlg::SetAddressRange(uint32_t from, uint32_t to) {
    CHostProt* protocol = Protocol();
    if (!protocol)
        return 0;
    // The programmer counts bytes; a 16-bit device is addressed in words.
    const int shift = m_controller && m_controller->DeviceModel().GetWidthCode() == 1 ? 1 : 0;
    // For a 16-bit device the end must take in the high byte of its last word, hence the | 1:
    // words 0x100 to 0x1FF become bytes 0x200 to 0x3FF. The fields below hold these byte
    // addresses, not the caller's words.
    uint32_t byteFrom = from << shift;
    uint32_t byteTo = shift ? (to << shift) | 1 : to;
    if (!protocol->SetAddressRange(byteFrom, byteTo))
        return 0;
    m_addrFrom = static_cast<int32_t>(byteFrom);
    m_addrTo = static_cast<int32_t>(byteTo);
    return 1;
}

int CProgSettingsDlg::SetChecksumMonitor(bool on) {
    CHostProt* protocol = Protocol();
    if (!protocol)
        return 0;
    uint32_t mode = 0;
    // The value goes in and comes back through the same reference, so it starts from the kept
    // master checksum rather than from 0. The answered mode, not the request, then decides whether
    // the monitor counts as on.
    auto value = static_cast<uint32_t>(m_masterChecksum);
    if (!protocol->SetMasterChecksum(on ? 3 : 0, mode, value))
        return 0;
    m_checksumMon = mode != 0 ? 1 : 0;
    m_masterChecksum = static_cast<int32_t>(value);
    return 1;
}

int CProgSettingsDlg::SetMasterChecksum(bool automatic, uint32_t& value) {
    CHostProt* protocol = Protocol();
    if (!protocol)
        return 0;
    uint32_t mode = 0;
    if (!protocol->SetMasterChecksum(automatic ? 2 : 3, mode, value))
        return 0;
    m_checksumMon = 1;
    m_masterChecksum = static_cast<int32_t>(value);
    return 1;
}
