#pragma once
// The ASCII host protocol of the Vireo, Halcyon and Garnet programmers: one command line out,
// one reply line back, judged by its first character ('Y' accepted with hexadecimal fields,
// 'N' refused with a letter). One method per command; block transfers with their checksums;
// the status record and the socket report built from it. Methods return 1 on success and 0
// on failure after showing their message.

#include "link/ComPort.h"
#include "link/HostStatusRecord.h"
#include "link/LinkTypes.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class IHostReport;

// What the protocol asks of the controller that owns it: the selected device's file kind, and
// its last word on the status record before a socket report shows it.
class IHostProtOwner {
public:
    virtual ~IHostProtOwner() = default;
    // The file kind is JEDEC or POF, on a programmer to which such devices are fuses; a
    // programmer that treats every device as a memory says false.
    virtual bool IsFuseDevice() const = 0;
    // The same, of JEDEC alone.
    virtual bool IsJedecDevice() const = 0;
    // What the owner knows and the programmer does not: a socket whose operation the host broke
    // off (an abort, a refused step) did not pass, whatever the programmer reports of it.
    virtual void ReviewStatus(HostStatusRecord&) const {}
};

// A data block of the special commands: count, then count bytes.
using SpecialBlock = std::vector<uint8_t>;

// A special command's packet: its index byte, then count bytes of data.
inline SpecialBlock MakeSpecialBlock(uint8_t index, const uint8_t* data, size_t count) {
    SpecialBlock block(1 + count);
    block[0] = index;
    std::copy(data, data + count, block.begin() + 1);
    return block;
}

class CHostProt {
public:
    CHostProt();

    // Attaches to the main frame's port (SetMainComPort), or to the given one.
    int AttachPort();
    int AttachPort(CComPort* port);
    CComPort* GetPort() const { return m_port; }
    void SetOwner(IHostProtOwner* owner) { m_owner = owner; }
    void SetFamily(int family) { m_family = family; }
    int GetFamily() const { return m_family; }
    void SetSocketCount(int count) { m_socketCount = count < 1 ? 1 : count > 16 ? 16 : count; }
    int GetSocketCount() const { return m_socketCount; }
    void SetOperation(int operation) { m_operation = operation; }
    int GetOperation() const { return m_operation; }
    int GetTransferKind() const { return m_transferKind; }

    void SetChecksum(uint32_t value) {
        m_deviceChecksum = value;
        m_deviceChecksumValid = 1;
    }
    void ClearChecksum() { m_deviceChecksumValid = 0; }
    uint32_t GetChecksum() const { return m_deviceChecksum; }
    int IsChecksumValid() const { return m_deviceChecksumValid; }
    void SaveStatus() { m_savedStatus = m_status; }
    void RestoreStatus() { m_status = m_savedStatus; }
    HostStatusRecord& Status() { return m_status; }
    const HostStatusRecord& Status() const { return m_status; }
    int GetMasterMismatch() const { return m_masterMismatch; }

    // Long operations: "H" and the text, then 'Y' (and a phase stream) or 'N' and a letter.
    int RunOperation(IHostReport* report, const std::string& text);
    // How many steps that work on the devices (long operations, transfers, special packets, JTAG
    // play) were started, for the object's life: a body that saw it grow touched its devices.
    // The RAM's upload, download and fill (ROP_NONE) touch none.
    uint64_t DeviceSteps() const { return m_deviceSteps; }
    // One more such step, unless the operation works on the programmer's RAM alone.
    void NoteDeviceStep() {
        if (m_operation != ROP_NONE)
            ++m_deviceSteps;
    }
    void ShowPhase(IHostReport* report, char letter);
    static uint32_t PhaseStepId(char letter);

    // Block transfers.
    void InitTransfer(uint32_t total);
    int StartDownload(uint32_t address, uint32_t count, int& result, bool shortForm);
    // A block of the download opened last. Null data (bytes the file failed to give, its
    // message shown) breaks the download off as an abort does, and fails: no byte that is not
    // the file's goes to the programmer.
    int SendData(const uint8_t* data, uint32_t count, IHostReport* report, int& result,
                 bool shortForm);
    // Data of the download opened last went out to the programmer, as far as the PC knows:
    // false only while nothing was sent (a header refused at once keeps its data back).
    bool DownloadDataSent() const { return m_downloadDataOut; }
    // A byte the caller sent itself with CComPort::PutC, which the port does not count: it
    // goes into the download's checksum as well as its data sum.
    void AddToChecksum(uint8_t byte) {
        m_downloadDataSum += byte;
        m_downloadChecksum += byte;
    }
    int EndDownload(int& result, bool shortForm);
    uint32_t GetDownloadSum() const { return m_downloadDataSum; }
    int Upload(uint32_t address, uint32_t count, uint8_t* buffer, IHostReport* report, int& result,
               bool shortAllowed, bool fillStatus);
    void DrainInput();

