#pragma once
// The Halcyon controller: drives the Halcyon10 to Halcyon90 gang programmers, with one, eight
// or sixteen sockets and a RAM buffer. A device is read from socket A1 into the RAM, programmed
// from the RAM into every fitted socket at once and verified against the RAM; the PC moves data
// between object files and the RAM with upload, download and RAM fill.
//
// The host-programmer base (HostProgrammerCtrl.h) connects, restores the settings and runs the
// commands every family shares. This file pair holds the device type with its RAM-module
// check, the socket tests every operation shares, the transfer-result checks and the dispatch
// by operation code. The bodies live in
// HalcyonOperations.cpp (the device operations) and HalcyonRam.cpp (upload, download, RAM
// fill).

#include "controllers/GenericSpecial.h"
#include "controllers/HostProgrammerCtrl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CObjDoc;
class CObjFile;

class CHalcyonCtrl : public CHostProgrammerCtrl {
public:
    // The operation codes the Halcyon runs beyond the common part's.
    enum : int {
        OP_AUTO_TYPE = 11,
        OP_UPLOAD = 31,
        OP_DOWNLOAD_START = 32,
        OP_DOWNLOAD = 33,
        OP_RAM_FILL = 34,
    };
    // The transfer kind ("HD") of the RAM buffer; 0 to 15 name a socket.
    static constexpr int kSourceRam = 0x30;

    CHalcyonCtrl();
    ~CHalcyonCtrl() override;
    CHalcyonCtrl(const CHalcyonCtrl&) = delete;
    CHalcyonCtrl& operator=(const CHalcyonCtrl&) = delete;

    // ---- Device type ---------------------------------------------------------------------------
    // SetDeviceTypeByCode selects the first device of the code the model supports and applies
    // it; 1 also when no record has the code (the selector's message shown), 0 off line or
    // when refused.
    // Applies the selected device: "HT" (a refused type leaves no device), its special
    // defaults, and the check that the programmer's RAM holds what the device needs (refused
    // with a message and no device: 0).
    int ApplyDeviceType() override;

    // ---- Commands (1 when the report ran, 0 when a check stopped it) ---------------------------
    // Read, Blank Check, Erase, Checksum, Checksum Verify, Verify and Last Report are the
    // common part's, on this family's rows. The command table never asks a Halcyon for a
    // compare.
    // Runs again while the report's Repeat asks for it.
    int ProgramDevice() override;
    // The programmer RAM: the Upload Data dialog, then the upload into a new object window.
    int UploadData() override;
    // The script's upload: the whole RAM the device needs.
    int UploadBuffer() override;
    int StartUpload();
    // The active object window (or a file opened now) through the Send Data dialog into the
    // RAM.
    int DownloadData() override;
    // The script's download: RAM start and end and file start in address units; 0 when the
    // range is refused (message 126, or 430 without RAM).
    int SetDownloadRange(uint32_t ramStart, uint32_t ramEnd, uint32_t fileStart) override;
    // A download range in address units checked against the RAM (message 126, or 430 without
    // RAM; a device of special-function family 35 is not bound to the RAM) and stored in
    // bytes with the clear flag; 0 when refused.
    int AcceptDownloadRange(uint32_t ramStart, uint32_t ramEnd, uint32_t fileStart, bool clear);
    int StartDownload();
    // The Ram Buffer Functions dialog, then the RAM cleared or filled with a test pattern.
    int RamBufferFunctions() override;
    int ClearRamBuffer() override;
    uint32_t RamSize() override { return m_protocol.GetBufferSize(); }
    int StartRamFill();

