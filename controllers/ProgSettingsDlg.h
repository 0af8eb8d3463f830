#pragma once
// The programmer-settings model every controller embeds: which checks the programmer makes,
// the blank value, access time, verify supply voltages, checksum width, operation range,
// power-up delay, JTAG voltage and hardware address, and the Halcyon's master/split layout,
// master checksum and buffer-clear value, kept under "Programmer Settings" of the model or of
// a favourite and sent to the programmer. The Vireo (family 1) and the Halcyon (family 2) talk
// to the programmer here; the dialog's setters come with the dialog.

#include <cstdint>

class CHostProt;
class IFrameController;

class CProgSettingsDlg {
public:
    CProgSettingsDlg();

    void SetController(IFrameController* controller) { m_controller = controller; }
    void SetModel(int model) { m_model = model; }
    void SetFamily(int family) { m_family = family; }
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }

    // Reads the settings of the model (slot -1) or of a favourite (0 to 9), each with its
    // default; a key that cannot be opened leaves every setting as it was.
    void LoadSettings(int slot);
    void SaveSettings(int slot) const;
    // "Programmer Settings:" and one line per setting, to the event log.
    void LogSettings() const;
    // Sends every setting in its fixed order, storing what the programmer answers; a failed
    // command does not stop the others. 1 in every case.
    int ApplyAll();
    // After a new device type: the device-dependent settings back to their defaults (checks
    // on, times and addresses 0, blank value as the device) in the programmer, the voltages,
    // range and checksum width as the device has them. Vireo and Halcyon; nothing without a
    // device type. 1.
    int ResetToDeviceDefaults();

    bool IsBlankCheckEnabled() const { return m_blankCheck != 0; }
    bool IsVerifyEnabled() const { return m_verify != 0; }
    // Verify runs at Vcc high and Vcc low.
    bool HasTwoVerifyVoltages() const { return m_verifyHigh != m_verifyLow; }
    void GetVerifyVolts(int32_t& low, int32_t& high) const {
        low = m_verifyLow;
        high = m_verifyHigh;
    }
    // 8, 16 or 32 bits.
    int GetChecksumWidth() const { return m_checksumWidth; }
    // The Halcyon's master/split setting 0 to 9: masters in the RAM and how they are split.
    int GetMasterSplit() const { return m_masterSplit; }
    // Masters of the master/split setting: 1, 2, 4 or 8.
    int GetSplitFactor() const;
    // What the Halcyon's RAM is cleared to: 0 as device, 1 FFh, 2 00h.
    int GetBufferClearSetting() const { return m_bufferClear; }

    // ---- One setting at a time, sent at once (ProgSettingsSetters.cpp) ----------------------
    // Each sends its command and keeps what the programmer answers; a command that fails or is
    // refused leaves the setting as it was. The value given is set to what is kept. 1 when
    // the programmer took the command.
    int SetBlankCheck(int& on);
    int SetMountCheck(int& on);
    int SetIdCheck(int& on);
    int SetReverseCheck(int& on);
    // The Vireo keeps its verify switch in the PC; the Halcyon's is the programmer's.
    int SetVerify(int& on);
    // 0, 0xFFFF (slow) or 0xFFFE (use OE).
    int SetAccessTime(int& value);
    // Milliseconds, at most 5000.
    int SetPowerDelay(int& ms);
    // Hundredths of a volt.
    int SetVerifyVolts(int low, int high);
    int SetJtagVcc(int value);
    // The verify voltages around the device's nominal voltage: 0, 4, 10 and 20 per cent.
    int SetVerifyVoltsNominal() { return SetVerifyPreset(1, 1); }
    int SetVerifyVolts5() { return SetVerifyPreset(26, 25); }
    int SetVerifyVolts10() { return SetVerifyPreset(11, 10); }
    int SetVerifyVolts20() { return SetVerifyPreset(6, 5); }
    int SetChecksumWidth(int width);
    int ResetChecksumWidth();
    int32_t GetJtagVcc() const { return m_jtagVcc; }
    int SetHardwareAddress(uint32_t address);
    // The Halcyon's master/split setting, held to what the model allows; the value in force
    // goes back into setting.
    int SetMasterSplit(int& setting);
    // Device addresses; the programmer's range kept.
    int SetAddressRange(uint32_t from, uint32_t to);
    // Monitoring on (against the master checksum in force) or off.
    int SetChecksumMonitor(bool on);
    // The master checksum taken from the device (automatic) or the value given; value then
    // holds the checksum in force.
    int SetMasterChecksum(bool automatic, uint32_t& value);

    // One setting: its registry value, its line in the event log, its default, and the
    // families that keep it (0 for every family).
    struct Setting {
        const char* name;
        const char* logFormat;
        int32_t CProgSettingsDlg::*member;
        int32_t byDefault;
        int family;
    };

private:
    static const Setting kSettings[];
    bool Holds(const Setting& setting) const;
    CHostProt* Protocol() const;
    // The Halcyon20 and a Halcyon40 set to a RAM master keep a setting 0 to 9 (0 when the
    // programmer has no RAM); every other model works with one master from the RAM.
    void ApplyMasterSplitRule();
    void ApplyAllHalcyon(CHostProt& protocol);
    void ApplyAllVireo(CHostProt& protocol);
    // What both families send alike: the checks and access time first, the verify voltages,
    // and the blank value and checksum width last; each reply kept.
    void SendChecks(CHostProt& protocol);
    void SendVerifyVolts(CHostProt& protocol);
    void SendBlankValueAndWidth(CHostProt& protocol);
    // The high voltage nominal x multiply / divide, the low one as far below the nominal.
    int SetVerifyPreset(int multiply, int divide);

    IFrameController* m_controller = nullptr;
    int m_model = 0;
    int m_family = 0;

    int32_t m_verifyHigh = 0;        // "VfyHigh", hundredths of a volt
    int32_t m_verifyLow = 0;         // "VfyLow"
    int32_t m_jtagVcc = 0;           // "JtagVcc"
    int32_t m_idCheck = 3;           // "IdCkEn": bit 0 on, bit 1 offered
    int32_t m_reverseCheck = 1;      // "RevCkEn"
    int32_t m_blankCheck = 1;        // "BlankCkEn"
    int32_t m_verify = 1;            // "Verify"
    int32_t m_mountCheck = 1;        // "MountCkEn"
    int32_t m_blankValue = 0;        // "BlnkValSet": 0 as device, 1 FFh, 2 00h
    int32_t m_bufferClear = 0;       // "BufClrSet"
    int32_t m_accessTime = 0;        // "AccessTime"
    int32_t m_powerDelay = 0;        // "PowerDelay", ms
    int32_t m_masterSplit = 1;       // "MasterSplit"
    int32_t m_checksumMon = 0;       // "CksumMonEn"
    int32_t m_masterChecksum = 0;    // "MasterCksum"
    int32_t m_addrFrom = 0;          // "AddrFrom"
    int32_t m_addrTo = 0;            // "AddrTo"
    int32_t m_hwAddr = 0;            // "HwAddr"
    int32_t m_checksumWidthMode = 0; // "CksumWidthMode"
    int32_t m_checksumWidth = 8;     // "CksumWidth"
};
