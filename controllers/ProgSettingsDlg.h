#pragma once
// The programmer-settings model every controller embeds: which checks the programmer makes,
// the blank value, access time, verify supply voltages, checksum width, operation range,
// power-up delay, JTAG voltage and hardware address, and a RAM buffer's master/split layout,
// master checksum and buffer-clear value, kept under "Programmer Settings" of the model or of
// a favourite and sent to the programmer. Which of them a family keeps, and whether they reach
// its programmer, its row says (SettingsFamilyRules); the dialog's setters come with the
// dialog.

#include <cstdint>
#include <string>

class CDeviceTypeDlg;
class CHostProt;
class IFrameController;
struct SettingsFamilyRules;

class CProgSettingsDlg {
public:
    CProgSettingsDlg();

    void SetController(IFrameController* controller) { m_controller = controller; }
    void SetModel(int model) { m_model = model; }
    void SetFamily(int family) { m_family = family; }
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }
    // The settings the family keeps and how they reach its programmer; it has a RAM buffer.
    const SettingsFamilyRules& Rules() const;
    bool HasRamBuffer() const;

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
    // range and checksum width as the device has them. Only on a family that is sent its
    // settings; nothing without a device type. 1.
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
    // The widest checksum the selected device offers: 16 bits for a 16-bit device, 32 for a
    // 32-bit one, else (and without a device, and on a family of 8-bit checksums) 8.
    int WidestChecksum() const;
    // The RAM buffer's master/split setting 0 to 9: masters in the RAM and how they are split.
    int GetMasterSplit() const { return m_masterSplit; }
    // Masters of the master/split setting: 1, 2, 4 or 8.
    int GetSplitFactor() const;
    // What the RAM buffer is cleared to: 0 as device, 1 FFh, 2 00h.
    int GetBufferClearSetting() const { return m_bufferClear; }

    // ---- Setters of the window and the script statements ----------------------------------------
    // Each sends its command and keeps what the programmer answers; a command that fails or
    // is refused leaves the setting as it was. The value given is set to what is kept.
    int SetBlankCheck(int& on);
    int SetMountCheck(int& on);
    int SetIdCheck(int& on);
    int SetReverseCheck(int& on);
    // A verify switch kept in the PC changes here; the programmer's changes as it answers.
    int SetVerify(int& on);
    // 0, 0xFFFF (slow) or 0xFFFE (use OE); anything else counts as 0.
    int SetAccessTime(int& value);
    // Milliseconds, at most 5000.
    int SetPowerDelay(int& ms);
    // Hundredths of a volt, each 0 to kMaxVolts: other values are refused unsent.
    int SetVerifyVolts(int low, int high);
    int SetJtagVcc(int value);
    // The verify voltages around the device's nominal voltage: 0, 4, 10 and 20 per cent.
    int SetVerifyVoltsNominal() { return SetVerifyPreset(1, 1); }
    int SetVerifyVolts5() { return SetVerifyPreset(26, 25); }
    int SetVerifyVolts10() { return SetVerifyPreset(11, 10); }
    int SetVerifyVolts20() { return SetVerifyPreset(6, 5); }
    int SetChecksumWidth(int width);
    int ResetChecksumWidth();
    // The hardware address: the programmer's answer is given back, not kept.
    int SetHardwareAddress(int& value);
    // The master/split setting 0 to 9; the programmer's layout is given back.
    int SetMasterSplit(int& value);
    // The master checksum, watched (monitor on), or taken by the programmer itself when
    // automatic.
    int SetMasterChecksum(uint32_t& value, bool automatic);
    // The operation range in device words (inclusive), on a programmer that keeps it; sent
    // as byte addresses, the programmer's range given back in words. A range the programmer
    // refuses is not kept.
    int SetAddressRange(uint32_t& from, uint32_t& to);
    // Bytes per device word: 1, 2 or 4.
    uint32_t GetAddressUnit() const;
    uint32_t GetAddrFrom() const { return static_cast<uint32_t>(m_addrFrom); }
    uint32_t GetAddrTo() const { return static_cast<uint32_t>(m_addrTo); }
    int32_t GetJtagVcc() const { return m_jtagVcc; }
    int32_t GetAccessTime() const { return m_accessTime; }
    int32_t GetPowerDelay() const { return m_powerDelay; }
    int GetChecksumWidthMode() const { return m_checksumWidthMode; }
    // The largest voltage the programmer's fields carry, in hundredths of a volt.
    static constexpr int32_t kMaxVolts = 9999;
    static bool IsVoltage(int32_t value) { return value >= 0 && value <= kMaxVolts; }

    // ---- The "Programmer Settings" window: every change goes to the programmer at once ---------
    int GetBlankCheck() const { return m_blankCheck; }
    int GetMountCheck() const { return m_mountCheck; }
    int GetIdCheck() const { return m_idCheck; }
    int GetReverseCheck() const { return m_reverseCheck; }
    int GetVerify() const { return m_verify; }
    int GetBlankValueSetting() const { return m_blankValue; }
    int GetChecksumMonitor() const { return m_checksumMon; }
    uint32_t GetMasterChecksum() const { return static_cast<uint32_t>(m_masterChecksum); }
    // Blank check value and buffer clear value lists: 0 as device, 1 FFh, 2 00h. A value the
    // programmer refuses is not kept.
    int ChooseBlankValue(int index);
    int ChooseBufferClear(int index);
    // The access time list: 0 normal, 1 slow, 2 use OE.
    int ChooseAccessTime(int index);
    static int AccessTimeIndex(int32_t accessTime);
    // The access time list of the family holds the value.
    bool IsAccessTimeShown(int32_t accessTime) const;
    // "As Device" checked gives the device's checksum width, else the width of the list.
    int ChooseChecksumAsDevice(bool asDevice);
    // A voltage as the window shows it: "5.00".
    static std::string VoltageText(int32_t value);
    // A typed voltage in hundredths of a volt: false for a text that is no number or a
    // voltage the programmer's fields cannot carry.
    static bool ParseVoltage(const std::string& text, int32_t& value);
    // The verify voltages typed: both sent when both are valid; false (with the message)
    // when one is not.
    bool EnterVerifyVolts(const std::string& high, const std::string& low);
    bool EnterJtagVcc(const std::string& text);
    // The power-up delay typed: above 5000 gives the message and keeps the old delay.
    bool EnterPowerDelay(const std::string& text);
    // The masters, split and source lists of the master/split setting.
    static int MastersIndex(int masterSplit);
    static int SplitIndex(int masterSplit);
    int ChooseMasters(int index);
    int ChooseSplit(int index);
    int ChooseSource(int index);
    // The master-checksum monitor may run with one master only: otherwise it is switched off.
    bool IsMonitorAllowed() const { return m_masterSplit == 0 || m_masterSplit == 1; }
    int SetChecksumMonitor(bool on);
    int AutoSetMasterChecksum();
    // Up to 8 hexadecimal digits; false (nothing sent) for any other text.
    bool EnterMasterChecksum(const std::string& text);
    // OK of the window: the voltages typed are kept without being sent.
    void KeepVerifyVolts(int32_t low, int32_t high) {
        m_verifyLow = low;
        m_verifyHigh = high;
    }
    // The hardware address typed: 1 or 2 hexadecimal digits, sent at once. False (nothing
    // sent) for any other text.
    bool EnterHwAddr(const std::string& text);
    int32_t GetHwAddr() const { return m_hwAddr; }
    // An end of the operation range typed in device words: up to 8 hexadecimal digits, sent
    // with the other end at once. False (nothing sent) for any other text.
    bool EnterAddrFrom(const std::string& text) { return EnterAddress(text, true); }
    bool EnterAddrTo(const std::string& text) { return EnterAddress(text, false); }
    // The range edits may be used: the Halcyon20 and Halcyon40, the Halcyon30 with one
    // device, never for a device programmed from a JEDEC or POF file.
    bool AllowsAddressRange() const;
    // The selected device of the owning controller; null without one.
    const CDeviceTypeDlg* Device() const;

    // The part of a family's row that has it keep a setting.
    enum class Keeper {
        All,
        PowerAndAddress, // SettingsFamilyRules::powerAndAddress
        JtagSocket,      // SettingsFamilyRules::jtagSocket
        RamBuffer,       // ProgrammerFamilyRow::ramBuffer
    };
    // One setting: its registry value, its line in the event log, its default, the families
    // that keep it and the range of values the window can show.
    struct Setting {
        const char* name;
        const char* logFormat;
        int32_t CProgSettingsDlg::*member;
        int32_t byDefault;
        Keeper keeper;
        int32_t low;
        int32_t high;
    };