    // ---- What the dialogs store ----------------------------------------------------------------
    void SetUploadHighest(uint32_t byteAddress) { m_uploadHighest = byteAddress; }
    void SetUploadSource(int source) { m_uploadSource = source; }
    void SetUploadAll(bool all) { m_uploadAll = all; }
    uint32_t GetUploadHighest() const { return m_uploadHighest; }
    int GetUploadSource() const { return m_uploadSource; }
    bool GetUploadAll() const { return m_uploadAll; }
    // The download, in bytes.
    void SetTransferStart(uint32_t bytes) { m_transferStart = bytes; }
    void SetTransferLength(uint32_t bytes) { m_transferLength = bytes; }
    void SetTransferFileStart(uint32_t bytes) { m_fileStart = bytes; }
    void SetTransferClear(bool clear) { m_clearBeforeDownload = clear; }
    uint32_t GetTransferStart() const { return m_transferStart; }
    uint32_t GetTransferLength() const { return m_transferLength; }
    uint32_t GetTransferFileStart() const { return m_fileStart; }
    bool GetTransferClear() const { return m_clearBeforeDownload; }
    // 0 clear, 1 and 2 the test patterns.
    void SetRamPattern(int pattern) { m_ramPattern = pattern; }

    // ---- What every operation shares -----------------------------------------------------------
    void SetReportTitle(uint32_t id) { m_frame.SetReportTitle(id); }
    // "HK"; 1 when it succeeded.
    int QueryStatus();
    // The status is good and a socket of the model is usable or passed.
    int IsAnySocketOk() const;
    // Neither the status nor a socket of the model reports a failure.
    int AllSocketsPassed() const;
    // Every socket lamp "running" (flag set) or off.
    void SetAllSocketLamps(bool running);
    // A block transfer's result: 1 go on, 0 stop (its message shown).
    int CheckTransferResult(int transferResult);
    // The same for data programmed into a device: device failures become socket A1's code.
    int CheckProgramTransferResult(int transferResult);
    // The message of a transfer result that stops; 14 asks the programmer why first ("HN").
    // 0 when that question failed (its message shown).
    uint32_t TransferResultMessage(int transferResult);

    // ---- Serial numbers (HalcyonSerial.cpp) ----------------------------------------------------
    int DoSerialNumbering() override;
    // Each usable socket in turn gets the next number; a socket whose device refuses its
    // number is marked failed and does not use it up. 0 when a command failed, a transfer
    // stopped or the control file could not be written.
    int WriteSerialBytes() override;
    // The numbers written, then the programmer's status of the step.
    int WriteSerialIfActive() override;
    // Each socket's label, or that the failed devices must be rejected.
    int ReportSerial() override;
    // A serial-number transfer's result for the socket it went to: device failures and an
    // empty socket become that socket's code, and the other sockets go on.
    int CheckSerialTransferResult(int transferResult, int socket);

    // ---- Special-function settings -------------------------------------------------------------
    int AnySpecialEnabled() const override;
    int GetSpecialEnable(int index) const;
    // Stores the Auto enable of special index 0 to 4 and sends it ("HML"); 1 when accepted.
    int SetSpecialEnable(int index, int on) override;
    // A new device: enables and values cleared, then the family's defaults, sent.
    void SetSpecialDefaults(int family, int variant);
    uint32_t GetSpecialValue(int index) const override;
    // The five stored enables to the programmer.
    int SendSpecialEnables();
    // The family's enables switched off in the programmer before the programming cycle, set
    // or not; 1 also when no socket is usable.
    int ClearSpecialEnables();
    // The enables read back; when the programmer changed them they are taken, and (unless a
    // script runs) message 448 says so. 0 when one cannot be read (message shown).
    int CheckSpecialEnables();
    // The Special command (HalcyonSpecials.cpp): the family's dialog; 1 when one was shown.
    int OnSpecial() override;
    int DoGenericSpecial();

    // ---- ISpecialController --------------------------------------------------------------------
    int GetSpecialFlag(int index) const override { return GetSpecialEnable(index); }
    void StoreSpecialFlag(int index, int on) override;
    void SetSpecialValue(int index, uint32_t value) override;
    int RunSpecialFunction(int index, uint32_t length, const uint8_t* data) override;
    int ReadSpecialBytes(uint32_t address, uint32_t count, uint8_t* out) override;
    int ProgramSpecialBytes(uint32_t address, uint32_t count, const uint8_t* bytes) override;

    // ---- Bodies (HalcyonOperations.cpp, HalcyonRam.cpp): every socket at once, whatever the
    // kind of device ------------------------------------------------------------------------------
    int DoReadDevice() override;
    int DoBlankCheck() override;
    int DoErase() override;
    int DoChecksum() override;
    int DoChecksumVerify() override;
    int DoVerify() override;
    int DoProgram() override;
    int DoLastReport() override;
    int DoAutoType();
    int DoUpload();
    int DoDownload();
    int DoRamFill();

