#include "controllers/ProgSettingsDlg.h"

#include "controllers/ModelSettingsKey.h"
#include "controllers/OperationFrame.h"
#include "devices/DeviceTypeDlg.h"
#include "link/HostProt.h"
#include "platform/Log.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"

namespace {
constexpr const char* kSection = "Programmer Settings";
} // namespace

// In the order the settings are read, written and logged.
const CProgSettingsDlg::Setting CProgSettingsDlg::kSettings[] = {
    {"BlankCkEn", "blankCkEn = %d\r\n", &CProgSettingsDlg::m_blankCheck, 1, 0},
    {"MountCkEn", "mountCkEn = %d\r\n", &CProgSettingsDlg::m_mountCheck, 1, 0},
    {"Verify", "verifyCkEn = %d\r\n", &CProgSettingsDlg::m_verify, 1, 0},
    {"IdCkEn", "idCkEn = %d\r\n", &CProgSettingsDlg::m_idCheck, 3, 0},
    {"RevCkEn", "revCkEn = %d\r\n", &CProgSettingsDlg::m_reverseCheck, 1, 0},
    {"BlnkValSet", "blankValSetting = %d\r\n", &CProgSettingsDlg::m_blankValue, 0, 0},
    {"AccessTime", "accessTime = %d\r\n", &CProgSettingsDlg::m_accessTime, 0, 0},
    {"VfyHigh", "verHigh = %d\r\n", &CProgSettingsDlg::m_verifyHigh, 500, 0},
    {"VfyLow", "verLow = %d\r\n", &CProgSettingsDlg::m_verifyLow, 500, 0},
    {"CksumWidth", "cksumWidth = %d\r\n", &CProgSettingsDlg::m_checksumWidth, 8, 0},
    {"CksumWidthMode", "cksumWidthMode = %d\r\n", &CProgSettingsDlg::m_checksumWidthMode, 0, 0},
    {"AddrFrom", "addrFrom = %08X\r\n", &CProgSettingsDlg::m_addrFrom, 0, 0},
    {"AddrTo", "addrTo = %08X\r\n", &CProgSettingsDlg::m_addrTo, 0, 0},
    {"PowerDelay", "powerDly = %d\r\n", &CProgSettingsDlg::m_powerDelay, 0, FAMILY_VIREO},
    {"JtagVcc", "jtagVcc = %d\r\n", &CProgSettingsDlg::m_jtagVcc, 500, FAMILY_VIREO},
    {"HwAddr", "hwAddr = %x\r\n", &CProgSettingsDlg::m_hwAddr, 0, FAMILY_VIREO},
    {"MasterSplit", "masterSplitSetting = %d\r\n", &CProgSettingsDlg::m_masterSplit, 1,
     FAMILY_HALCYON},
    {"CksumMonEn", "cksumMonEn = %d\r\n", &CProgSettingsDlg::m_checksumMon, 0, FAMILY_HALCYON},
    {"MasterCksum", "masterCksum = %08X\r\n", &CProgSettingsDlg::m_masterChecksum, 0,
     FAMILY_HALCYON},
    {"BufClrSet", "bufClrSet = %d\r\n", &CProgSettingsDlg::m_bufferClear, 0, FAMILY_HALCYON},
};

CProgSettingsDlg::CProgSettingsDlg() = default;

bool CProgSettingsDlg::Holds(const Setting& setting) const {
    return setting.family == 0 || setting.family == m_family;
}

void CProgSettingsDlg::LoadSettings(int slot) {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    for (const Setting& s : kSettings)
        if (Holds(s))
            key.GetDwordDefault(s.name, this->*s.member, s.byDefault);
    if (m_checksumWidthMode != 0 && m_checksumWidthMode != 1)
        m_checksumWidthMode = 0;
    if (m_checksumWidth != 8 && m_checksumWidth != 16 && m_checksumWidth != 32)
        m_checksumWidth = 8;
}

void CProgSettingsDlg::SaveSettings(int slot) const {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    for (const Setting& s : kSettings)
        if (Holds(s))
            key.SetDword(s.name, static_cast<uint32_t>(this->*s.member));
}

