#pragma once
// The device side of the host protocol, byte by byte: a Vireo, Garnet (A to C) or Halcyon
// (10 to 90) programmer with its sockets, its device memories and the Halcyon's RAM. It
// answers identity, device type, settings, long operations with their progress stream,
// block transfers, special functions, the status line and the JTAG pass-through, and
// refuses by letter.
//
// Byte interface. Bytes from the PC go in with HostByte / HostControl (a data byte, or a
// link control code travelling beside the data), or as the usb library's escaped stream with
// HostStream (0x9B 0x9B is a data byte 0x9B, 0x9B n is control code n). Bytes for the PC come
// out with ReadByte / Read; OutputWaiting tells how many can be read now.
//
// Time. The programmer works on the program's clock (platform/Clock.h) at its speed setting:
// instant (the default) answers everything at once; otherwise long operations, downloads and
// uploads take their time, and what the programmer says becomes readable as the clock passes.
// Every call looks at the clock first, so the work that is due has been done.

#include "emulator/DeviceCatalogue.h"
#include "emulator/EmulatedChip.h"
#include "emulator/EmulatorFaults.h"
#include "emulator/EmulatorOutput.h"
#include "emulator/EmulatorSpeed.h"
#include "emulator/EmulatorStatus.h"
#include "emulator/JtagChain.h"
#include "emulator/SpecialRules.h"
#include "platform/ProgrammerFamilies.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEmulatorJob;
struct JobPhase;

class CProgrammerEmulator {
public:
    explicit CProgrammerEmulator(int model);
    ~CProgrammerEmulator();
    CProgrammerEmulator(const CProgrammerEmulator&) = delete;
    CProgrammerEmulator& operator=(const CProgrammerEmulator&) = delete;

    // Bytes from the PC.
    void HostByte(uint8_t byte);
    void HostBytes(const uint8_t* data, size_t count);
    void HostControl(int code);
    void HostStream(const uint8_t* data, size_t count);
    // The host has gone (its connection closed, or it was killed). A programmer goes on by
    // itself: a long operation under way is done to its end now, into the devices the sockets
    // hold now, and never waits for the next host to be finished into others. What nobody will
    // read is dropped, a download whose bytes will never come is given up, and the programmer
    // waits for a command.
    void HostGone();

    // Bytes for the PC that can be read now.
    size_t OutputWaiting();
    int ReadByte();
    size_t Read(uint8_t* data, size_t max);
    // Whether the programmer takes data bytes now: a download's bytes come in no faster than
    // it programs them, so a port that can wait (the parallel port's busy line, the in-process
    // link) waits while this is false.
    bool TakesData();
    // The adapter was pulled out (the unplug fault): nothing goes either way any more.
    bool IsUnplugged() const { return m_unplugged; }
    // A long operation is running.
    bool IsBusy() const { return m_job != nullptr; }

    // The programmer.
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }
    // The host protocol's dialect it speaks: its family row's protocol column.
    FamilyColumn GetDialect() const { return m_dialect; }
    int GetSocketCount() const { return static_cast<int>(m_chips.size()); }
    CEmulatedChip& Chip(int socket) { return m_chips.at(static_cast<size_t>(socket)); }
    // The copy socket of a gang programmer: the master ROM while the master/split setting is 0.
    CEmulatedChip& CopySocket() { return m_copySocket; }
    std::vector<uint8_t>& Ram() { return m_ram; }
    // The RAM buffer's size ("G"); 0 for a gang programmer fitted with none.
    void SetRamSize(uint32_t size);
    // Every device gets this size (bytes) from now on; the address range follows.
    void SetDeviceSize(uint32_t size);
    uint32_t GetDeviceSize() const { return m_deviceSize; }
    uint16_t GetDeviceType() const { return m_deviceType; }
    // Device codes the programmer refuses with "NT".
    void RejectDeviceType(uint16_t code) { m_rejected[code] = true; }
    // The device types the programmer knows; with a catalogue, codes it does not hold are
    // refused with "NT" and a type sets the size, blank value and special family of the
    // devices.
    void SetCatalogue(std::shared_ptr<const IDeviceCatalogue> catalogue) {
        m_catalogue = std::move(catalogue);
    }
    const std::optional<EmulatedDeviceType>& GetTypeInfo() const { return m_typeInfo; }
    // Selects a device type as Qel's choice of it would, by its device code (a Garnet takes the
    // type's own code of the catalogue, as "T" gives it): false when the programmer refuses it.
    bool SelectType(uint16_t code);
    void SetSpeed(const CEmulatorSpeed& speed) { m_speed = speed; }
    const CEmulatorSpeed& GetSpeed() const { return m_speed; }
    EmulatorFaults& Faults() { return m_faults; }
    // The JTAG chain behind the pass-through ("HJ000000").
    CJtagChain& Jtag() { return m_jtag; }
    // The command lines and transfer headers received, in order.
    const std::vector<std::string>& Lines() const { return m_lines; }
    // A setting's value in force (letter of "HM"), 0 when never set.
    uint32_t Setting(char letter) const;
    int GetMasterSplit() const { return m_split; }
    bool IsSpecialEnabled(int index) const;
    // The device-data record of a kind (128 QE4R.BIN, 160 QE4X.BIN) last downloaded.
    const std::vector<uint8_t>& DeviceData(int kind) const;
    std::string Identity() const;
    uint16_t firmwareVersion = 0x0312;
    // What "HG" and "HW0000" answer (the firmware's values for the selector program; bit 0 of
    // the HW value set: the programmer compares verify data itself).
    uint8_t hgValue = 0;
    uint8_t hwValue = 0;
    // Stars per phase of a long operation's progress stream.
    int starsPerPhase = 16;
    // The checksum characters that closed the last download.
    std::string lastChecksumText;

