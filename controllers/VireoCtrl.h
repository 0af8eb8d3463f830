#pragma once
// The Vireo controller: drives the single-socket Vireo programmer over the host protocol. On
// the host-programmer base (HostProgrammerCtrl.h), which connects, restores the settings and
// runs the commands every family shares, it applies a selected device to the programmer (its
// device-data records, type and adapter) and runs the device operations inside the operation
// frame, dispatched by operation code: read, blank check, erase, checksum, checksum verify, verify
// and compare, for memory devices and for fuse devices (JEDEC and POF), program (one device or a
// set of devices from one file), append and manual programming.
//
// The bodies live in their own files: VireoDeviceData.cpp (the device-data downloads),
// VireoRead.cpp, VireoCheck.cpp (blank check, erase, checksums), VireoVerify.cpp,
// VireoProgram.cpp (the programming cycles), VireoAppend.cpp (append and manual programming),
// VireoProgramSteps.cpp (the special-function steps of the cycle), VireoSerial.cpp (the
// serial numbers),
// VireoJtag.cpp (JAM/STAPL and XSVF files played on JTAG devices) and VireoAutoType.cpp (the
// device selected by its signature).

#include "controllers/AppendRangeHolder.h"
#include "controllers/GenericSpecial.h"
#include "controllers/HostProgrammerCtrl.h"
#include "controllers/ManualProgDlg.h"
#include "controllers/SpecialDataWindow.h"
#include "controllers/VireoSpecialSettings.h"
#include "devices/TypeBySigDlg.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CVireoCtrl : public CHostProgrammerCtrl,
                   public CAppendRangeHolder,
                   public IManualProgrammer,
                   public IAutoTypeController {
public:
    // The operation codes the Vireo runs beyond the common part's.
    enum : int {
        OP_AUTO_TYPE_START = 10,
        OP_AUTO_TYPE = 11,
        OP_SPECIAL_FIRST = 14, // the per-family special operations, 14 to 29
        OP_SPECIAL_LAST = 29,
        OP_PLAY_XSVF = 35,
        OP_PLAY_JAM = 36,
    };
    // The device-data kinds ("HD" codes) and files.
    enum : int { KIND_R_RECORD = 128, KIND_X_RECORD = 160 };
    static constexpr uint32_t kRRecordAddress = 0x1000;
    static constexpr uint32_t kXRecordAddress = 0;
    // Memory transfers move at most this much per request.
    static constexpr uint32_t kMemoryChunk = 0x20000;
    // The socket code by which the programmer asks for the download it has just had again.
    static constexpr int kSocketSendAgain = 20;

    CVireoCtrl();
    ~CVireoCtrl() override;
    CVireoCtrl(const CVireoCtrl&) = delete;
    CVireoCtrl& operator=(const CVireoCtrl&) = delete;

    // Connect downloads device-data record 1 before the settings are loaded.

    // ---- Device type -------------------------------------------------------------------------
    // Applies the device selected in the current-device model to the programmer. When the
    // programmer cannot take it (its data cannot be downloaded, or "HT" is refused) the device
    // the programmer held before is selected and applied again (or none), and the result is 0.
    int ApplyDeviceType() override;

    // ---- Device-data files -------------------------------------------------------------------
    // Record n of a device-data file is in the programmer: 1, or 0 after a message.
    int DownloadDataRecord(int kind, const std::string& path, int n);
    int DownloadRRecord(int n);
    int DownloadXRecord(int n);
    // The QE4R.BIN record of the extension number, then the QE4X.BIN record of the logic
    // number; the second is not tried when the first fails.
    int DownloadDeviceData(uint16_t logicNumber, uint16_t extensionNumber);
    int GetLastRRecord() const { return m_lastRRecord; }
    int GetLastXRecord() const { return m_lastXRecord; }

    // ---- Commands (1 when the report ran, 0 when a check stopped it) -------------------------
    // Read, Blank Check, Erase, Checksum, Checksum Verify, Verify and Last Report are the
    // common part's, on this family's rows.
    // Programs the active object window into the device, again while Repeat or the next
    // device of a set asks for it.
    int ProgramDevice() override;
    // Append: the range dialog, whose Program starts the append.
    int AppendProgram() override;
    // The script's APPEND: device words from..to from file word fileFrom, then the append.
    int SetAppendRange(uint32_t deviceFrom, uint32_t deviceTo, uint32_t fileFrom) override;
    // Manual programming: the programmer prepared, then the dialog.
    int ManualProgram() override;

    // ---- JTAG devices (VireoJtag.cpp) ----------------------------------------------------------
    // Play XSVF File: the active XSVF file played on the device.
    int OnPlayXsvf() override;
    // Play JAM/STAPL File: JAM_INTERACTIVE asks for the action and the procedures, an action
    // index (0 to 13) runs that action, JAM_DEFAULT_FLOW the program's own flow.
    int PlayJam(int index) override;
    // The action names by index.
    static const char* JamActionName(int index);
    // The report texts of a run's outcome: the status line and socket 0's result text
    // (either may be empty) with its colour, and whether it passed.
    struct JamOutcome {
        std::string status;
        std::string result;
        int colour;
        bool passed;
    };
    static JamOutcome DescribeJamOutcome(int error, int32_t line, int32_t exitCode);

    // ---- Automatic type selection (VireoAutoType.cpp) ------------------------------------------
    // The signature dialog; when it ran the selection, the programmer settings go back to the
    // device's defaults.
    int AutoTypeSelect() override;
    bool CanAutoTypeSelect() const override { return true; }
    void SetAutoTypeAdapter(uint16_t adapter) override { m_autoTypeAdapter = adapter; }
    uint16_t GetAutoTypeAdapter() const { return m_autoTypeAdapter; }

    // ---- Operation plumbing ------------------------------------------------------------------
    // "HK", "HW0000", "HG" and the transform selector: the first steps of every body.
    int BeginOperation();
    int IsStatusOk() const override { return IsSocketZeroOk(); }
    int AnySpecialEnabled() const override { return m_specials.AnyEnabled() ? 1 : 0; }

    // ---- Special functions (VireoSpecials.cpp) -------------------------------------------------
    // The Special command: the family's dialog; 1 when one was shown.
    int OnSpecial() override;
    // A new device: the family's Auto flags and values, the flags sent ("HML") until one is
    // refused.
    void SetSpecialDefaults(int family, int variant);
    void LoadSpecialSettings(int slot) { m_specials.Load(slot, m_frame.specialsExamined); }
    void SaveSpecialSettings(int slot) const { m_specials.Save(slot, m_frame.specialsExamined); }
    CVireoSpecialSettings& GetSpecialSettings() { return m_specials; }

    // ---- Bodies (the common part runs them by operation code) -------------------------------
    // VireoRead.cpp.
    int ReadMemoryDevice() override;
    int ReadFuseDevice() override;
    // VireoCheck.cpp: blank check, erase, checksums.
    int BlankCheckMemoryDevice() override;
    int BlankCheckFuseDevice() override;
    int DoErase() override;
    int ChecksumMemoryDevice() override;
    int ChecksumFuseDevice() override;
    int ChecksumVerifyMemoryDevice() override;
    // VireoVerify.cpp; a JAM/STAPL device is verified by its player.
    int DoVerify() override;
    int VerifyMemoryDevice() override;
    int CompareMemoryDevice() override;
    int VerifyFuseDevice() override;
    // The fuse blank test on the device in the socket: 1 done (notBlank set), 0 failed.
    int ReadFuseBlankState(bool& notBlank);
    // VireoProgram.cpp; a JAM/STAPL device is programmed by its player.
    int DoProgram() override;
    int ProgramMemoryDevice() override;
    int ProgramFuseDevice() override;
    // VireoAppend.cpp: the append's command side (code 7) and its body (code 8).
    int StartAppendProgram() override;
    int DoAppendProgram() override;
    // JTAG bodies: a JAM/STAPL device's Program and Verify, the Play JAM body (code 36), the
    // XSVF body (code 35), and the run of the JAM/STAPL player with its report.
    int PlayJamProgram();
    int PlayJamVerify();
    int DoPlayJam();
    int PlayXsvf();
    int RunJamPlayer();
    // The automatic type selection's report (code 10) and its body (code 11).
    int StartAutoTypeSelect();
    int DoAutoTypeSelect();

    // ---- Steps of the programming cycles: 1 to go on, 0 to stop ---------------------------------
    int EraseBeforeProgram();
    int BlankCheckBeforeProgram();
    int DownloadMemoryData();
    int VerifyMemoryData();
    int BlankCheckFuseBeforeProgram();
    int DownloadFuseData();
    int VerifyFuseData();
    int DoPreProgSpecials();
    int ClearSpecialEnables();
    int SendSpecialEnables();
    int DoAutoSpecials();
    // The steps of the special routines and operations: 1 at once when the status shows an
    // error, else 1 done, 0 failed.
    int DoSpecialFunction(int index);
    int SendSpecialData(int index, uint32_t count, const uint8_t* data);
    int SendSpecialDataFromBuffer(uint32_t count, uint32_t address, int index);
    int ProgramSpecialFromBuffer(uint32_t count, uint32_t address);
    int ProgramSpecialBlock(uint32_t count, const uint8_t* data, uint32_t address);
    // The bodies of the special operations.
    int DoSpecialOperation(int code);
    int DoGenericSpecial();

    // ---- Serial numbers (VireoSerial.cpp) ------------------------------------------------------
    // The serial-number operation's body (code 13).
    int DoSerialNumbering() override;
    // The number's bytes into the device in the socket, then the next number written to the
    // control file. 1 also when there was nothing to write or the device refused the number
    // (which is then not used up); 0 when a command failed, a transfer stopped the body or
    // the control file could not be written.
    int WriteSerialBytes() override;
    // The device and the programmer settings ask for a blank check, and for a verify.
    bool IsBlankCheckWanted() const;
    bool IsVerifyWanted() const;

    // ---- Set of devices ------------------------------------------------------------------------
    // The file of the Program command is being programmed over several devices.
    bool IsSetMode() const { return m_setMode; }
    // Bytes of the file in the devices of the set before this one.
    uint64_t GetSetOffset() const { return m_setOffset; }
    // The devices a file of this highest address takes: every byte up to it, in devices of
    // deviceSize bytes.
    static uint32_t DevicesForFile(uint32_t highAddress, uint32_t deviceSize);

    // ---- IManualProgrammer ---------------------------------------------------------------------
    // The model the append and manual dialogs work on (as the frame's).
    CDeviceTypeDlg& DeviceModel() override { return m_device; }
    bool ReadLocation(uint32_t address, uint8_t* bytes, uint32_t count) override;
    bool ProgramLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                         int& result) override;
    void ResetAfterError() override;
    void EndManual() override;

    // ---- Fuse images
    // ----------------------------------------------------------------------------- Format-21
    // images: blocks of an 18-byte header (7 as u16, counts A and B, fill value, flags) and A x B
    // data bytes that must all hold the fill's low byte (flags bit 1) or 0. Reads no further than
    // length nor past imageSize: 1 not blank at position, 0 blank.
    static int ScanBlankImage(const uint8_t* image, uint32_t imageSize, uint32_t& position,
                              uint32_t length);
    // The sum of the E field behind n fuses: (e + 7) / 8 bytes, each bit-reversed and rotated
    // left by n mod 8.
    static uint16_t FuseFieldSum(const uint8_t* bytes, uint32_t fuseCount, uint32_t eBits);
    // The E bits of a fuse map by device code.
    static uint32_t EBitsOfDevice(uint16_t code);
    // The date and time of a device read: "Www Mmm dd hh:mm:ss yyyy", C locale, local time.
    static std::string ReadDateText(std::time_t when);
    // The wall clock of the read texts; tests fix it. Empty restores the system's.
    using WallClock = std::function<std::time_t()>;
    static void SetWallClock(WallClock clock);
    // The wall clock's time now.
    static std::time_t WallTime();

    // ---- IFrameController ----------------------------------------------------------------------
    // The append and signature dialogs run their bodies through the common dispatch.
    int RunOperation(int operationCode) override {
        return CHostProgrammerCtrl::RunOperation(operationCode);
    }
    // Automatic type selection, the JTAG players and the special operations.
    int RunFamilyOperation(int operationCode) override;
    void OnReportClosing() override;
    bool UsesJtagAdapter() const override;
    int ReportModel() const override;

    // ---- IDeviceTypeOwner ----------------------------------------------------------------------
    int GetAutoSpecial(int n) const override { return m_specials.GetAutoSpecial(n); }
    uint32_t GetCartridgeRamSize() const override { return m_specials.GetCartridgeRamSize(); }

    // ---- ISpecialController ---------------------------------------------------------------------
    int GetSpecialFlag(int index) const override { return m_specials.GetAutoSpecial(index + 1); }
    int SetSpecialEnable(int index, int on) override;
    void StoreSpecialFlag(int index, int on) override { m_specials.SetAutoSpecial(index + 1, on); }
    uint32_t GetSpecialValue(int index) const override { return m_specials.GetValue(index); }
    void SetSpecialValue(int index, uint32_t value) override { m_specials.SetValue(index, value); }
    int RunSpecialFunction(int index, uint32_t length, const uint8_t* data) override;
    int RunSpecialOperation(int code, SpecialOpArgs& args) override;
    ISpecialWindow* SpecialWindow(int kind) override;
    int ReadDeviceForSpecials() override { return ReadDevice(); }
    // The Prog buttons of the family-19, 36, 43 and 51 data-driven dialog: 0 for a family
    // without an operation.
    int RunSpecialByFamily(int family, int index) override;