void CProgSettingsDlg::LogSettings() const {
    std::string text = "Programmer Settings:\r\n";
    for (const Setting& s : kSettings)
        if (Holds(s))
            text += Format(s.logFormat, this->*s.member);
    EventLog().Write(text, LOG_BLOCK);
}

int CProgSettingsDlg::ApplyAll() {
    CHostProt* protocol = m_controller ? m_controller->Protocol() : nullptr;
    if (!protocol || m_family != FAMILY_VIREO)
        return 1;
    uint32_t value = 0, other = 0, nominal = 0;
    auto store = [](int32_t& setting, uint32_t reply) { setting = static_cast<int32_t>(reply); };
    if (protocol->SetBlankCheck(m_blankCheck, value))
        store(m_blankCheck, value);
    if (protocol->SetIdCheck(m_idCheck & 1, value))
        store(m_idCheck, value);
    if (protocol->SetMountCheck(m_mountCheck, value))
        store(m_mountCheck, value);
    if (protocol->SetReverseCheck(m_reverseCheck & 1, value))
        store(m_reverseCheck, value);
    uint16_t word = 0;
    if (protocol->SetAccessTime(static_cast<uint16_t>(m_accessTime), word))
        m_accessTime = word;
    if (protocol->SetPowerUpDelay(static_cast<uint16_t>(m_powerDelay), word))
        m_powerDelay = word;
    // The programmer's answer to the hardware address is not kept.
    protocol->SetHardwareAddress(static_cast<uint32_t>(m_hwAddr), value);
    if (protocol->SetVerifyVoltages(static_cast<uint16_t>(m_verifyLow),
                                    static_cast<uint16_t>(m_verifyHigh), value, other, nominal)) {
        store(m_verifyLow, value);
        store(m_verifyHigh, other);
    }
    if (protocol->SetJtagVoltage(static_cast<uint16_t>(m_jtagVcc), value))
        store(m_jtagVcc, value);
    protocol->SetBlankValue(m_blankValue != 0 ? 1 : 0, m_blankValue == 1 ? 0xFFFFFFFF : 0);
    if (protocol->SetChecksumWidth(m_checksumWidthMode, m_checksumWidth, value, other)) {
        store(m_checksumWidthMode, value);
        store(m_checksumWidth, other);
    }
    return 1;
}

int CProgSettingsDlg::ResetToDeviceDefaults() {
    CHostProt* protocol = m_controller ? m_controller->Protocol() : nullptr;
    if (!protocol || m_family != FAMILY_VIREO || !m_controller->DeviceModel().IsTypeSet())
        return 1;
    uint32_t value = 0, other = 0, nominal = 0;
    auto store = [](int32_t& setting, uint32_t reply) { setting = static_cast<int32_t>(reply); };
    if (protocol->SetBlankCheck(1, value))
        store(m_blankCheck, value);
    m_verify = 1;
    if (protocol->SetIdCheck(1, value))
        store(m_idCheck, value);
    if (protocol->SetMountCheck(1, value))
        store(m_mountCheck, value);
    if (protocol->SetReverseCheck(1, value))
        store(m_reverseCheck, value);
    uint16_t word = 0;
    if (protocol->SetAccessTime(0, word))
        m_accessTime = word;
    if (protocol->SetPowerUpDelay(0, word))
        m_powerDelay = word;
    if (protocol->SetHardwareAddress(0, value))
        store(m_hwAddr, value);
    protocol->SetBlankValue(0, 0);
    m_blankValue = 0;
    // The device's nominal voltage becomes the JTAG socket voltage.
    if (protocol->QueryVerifyVoltages(value, other, nominal)) {
        store(m_verifyLow, value);
        store(m_verifyHigh, other);
        store(m_jtagVcc, nominal);
    }
    const DeviceInfo& device = m_controller->DeviceModel().GetDeviceInfo();
    m_addrFrom = static_cast<int32_t>(device.BottomAddress);
    m_addrTo = static_cast<int32_t>(device.BottomAddress + device.Size - 1);
    if (protocol->SetChecksumWidth(0, 8, value, other)) {
        store(m_checksumWidthMode, value);
        store(m_checksumWidth, other);
    }
    return 1;
}