private:
    static const Setting kSettings[];
    bool Holds(const Setting& setting) const;
    CHostProt* Protocol() const;
    // The Halcyon20 and a Halcyon40 set to a RAM master keep a setting 0 to 9 (0 when the
    // programmer has no RAM); every other model works with one master from the RAM.
    void ApplyMasterSplitRule();
    // The parts of ApplyAll, each reply kept.
    void SendChecks(CHostProt& protocol);
    void SendPowerAndAddress(CHostProt& protocol);
    void SendRamBuffer(CHostProt& protocol);
    void SendRange(CHostProt& protocol);
    void SendVerifyVolts(CHostProt& protocol);
    void SendJtagVcc(CHostProt& protocol);
    void SendBlankValueAndWidth(CHostProt& protocol);
    // The programmer talks to this object: one of a family that is sent its settings, with
    // its protocol; TalkingAbout, only about a part of them the family keeps.
    CHostProt* Talking() const;
    CHostProt* TalkingAbout(bool kept) const;
    // A check switch: its command, the reply kept only when the command succeeded.
    int SetCheck(int (CHostProt::*command)(int, uint32_t&), int32_t& setting, int& on);
    int SetVerifyPreset(int multiply, int divide);
    int SendMasterSplit(int value);
    bool EnterAddress(const std::string& text, bool from);
    int SendMasterChecksum(int mode);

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