    // Connection and identity.
    int GetIdent(std::string& text);
    // The identity into a caller's buffer, cut to fit (size includes the terminator).
    int GetIdent(char* text, size_t size);
    int GetFirmwareVersion(uint16_t& version);
    int SendHostVersion(uint16_t version, uint16_t& reply);
    int ReturnToIdle();

    // Device type and operation set-up.
    int SetDeviceType(uint32_t code);
    int SendTypeCode(uint32_t code);
    int SendParameter(uint16_t index, uint32_t value);
    int SendJ();
    int SendHMK(uint16_t word);
    int SetTransferKind(int kind);
    int SetRecordLoading(int n);
    int QueryHG(uint32_t& value);
    int QueryHW(uint16_t& value);

    // Status and socket results.
    int ClearStatus();
    int GetStatus();
    int GetStepStatus();
    int SetSocketResult(int socket, int code, uint32_t value);
    int SetSocketCode(int socket, int code);

    // Long operations by name.
    int RunChecksumXA(IHostReport* report);
    int RunBlankCheckXB(IHostReport* report);
    int RunEraseXE(IHostReport* report);
    int RunIdentifyF(IHostReport* report, uint16_t value);
    int RunProgramXP(IHostReport* report);
    int RunRamFillXK(IHostReport* report, uint32_t from, uint32_t to, uint16_t value);
    int RunRamTestXT(IHostReport* report, int pattern);
    int RunAutoTypeA(IHostReport* report);
    int RunBlankCheckB(IHostReport* report);
    int RunChecksumC(IHostReport* report);
    int RunEraseE(IHostReport* report);
    int RunReadR(IHostReport* report);
    int RunVerifyV(IHostReport* report);
    int RunProgramStepY(IHostReport* report);
    int RunProgramStepZ(IHostReport* report);

    // Programmer settings.
    int SetMountCheck(int on, uint32_t& value);
    int SetBlankCheck(int on, uint32_t& value);
    int SetVerifyCheck(int on, uint32_t& value);
    int SetReverseCheck(int on, uint32_t& value);
    int SetIdCheck(int on, uint32_t& value);
    int QueryReverseCheck(uint32_t& value);
    int SetAccessTime(uint16_t value, uint16_t& out);
    int SetPowerUpDelay(uint16_t ms, uint16_t& out);
    int SetVerifyVoltages(uint16_t low, uint16_t high, uint32_t& outLow, uint32_t& outHigh,
                          uint32_t& outNominal);
    int QueryVerifyVoltages(uint32_t& low, uint32_t& high, uint32_t& nominal);
    int SetJtagVoltage(uint16_t value, uint32_t& out);
    int SetHardwareAddress(uint32_t address, uint32_t& out);
    int SetChecksumWidth(int a, int b, uint32_t& outA, uint32_t& outB);
    int QueryChecksumWidth(uint32_t& a, uint32_t& b);
    int SetMasterChecksum(int mode, uint32_t& modeOut, uint32_t& value);
    int QueryMasterChecksum(uint32_t& mode, uint32_t& value);
    int SetBufferClearValue(int a, uint32_t b);
    int SetAddressRange(uint32_t& from, uint32_t& to);
    int QueryAddressRange(uint32_t& from, uint32_t& to);
    int SetBlankValue(int a, uint32_t b);
    int SetMasterSplit(int value);
    int SetSpecialAuto(int index, int on);
    int QuerySpecialAuto(int index, int& on);
    uint32_t GetBufferSize();

    // Special functions and Garnet ranges.
    int SendSpecialHXS(IHostReport* report, const SpecialBlock& data, SpecialBlock& answer);
    int SendSpecialHS(IHostReport* report, const SpecialBlock& data);
    int SendSpecialS(IHostReport* report, const SpecialBlock& data);
    int BlankCheckRange(IHostReport* report, uint32_t start, uint32_t count);
    int ChecksumRange(IHostReport* report, uint32_t start, uint32_t count);

    // JTAG pass-through.
    int JamStart();
    int JamEnd();

    // The status record and the socket report.
    int ParseStatus(const std::string& line);
    void SetDemoStatus();
    int ReportStatusError(IHostReport* report);
    int BuildSocketReport(IHostReport* report);
    int IsFuseDevice() const;
    int IsJedecDevice() const;

