#pragma once
// The device side of the host protocol, byte by byte: a Vireo, Garnet (A to C) or Halcyon
// (10 to 90) programmer with its sockets, its device memories and the Halcyon's RAM. It
// answers identity, device type, settings, long operations with their progress stream,
// block transfers, the status line and the JTAG pass-through, and refuses by letter.
//
// Byte interface. Bytes from the PC go in with HostByte / HostControl (a data byte, or a
// link control code travelling beside the data), or as the usb library's escaped stream with
// HostStream (0x9B 0x9B is a data byte 0x9B, 0x9B n is control code n). Bytes for the PC come
// out with ReadByte / Read; OutputWaiting tells how many wait. Everything runs at once on
// the calling thread: a command's whole answer is waiting when HostControl returns.

#include "emulator/EmulatedChip.h"
#include "emulator/EmulatorFaults.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CProgrammerEmulator {
public:
    explicit CProgrammerEmulator(int model);

    // Bytes from the PC.
    void HostByte(uint8_t byte);
    void HostBytes(const uint8_t* data, size_t count);
    void HostControl(int code);
    void HostStream(const uint8_t* data, size_t count);

    // Bytes for the PC (an answer held back by the lateMs fault is not there yet).
    size_t OutputWaiting() const { return VisibleEnd() - m_outPos; }
    int ReadByte();
    size_t Read(uint8_t* data, size_t max);

    // The programmer.
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }
    int GetSocketCount() const { return static_cast<int>(m_chips.size()); }
    CEmulatedChip& Chip(int socket) { return m_chips.at(static_cast<size_t>(socket)); }
    std::vector<uint8_t>& Ram() { return m_ram; }
    // Every device gets this size (bytes) from now on; the address range follows.
    void SetDeviceSize(uint32_t size);
    uint32_t GetDeviceSize() const { return m_deviceSize; }
    uint16_t GetDeviceType() const { return m_deviceType; }
    // Device codes the programmer refuses with "NT".
    void RejectDeviceType(uint16_t code) { m_rejected[code] = true; }
    EmulatorFaults& Faults() { return m_faults; }
    // The command lines and transfer headers received, in order.
    const std::vector<std::string>& Lines() const { return m_lines; }
    // A setting's value in force (letter of "HM"), 0 when never set.
    uint32_t Setting(char letter) const;
    std::string Identity() const;
    uint16_t firmwareVersion = 0x0312;
    // Stars per phase of a long operation's progress stream.
    int starsPerPhase = 16;
    // The checksum characters that closed the last download.
    std::string lastChecksumText;

private:
    enum class Mode { Command, Download, DownloadSum, Discard, Jtag, Silent };

    // Stream and transfers.
    // The programmer's answer to the end of a line (control code 1).
    void AnswerLine();
    void DataByte(uint8_t byte);
    void ControlCode(int code);
    void CheckHeader();
    void StartDownload(bool shortForm, uint32_t count, uint32_t address);
    void DownloadByte(uint8_t byte);
    void FinishDownload();
    bool StoreByte(uint32_t address, uint8_t byte);
    void Upload(bool shortForm, uint32_t count, uint32_t address, const std::string& echo);
    uint8_t SourceByte(uint32_t address) const;
    bool RefuseIfAsked(const std::string& line);

    // Output.
    // The end of what the PC can read now: output held back stays behind it.
    size_t VisibleEnd() const;
    // Applies the faults that change the answer to a line, which begins at answerStart.
    void ShapeAnswer(size_t answerStart);
    void Emit(const std::string& text);
    void EmitBytes(const uint8_t* data, size_t count);
    void Reply(const std::string& text) { Emit(text + "\r\n"); }
    void Refuse(char letter) { Reply(std::string("N") + letter); }

    // Commands.
    void Execute(const std::string& line);
    bool ExecuteIdentity(const std::string& line);
    bool ExecuteSetup(const std::string& line);
    bool ExecuteStatus(const std::string& line);
    bool ExecuteSettings(const std::string& line);
    bool ExecuteSpecial(const std::string& line);
    bool ExecuteRange(const std::string& line);
    void LongOperation(const std::string& op);
    bool RunOperationBody(const std::string& op, std::string& phases);
    void StatusLine();
    void ResetStatus();
    void ApplyFaults();
    void EmitPhases(const std::string& phases);
    bool AnyChipPresent() const;

    int m_model;
    int m_family;
    std::vector<CEmulatedChip> m_chips;
    std::vector<uint8_t> m_ram;
    uint32_t m_deviceSize = 0x80000;
    uint16_t m_deviceType = 0;
    std::map<uint16_t, bool> m_rejected;
    int m_transferKind = 0;
    uint32_t m_rangeFrom = 0, m_rangeTo = 0x7FFFF;
    std::map<char, uint32_t> m_settings;
    uint32_t m_masterMode = 0, m_masterValue = 0;
    uint32_t m_voltLow = 475, m_voltHigh = 525;
    uint32_t m_checksumMode = 0, m_checksumWidth = 8;
    uint32_t m_specialAuto[8] = {};

    // The status record as the status line reports it.
    int m_header3 = 1;
    int m_statusCode = 0;
    int m_socketCodes[16] = {};
    uint32_t m_socketValues[16] = {};
    uint32_t m_masters[8] = {};

    Mode m_mode = Mode::Command;
    std::string m_line;
    bool m_escape = false;
    // The download in progress.
    bool m_shortForm = false;
    uint32_t m_count = 0, m_address = 0, m_received = 0;
    uint32_t m_sum = 0;
    std::string m_sumText;
    bool m_programFailed = false;
    uint32_t m_failAddress = 0;
    int m_blockLimit = -1; // bytes before silence, -1 none

    std::vector<uint8_t> m_out;
    size_t m_outPos = 0;
    // Output from this position on is held back until the clock reaches m_heldUntil.
    size_t m_heldFrom = SIZE_MAX;
    uint64_t m_heldUntil = 0;
    std::vector<std::string> m_lines;
    EmulatorFaults m_faults;
    uint8_t m_bypass = 0; // the JTAG chain's one-bit bypass register
};