protected:
    int SelectStoredDevice(uint16_t code, uint16_t adapter) override {
        return SetDeviceTypeByCode(code, adapter);
    }
    int PrepareProgrammer() override;
    void LoadFamilySettings(int slot) override { LoadSpecialSettings(slot); }
    void SaveFamilySettings(int slot) const override { SaveSpecialSettings(slot); }

private:
    // What a body does with the data of an upload.
    enum UploadVerdict { UPLOAD_USE, UPLOAD_SKIP, UPLOAD_STOP };

    // The device's code, adapter and data downloaded and "HT"/"HMK" sent; 0 after a message.
    int ApplyToProgrammer(bool& typeRefused);
    // Selects and applies again the device the programmer held before; none when that fails.
    void RestoreAppliedDevice();
    // The record's kind, download and bytes; 0 after a message.
    int SendDataRecord(int kind, const std::vector<uint8_t>& data);
    // A device-data transfer step was accepted; any other result is a message and 0.
    int RecordTaken(int transferResult);
    // An upload's call result and transfer result judged: the data is used, skipped (an
    // abort, or a refusal the programmer's state allows going on from; the body never passes)
    // or the body stops (message shown).
    UploadVerdict JudgeUpload(int called, int result);
    // The special steps' bytes of the window, taken through the frame; false after its message.
    bool SpecialBufferBytes(uint32_t address, uint32_t count, std::vector<uint8_t>& bytes);
    int AutoSpecialsByTable(int family, int variant);
    int AutoSpecialFamily(int family, int variant, bool& handled);
    int AutoSpecial40(int variant);
    // Family 40: the calibration byte read from the device and programmed where the record
    // behind the fuses at fuseAddress points; 0 when the read failed.
    int CalibrationCopy40(int variant, uint32_t fuseAddress);
    // One special packet by "HXS" after transfer kind 0, with its step status; the reply's data
    // into answer.
    int SendSpecialPacket(int index, const uint8_t* data, uint32_t count, SpecialBlock* answer);
    // The same packet on whatever transfer kind the programmer has; count is at most a
    // packet's data.
    int SendSpecialPacketAsIs(int index, const uint8_t* data, uint32_t count, SpecialBlock* answer);
    int UploadSpecial(uint32_t address, uint32_t count, uint8_t* into);
    // The steps of operations 14 to 29 once the status is good: SpecialOp14 to SpecialOp29.
    int SpecialOperationSteps(int code);
    int SpecialOp14();
    int SpecialOp15();
    int SpecialOp16();
    int SpecialOp17();
    int SpecialOp18();
    int SpecialOp19();
    int SpecialOp20();
    int SpecialOp21();
    int SpecialOp22();
    int SpecialOp23();
    int SpecialOp24();
    int SpecialOp25();
    int SpecialOp26();
    int SpecialOp27();
    int SpecialOp28();
    int SpecialOp29();
    // Operations 14 and 15: the configuration word (wordBytes at word), the ID locations, or
    // the word sent by special 2.
    int ConfigurationSteps(uint32_t word, uint32_t wordBytes, uint32_t idAddress);
    // A special packet of these data bytes, after transfer kind 0.
    int SpecialPacket(int index, std::initializer_list<uint8_t> data);
    // An upload of the state the steps left, while the status is still good.
    int UploadWhileOk(uint32_t address, uint32_t count, uint8_t* into);
    // While the status is good, the special that reads back: count data bytes of its reply.
    int ReadBackSpecial(int index, uint8_t* into, size_t count);
    // The closing exchanges of most bodies: socket 0 done ("HU0001" code 3), then "HL".
    int ReportDoneAndGetStatus(uint32_t value = 0);
    // Socket 0 done, with the value, while it holds no failure and nothing broke the body off;
    // 0 when the programmer could not be told.
    int ReportSocketDone(uint32_t value = 0);
    // The socket report, Finish and the result rule.
    int FinishWithReport();
    // The upload of the device's fuse data (selector parameter B bytes) into raw, a whole
    // work area, under the step name logId (0: none); used tells whether the data came whole.
    // 0 after a message.
    int UploadFuseImage(uint32_t logId, std::vector<uint8_t>& raw, bool& used);
    // The fuse blank test of an image: 1 not blank at position, 0 blank.
    int FuseImageNotBlank(const uint8_t* image, uint32_t& position) const;
    // How many bytes of a window the JTAG players read: address 0 to the highest address,
    // within what its window holds.
    static uint32_t PlayedSize(const WindowFacts& facts);
    // The bytes the players read, taken through the frame (a JAM/STAPL program's text within
    // its window, with a NUL after it); false after its message.
    bool TakePlayedBytes(std::vector<uint8_t>& bytes, bool text);
    // The body of a memory read, shared with the compare.
    int ReadMemoryInto(bool compare);
    // One verify pass of a memory device; 0 when an exchange failed.
    struct VerifyPass {
        int kind;       // transfer kind
        uint32_t logId; // step name
        int failure;    // socket-0 code of a mismatch
    };
    // The passes the programmer settings ask for.
    std::vector<VerifyPass> VerifyPasses() const;
    int VerifyMemoryPass(const VerifyPass& pass);
    int VerifyFusePass(const VerifyPass& pass);
    // A memory verify pass over the program-pass map, the window taken from offset bytes on.
    // Inside the programming cycle the programmer-comparing form sends every range whatever
    // the status, and the PC-comparing form asks no step status.
    int VerifyMemoryRanges(const VerifyPass& pass, uint32_t offset, bool inCycle);
    // A fuse verify pass of the window's fuse map. Inside the programming cycle the fuse count
    // was checked by the download.
    int VerifyFuseImage(const VerifyPass& pass, bool inCycle);
    // The window's fuse count matches the device (unless the selector says not to compare
    // it); message 150 otherwise.
    bool FuseCountMatches(const WindowFacts& facts) const;
    // The first steps, the passes while socket 0 holds no failure, socket 0 done, "HL" and
    // the socket report; 0 when an exchange failed.
    using PassBody = int (CVireoCtrl::*)(const VerifyPass&);
    int RunVerifyPasses(PassBody pass);
    // "HD00" and an operation of the programmer, while socket 0 holds no failure; 0 when an
    // exchange failed.
    int RunProgrammerStep(int (CHostProt::*step)(IHostReport*));
    // The body's start and the programmer's checksum over the device ("XA") with the status
    // that follows; 0 when an exchange failed.
    int RunDeviceChecksum();
    // The bytes of a download, block by block (offset, count).
    using BlockSource = std::function<const uint8_t*(uint32_t offset, uint32_t count)>;
    // 0 after a message; 1 also when a refusal or an abort ended the pass (noted in the frame).
    // Blocks carry at most blockSize bytes.
    int CompareDownload(uint32_t address, uint32_t count, const BlockSource& block,
                        uint32_t blockSize = kMemoryChunk);
    // One download of count bytes at the device address, block by block; judged as
    // programming data. 0 when the body stops.
    int ProgramDownload(uint32_t address, uint32_t count, const BlockSource& block);
    // Downloads a range until the programmer no longer asks for it again (socket code 20).
    int ProgramRange(uint32_t address, uint32_t count, const BlockSource& block);
    // The set-of-devices question and the next device's; the body's result.
    void OfferSetOfDevices(uint32_t highAddress);
    int EndOfSetDevice(uint32_t highAddress, int result);
    // The position reported for a byte of a mapped fuse image.
    uint32_t FusePosition(uint32_t byteIndex) const;
    // The memory checksum line after a verify, read or programming: programmer-computed or on
    // the PC over the image (a window taken from the set's offset on, or the window a read
    // made). 0 after a failed exchange or take.
    int ShowMemoryChecksum(IDeviceImage& image, bool withCrc, bool maskedSum);
    // The same over the target window from offset on, taken through the frame.
    int ShowTakenChecksum(uint32_t offset = 0);
    // The checksum line of a fuse map: the transform's recipe for format 21, else the
    // window's fuse checksum. 0 after a failed map or take.
    int ShowFuseChecksum();
    // The fuse count's range, checksum, texts and user signature of a fuse map read into the
    // buffer's window; 0 after a message.
    int FillFuseBuffer(CObjFile& buffer, uint8_t* window, uint32_t windowSize);

    // Members, in the order they are built.
    uint16_t m_autoTypeAdapter = 0;
    int m_lastRRecord = 0;
    int m_lastXRecord = 0;
    CObjDoc* m_compareSource = nullptr;
    CVireoSpecialSettings m_specials;
    // The special operation of the running report: its arguments, and whether the status was
    // bad when its body started.
    SpecialOpArgs m_specialArgs;
    // The window the special data dialogs edit, through the frame.
    CSpecialDataWindow m_specialWindow{m_frame};
    GenericSpecial m_generic;
    bool m_specialFailed = false;
    // The set of devices of the running Program command.
    uint64_t m_setOffset = 0;
    bool m_setMode = false;
    bool m_setDeclined = false;
    uint32_t m_setDeviceNumber = 0;
    // The device the programmer holds: what a refused selection goes back to.
    uint16_t m_appliedCode = 0;
    uint16_t m_appliedAdapter = 0;
    // What the next JAM/STAPL run is given: NAME=value texts and the action (empty: the
    // program's default flow).
    std::vector<std::string> m_jamVariables;
    std::string m_jamAction;
};