    // The block of the special commands on the line: count, bytes, 16-bit sum.
    static std::string EncodeBlock(const SpecialBlock& data);
    // "A", index, "04", value, sum.
    static std::string ParameterCommand(uint16_t index, uint32_t value);

    // A refusal letter and its message.
    using Refusals = std::initializer_list<std::pair<char, uint32_t>>;
    struct Field {
        int width;
        uint32_t* out;
    };

private:
    bool Demo() const;
    // Within an operation, work on a device (a long operation, a transfer, a range command, a
    // special packet, the JTAG pass-through) never starts once a stop is requested
    // (platform/StopRequest.h): a question answered after a signal or an Abort lets nothing
    // begin. True, with the command in the event log, when it is not to be sent. Questions to
    // the programmer and its return to idle still go; outside an operation nothing is refused
    // (a device type given to the programmer with its data records, as when the settings from
    // before a run are put back).
    bool StopRefuses(const std::string& command) const;
    // A Garnet range command or packet given up on a stop, or not sent for one: the record the
    // PC keeps for the Garnet says that the device's work was broken off. The link stays out
    // of step after a wait given up, so the next command resets the programmer, which stops
    // what it does. 1.
    int GarnetBrokenOff();
    // Whether the link has a port; without one the fatal link message is shown.
    bool HavePort() const;
    // A failed exchange's message, through the port: an unplugged adapter is said once instead.
    void LinkFailure(uint32_t id, const std::string& text = {});
    // The exchange alone, without judging the reply; 0 after the link's message.
    int Send(const std::string& command, std::string& reply);
    // Exchanges a command; 1 with the reply when it starts with 'Y'. Otherwise the refusal's
    // message (or 103 with failText) is shown and 0 returned.
    int Exchange(const std::string& command, std::string& reply, Refusals refusals,
                 const std::string& failText);
    int Exchange(const std::string& command, std::string& reply, Refusals refusals = {}) {
        return Exchange(command, reply, refusals, command);
    }
    // Exchange, then the fields from the second character; all present or nothing stored.
    int Ask(const std::string& command, std::initializer_list<Field> fields,
            Refusals refusals = {});
    int AskDemo(const std::string& command, std::initializer_list<Field> fields,
                std::initializer_list<uint32_t> demo, Refusals refusals = {});
    // AskDemo of one four-digit field, kept as a 16-bit word.
    int AskWord(const std::string& command, uint16_t demo, uint16_t& out);
    int Setting2(const char* letters, int on, uint32_t& value, uint32_t demo);
    int QueryFromFourth(const std::string& command, uint32_t& value);
    int StatusCommand(const char* command, bool demoStatus);
    int DemoPreset(int status, int sockets, uint32_t value = 0, bool setValue = false);
    int GarnetRefusal(char letter, bool allowV);
    void CompleteStep(IHostReport* report);
    // Long-operation helpers.
    int WaitByte(bool pump, bool& lost);
    // The next character of a reply line, of which left characters may still come: a line
    // that runs on past the reply limit is lost like a silent one.
    int LineByte(bool pump, bool& lost, size_t& left);
    // Drops the rest of a reply line up to its line feed; false when the link was lost.
    bool DropLine(bool pump, size_t& left);
    // Transfer helpers.
    int ReadTransferReply(bool shortForm);
    // The programmer answered while the download went out: its reply, after which the line
    // is ended and the download is no longer open.
    int ReadEarlyReply(bool shortForm);
    void SetFillStatus(int status, int code, uint32_t value);
    void TransferFailure(const std::string& text);
    void ShowDownloadStep(IHostReport* report);
    void SetTransferProgress(IHostReport* report, uint64_t done, uint64_t total);

    int m_transferKind = 0;
    CComPort* m_port = nullptr;
    HostStatusRecord m_status;
    int m_masterMismatch = 0;
    uint64_t m_deviceSteps = 0;
    HostStatusRecord m_savedStatus;
    int m_operation = ROP_NONE;
    uint32_t m_deviceChecksum = 0;
    int m_deviceChecksumValid = 0;
    int m_downloadOpen = 0;
    uint32_t m_downloadChecksum = 0;
    uint32_t m_uploadTotal = 0, m_uploadDone = 0;
    uint32_t m_downloadTotal = 0, m_downloadSent = 0;
    bool m_downloadDataOut = false;
    uint32_t m_downloadDataSum = 0;
    int64_t m_ramSize = -1;
    int m_socketCount = 1;
    IHostProtOwner* m_owner = nullptr;
    int m_family = 0;
    // The link fell silent during the last transfer step.
    bool m_linkLost = false;
};