    // ---- IFrameController ----------------------------------------------------------------------
    // The signature dialog run their bodies through the common dispatch.
    int RunOperation(int operationCode) override {
        return CHostProgrammerCtrl::RunOperation(operationCode);
    }
    // Automatic type selection, the RAM and the generic special operation.
    int RunFamilyOperation(int operationCode) override;
    void OnReportClosing() override { m_frame.ReturnProgrammerToIdle(); }
    int ReportModel() const override { return m_model; }
    int MasterSplit() const override { return m_settings.GetMasterSplit(); }

    // ---- IDeviceTypeOwner ----------------------------------------------------------------------
    // The Halcyon works from its RAM: no window is an operation's image.
    IDeviceImage* GetOperationImage() const override { return nullptr; }
    int GetAutoSpecial(int n) const override { return GetSpecialEnable(n - 1); }
    bool CanAutoTypeSelect() const override { return true; }
    int AutoTypeSelect() override;

protected:
    int SelectStoredDevice(uint16_t code, uint16_t) override { return SetDeviceTypeByCode(code); }

private:
    // The RAM commands run on line or in demo mode (else a beep), most with a device type
    // (else message 168).
    bool ReadyForRam(bool needsType) const;
    // The long operation, "HL" and the socket report of the bodies that need nothing else.
    int RunAndReport(int reportOperation, int (CHostProt::*operation)(IHostReport*));
    // The socket report of the status record; sockets with nothing to report stop showing
    // "running". 0 when the record holds no status.
    int BuildSocketReport();
    // Spreads the reported master values over the socket groups of the master/split setting.
    void SpreadMasters();
    // "QHMC": the master's checksum kept in the protocol, and shown when show is true.
    int ShowMasterChecksum(bool show);
    // Finish, with the reason of an abort or a refusal in the status line, and the closing
    // rule: 1 keeps the report open, 0 (all sockets passed in a script's run) closes it.
    int FinishAndRule() { return m_frame.FinishBody(AllSocketsPassed() != 0); }
    // The RAM bytes the selected device needs (its RAM-module check).
    uint32_t RamNeeded() const;
    // The operator aborted the RAM step that just ended (a fill the programmer broke off
    // answers as done): says so, and true.
    bool RamStepAborted();
    // The RAM range [from, to] filled with the 16-bit value, range by range of memory area 3
    // for a device of special-function family 35; 0 when a step failed or was aborted.
    int FillRamRange(uint32_t from, uint32_t to, uint16_t value);
    int FillFamily35Ranges(uint16_t value);
    // The new window of an upload, its range 0 .. count - 1; null when none could be made.
    CObjFile* NewUploadBuffer(uint64_t count);
    // The creator, device and comment texts of a POF image uploaded from the programmer.
    void FillPofTexts(CObjFile& buffer);
    // Uploads [address, address + count) of the source into the buffer, in blocks; 0 after a
    // failure of the link or a byte the buffer could not keep (message shown), else 1 with the
    // transfer result that ended it.
    int UploadInto(CObjFile& buffer, uint64_t address, uint64_t count, int& result);
    // A transfer that the programmer refused or the user aborted: its message, and the report
    // shows the operation failed (on the source socket too). Keeps the report open.
    int ReportTransferFailure(int transferResult, int socket);
    // One run of defined bytes into the RAM; 0 after a message.
    int DownloadRun(const uint8_t* data, uint32_t count, uint32_t ramAddress);

    uint32_t m_transferStart = 0;
    uint32_t m_transferLength = 0;
    uint32_t m_fileStart = 0;
    bool m_clearBeforeDownload = true;
    std::array<int, kSpecials> m_specialEnables{};
    std::array<uint32_t, kSpecials> m_specialValues{};
    // The generic special operation's index and data.
    GenericSpecial m_generic;
    uint32_t m_uploadHighest = 0;
    int m_uploadSource = kSourceRam;
    bool m_uploadAll = true;
    int m_ramPattern = 0;
};