private:
    enum class Mode { Command, Download, DownloadSum, Discard, Jtag, Silent };
    // Where the bytes of a transfer go or come from.
    enum class Target { Socket, Ram, Record, Nowhere };

    // The clock.
    uint64_t NowUs() const;
    // Does the work that is due: a running long operation advances.
    void CatchUp();

    // Stream.
    void AnswerLine();
    void DataByte(uint8_t byte);
    void ControlCode(int code);
    void Reset();
    void CheckHeader();
    bool RefuseIfAsked(const std::string& line);
    bool UnplugIfAsked(const std::string& line);

    // Output.
    void Emit(const std::string& text, uint64_t releaseMs = 0);
    void EmitBytes(const uint8_t* data, size_t count, uint64_t releaseMs = 0);
    void Reply(const std::string& text, uint64_t releaseMs = 0) { Emit(text + "\r\n", releaseMs); }
    void Refuse(char letter) { Reply(std::string("N") + letter); }
    // The faults that shape the answer to a line (babble, late) start with it.
    void StartAnswer();
    uint64_t MsOf(uint64_t us) const { return (us + 999) / 1000; }

    // Transfers (EmulatorTransfers.cpp).
    Target TransferTarget(int& socket) const;
    bool InDevice(const CEmulatedChip& chip, uint64_t address, uint64_t count) const;
    void StartDownload(bool shortForm, uint32_t count, uint32_t address);
    void DownloadByte(uint8_t byte);
    void FinishDownload();
    bool StoreByte(uint32_t address, uint8_t byte);
    void Upload(bool shortForm, uint32_t count, uint32_t address, const std::string& echo);
    uint8_t SourceByte(uint32_t address) const;

    // Commands (EmulatorCommands.cpp).
    void Execute(const std::string& line);
    bool ExecuteIdentity(const std::string& line);
    bool ExecuteSetup(const std::string& line);
    bool ExecuteStatus(const std::string& line);
    bool ExecuteRange(const std::string& line);
    void SetType(uint16_t code, bool garnet);
    // Takes the type of a code of "HT" (garnet: of "T"); false when it is refused.
    bool TakeType(uint16_t code, bool garnet);
    // Settings (EmulatorSettings.cpp).
    bool ExecuteSettings(const std::string& line);
    bool MasterChecksumCommand(bool query, const std::string& args);
    std::optional<uint32_t> MasterChecksum() const;
    bool SplitCommand(const std::string& args);
    // Special functions (EmulatorSpecials.cpp).
    bool ExecuteSpecial(const std::string& line);
    void AnswerSpecial(size_t prefix, const std::vector<uint8_t>& packet);
    // Performs a special function on a chip; the bytes a read request answers go to reply.
    void PerformSpecial(CEmulatedChip& chip, int index, const std::vector<uint8_t>& data,
                        std::vector<uint8_t>* reply);
    // State bytes [address, address + count) from the RAM buffer, as far as it reaches.
    void StoreFromRam(CEmulatedChip& chip, uint32_t address, uint32_t count);
    bool GarnetErase(const std::vector<uint8_t>& packet);
    // Garnet (EmulatorGarnet.cpp).
    bool ExecuteGarnet(const std::string& line);
    // Refuses with "NI" without a device in the socket, "NT" without a type; true when it did.
    bool RefuseWithoutDevice();

    // Long operations (EmulatorOperations.cpp).
    // A byte of socket 0's device into the RAM image, where the read puts it.
    void CopyToRam(const CEmulatedChip& chip, uint32_t address);
    void LongOperation(const std::string& op);
    bool PlanOperation(const std::string& op, std::vector<JobPhase>& phases,
                       std::function<void()>& finish);
    bool PlanRam(const std::string& op, std::vector<JobPhase>& phases);
    void PlanDeviceWork(char kind, std::vector<JobPhase>& phases);
    void PlanSpecials(bool before, std::vector<JobPhase>& phases);
    void PlanIdentify(std::function<void()>& finish);
    JobPhase Phase(char letter, EmulatorWork work,
                   std::function<void(CEmulatedChip&, int, uint32_t)> perByte);
    void StartJob(std::vector<JobPhase> phases, std::function<void()> finish);
    void FinishJob();
    void AbortJob(bool lineEnd);
    void ApplyFaults();
    // The RAM byte a socket is programmed from (the copy socket's byte from a ROM master).
    uint8_t MasterByte(int socket, uint32_t address) const;
    bool AnyChipPresent() const;
    // Marks the sockets of a new operation: empty ones 2, the others idle; false (status
    // 148) when every socket is empty.
    bool StartSockets();
    void SocketFailed(int socket, int code, uint32_t value);
    uint8_t BlankValue() const;

    int m_model;
    int m_family;
    FamilyColumn m_dialect;
    std::vector<CEmulatedChip> m_chips;
    CEmulatedChip m_copySocket;
    std::vector<uint8_t> m_ram;
    uint32_t m_deviceSize = 0x80000;
    uint16_t m_deviceType = 0;
    std::map<uint16_t, bool> m_rejected;
    std::shared_ptr<const IDeviceCatalogue> m_catalogue;
    std::optional<EmulatedDeviceType> m_typeInfo;
    uint16_t m_adapter = 0;
    CEmulatorSpeed m_speed = CEmulatorSpeed::Instant();
    int m_transferKind = 0;
    std::map<int, std::vector<uint8_t>> m_deviceData;
    bool m_recordLoading = false;

    // Settings ("HM").
    std::map<char, uint32_t> m_settings;
    uint32_t m_rangeFrom = 0, m_rangeTo = 0x7FFFF;
    uint32_t m_masterMode = 0, m_masterValue = 0;
    int m_split = 1;
    uint32_t m_voltLow = 475, m_voltHigh = 525;
    uint32_t m_checksumMode = 0, m_checksumWidth = 8;
    uint32_t m_blankFlag = 0, m_blankValue = 0;
    uint32_t m_specialEnable[5] = {};

    EmulatorStatus m_status;

    Mode m_mode = Mode::Command;
    std::string m_line;
    bool m_escape = false;
    bool m_unplugged = false;
    // The download in progress.
    bool m_shortForm = false;
    uint32_t m_count = 0, m_address = 0, m_received = 0;
    uint32_t m_sum = 0;
    std::string m_sumText;
    bool m_programFailed = false;
    uint32_t m_failAddress = 0;
    int m_blockLimit = -1;  // bytes before silence, -1 none
    int m_unplugLimit = -1; // bytes before the adapter goes, -1 none
    std::vector<uint8_t> m_record;
    // When the programmer has done with the data bytes it took, when it started on the
    // download's data and how long all of it takes (microseconds).
    uint64_t m_readyUs = 0;
    uint64_t m_dlStartUs = 0, m_dlTotalUs = 0;
    // An upload's end: reading up to it pulls the adapter out (the unplug fault).
    uint64_t m_unplugAt = UINT64_MAX;
    // Output position of the end of an upload that is still going out.
    uint64_t m_uploadEnd = 0;

    CEmulatorOutput m_out;
    // The answer to the current line, as the babble and late faults shape it.
    struct Shape {
        bool active = false;
        uint64_t start = 0;
        int babbleAfter = -1;
        bool muted = false;
    } m_shape;

    std::unique_ptr<CEmulatorJob> m_job;
    std::function<void()> m_jobFinish;

    std::vector<std::string> m_lines;
    EmulatorFaults m_faults;
    CJtagChain m_jtag;
};
