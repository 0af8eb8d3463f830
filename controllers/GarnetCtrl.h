#pragma once
// The Garnet controller: drives the Garnet programmers (Garnet, GarnetA to GarnetC) over the
// host protocol. The Garnet keeps no operation status of its own: the controller builds the
// status record before each operation and fills it from the replies of the range commands
// ("FB", "FC") and of the short-form transfers ("FR", "FP"). Every command needs the on-line
// mode; only Last Report also runs in demo mode.
//
// The bodies live in their own files: GarnetRead.cpp (read and compare), GarnetCheck.cpp
// (blank check, erase, checksums and the fuse images), GarnetVerify.cpp, GarnetProgram.cpp
// (the program cycles), GarnetAppend.cpp (append and manual programming) and
// EpromIndexAppend.cpp (the append of a block to an EPROM that carries an index).

#include "controllers/AppendRangeHolder.h"
#include "controllers/GenericSpecial.h"
#include "controllers/HostProgrammerCtrl.h"
#include "controllers/ManualProgDlg.h"
#include "platform/ShellState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CGarnetCtrl : public CHostProgrammerCtrl,
                    public CAppendRangeHolder,
                    public IManualProgrammer {
public:
    // The operation codes the Garnet runs beyond the common part's.
    enum : int {
        OP_SPECIAL_ADDRESS = 17, // the lowest locked address (family 15)
        OP_SPECIAL_STATUS = 18,  // the status byte (family 16)
    };
    // Memory reads and compares move at most this much per upload.
    static constexpr uint32_t kMemoryChunk = 0x20000;
    // The host version the Garnet is told at connect (not the program's own).
    static constexpr uint16_t kHostVersion = 0x0530;
    // The marker file in the data folder that turns Append into the EPROM-index append.
    static constexpr const char* kEpromIndexMarker = "telmor.dat";

    CGarnetCtrl();
    ~CGarnetCtrl() override;
    CGarnetCtrl(const CGarnetCtrl&) = delete;
    CGarnetCtrl& operator=(const CGarnetCtrl&) = delete;

    // ---- Connection and settings -----------------------------------------------------------
    // The model of an identity text (the letters compared without case); 0 for none.
    static int ModelOfIdentity(const std::string& identity);

    // ---- Device type -------------------------------------------------------------------------
    // Sends the selected device to the programmer: its type code, its parameter block and
    // the adapter hint; 1, or 0 when the programmer refused.
    int ApplyDeviceType() override;
    // The text of the adapter hint: none for 0, the catalogue's designation where it has one.
    static std::string AdapterText(uint16_t adapter);
    // The value of parameter k (1 to 12) of the parameter block.
    static uint32_t ParameterValue(const DeviceInfo& info, int k);

    // ---- Commands (1 when the report ran, 0 when a check stopped it) -------------------------
    // Read, Blank Check, Erase, Checksum, Checksum Verify, Verify and Last Report are the
    // common part's, on this family's rows.
    int ProgramDevice() override;
    // Append: the append range dialog, or the EPROM-index append when the marker
    // file is in the data folder.
    int AppendProgram() override;
    // Checks and stores an append range in device addresses, then appends; 1 when the append
    // report ran.
    int SetAppendRange(uint32_t deviceStart, uint32_t deviceEnd, uint32_t fileStart) override;
    // The append report over the stored range (operation 8).
    int StartAppendProgram() override;
    int ManualProgram() override;

    // ---- Operation plumbing ------------------------------------------------------------------
    // A status record for a new operation: status code op, every socket idle, no checksum.
    void ResetStatus(int operation);
    int IsStatusOk() const override { return IsSocketZeroOk(); }
    // Socket 0 idle becomes done.
    void MarkSocketOkIfIdle();

    // ---- Serial numbers (GarnetSerial.cpp) -----------------------------------------------------
    int DoSerialNumbering() override;
    // The number's bytes into the device ("FP"), then the next number written to the control
    // file. A transfer the programmer refuses is reported and fails the socket, and the
    // number is not used up. 0 when a command failed or the control file could not be
    // written.
    int WriteSerialBytes() override;
    int AnySpecialEnabled() const override { return 0; }
    // A new device: the special values cleared and set to the family's; the Auto flags, which
    // the Garnet never performs, stay as they are.
    void SetSpecialDefaults(int family, int variant);

    // ---- Special functions (GarnetSpecials.cpp) ------------------------------------------------
    int OnSpecial() override;
    // The script's SPECIAL MANUAL n [value]: the function of the device's family, the result
    // of RunSpecialFunction; -1 for a family or number the Garnet has none of, which the
    // script reports as its error 10421.
    int ExecuteScriptSpecial(int number, uint32_t value) override;
    int DoGenericSpecial();
    int DoSpecialAddress();
    int DoSpecialStatus();
    // The special index the script's function n sends for a family; -1 for none.
    static int ScriptSpecialIndex(int family, int number);

    // ---- ISpecialController --------------------------------------------------------------------
    int GetSpecialFlag(int index) const override {
        return index >= 0 && index < 5 ? m_specialFlags[static_cast<size_t>(index)] : 0;
    }
    // The Garnet performs no Auto specials: its flags are shown, never sent.
    int SetSpecialEnable(int, int) override { return 1; }
    void StoreSpecialFlag(int, int) override {}
    uint32_t GetSpecialValue(int index) const override {
        return index >= 0 && index < 5 ? m_specialValues[static_cast<size_t>(index)] : 0;
    }
    void SetSpecialValue(int index, uint32_t value) override {
        if (index >= 0 && index < 5)
            m_specialValues[static_cast<size_t>(index)] = value;
    }
    int RunSpecialFunction(int index, uint32_t length, const uint8_t* data) override;
    // Operations 17 (args.data: 2 bytes, left as they were: the Garnet's answer carries no
    // data) and 18 (args.data: the status byte sent); always 1 once the report ran.
    int RunSpecialOperation(int code, SpecialOpArgs& args) override;
    bool HasEpromIndexMarker() const;
    // Whether the last append body ran to its end with the device programmed.
    bool LastAppendPassed() const { return m_lastAppendPassed; }

    // ---- IFrameController ----------------------------------------------------------------------
    // The append dialog run their bodies through the common dispatch.
    int RunOperation(int operationCode) override {
        return CHostProgrammerCtrl::RunOperation(operationCode);
    }
    // Every Garnet model reports as the Garnet.
    int ReportModel() const override { return MODEL_GARNET; }
    bool AcceptsFormat(int fileKind, int readerFormat, int formatVariant) const override;

    // ---- IManualProgrammer ---------------------------------------------------------------------
    // The model the append and manual dialogs work on (as the frame's).
    CDeviceTypeDlg& DeviceModel() override { return m_device; }
    bool ReadLocation(uint32_t address, uint8_t* bytes, uint32_t count) override;
    bool ProgramLocation(uint32_t address, const uint8_t* bytes, uint32_t count,
                         int& result) override;
    // After a refused write the status record starts again, so the next location can be
    // programmed.
    void ResetAfterError() override;
    // The Garnet needs nothing when manual programming ends.
    void EndManual() override {}

protected:
    int SelectStoredDevice(uint16_t code, uint16_t) override { return SetDeviceTypeByCode(code); }

    // ---- Bodies (the common part runs them by operation code) -------------------------------
    // The Garnet keeps no status of its own: every body starts from a new status record.
    void StartStatus(int operation) override;
    // The special operations.
    int RunFamilyOperation(int operationCode) override;
    // A memory device: read into a new window or compared with the target window (GarnetRead),
    // "FB" and "FC" over the device (GarnetCheck), verify (GarnetVerify), program and append
    // (GarnetProgram, GarnetAppend).
    int ReadMemoryDevice() override;
    int CompareMemoryDevice() override;
    int BlankCheckMemoryDevice() override;
    int ChecksumMemoryDevice() override;
    int ChecksumVerifyMemoryDevice() override;
    int VerifyMemoryDevice() override;
    int ProgramMemoryDevice() override;
    int DoAppendProgram() override;
    // A fuse device: its image uploaded, tested, summed, compared or downloaded.
    int ReadFuseDevice() override;
    int BlankCheckFuseDevice() override;
    int ChecksumFuseDevice() override;
    int VerifyFuseDevice() override;
    int ProgramFuseDevice() override;
    // The erase special, for either kind.
    int DoErase() override;

private:
    // The checks of a command the frame has no row for: on line, a device type, the device's
    // flags; false after the beep or message.
    bool CheckWriteCommand(uint8_t forbiddenFlags3);
    // The device's parameter block and the adapter hint; 0 when the programmer refused.
    int SendParameters(const DeviceInfo& info);
    int SendAdapterHint(const DeviceInfo& info);
    // The append range back to the whole device.
    void ResetAppendRange();
    // The object window an append takes its data from: the one the EPROM-index append
    // named (while it is still open), else the active object window.
    CObjDoc* AppendSource() const;

    // An upload of the body: 1 go on (result tells whether the data came), 0 stop. A result
    // other than 0 ends the transfer's loop; an abort is noted so the body never passes.
    int UploadChunk(uint32_t address, uint32_t count, uint8_t* data, int& result);
    // "FC" over the device; 0 after a message.
    int ChecksumOverDevice();
    // The body's start and the checksum over the device in socket 0; 0 after a message.
    int RunDeviceChecksum();
    // The device's checksum line, with the status record kept as it was; 0 after a message.
    int ShowDeviceChecksum();
    // The socket report, then Finish and the result rule.
    int FinishWithReport();
    // The read of a memory device into a new window, shared with the compare.
    int ReadMemoryInto(bool compare);

    // Fuse images.
    // The raw fuse image of the device (selector parameter B bytes) into raw; used tells
    // whether the upload came whole. 0 after a message.
    int UploadFuseImage(uint32_t logId, std::vector<uint8_t>& raw, bool& used);
    // The raw image through the transform map and the E-map into image; 0 after a message.
    int UploadCheckImage(uint32_t logId, std::vector<uint8_t>& image, bool& used);
    // The fuse blank test of an image: 1 not blank at position, 0 blank.
    int FuseImageNotBlank(const uint8_t* image, uint32_t& position) const;
    // The comparison of a fuse verify: socket 0 marked at the first difference; 0 after a
    // message.
    int CompareFuseImage();

    // Programming.
    // The status is good and the user did not abort: the next hardware step may run.
    bool Going() const;
    bool IsBlankCheckWanted() const;
    int BlankCheckBeforeProgram();
    int BlankCheckFuseBeforeProgram();
    int ReadFuseBlankState(bool& notBlank);
    int DownloadMemoryData();
    int DownloadFuseData();
    int VerifyFuseData();
    // Sends count bytes of the target window from fileAddress as one download to
    // deviceAddress, window by window, taken through the frame; 0 after a message.
    int DownloadRange(uint32_t deviceAddress, uint32_t fileAddress, uint32_t count);
    // The bytes of a download, block by block (offset, count).
    using BlockSource = std::function<const uint8_t*(uint32_t offset, uint32_t count)>;
    // One short-form download of count bytes in blocks of at most chunk; an early reply or
    // an abort is noted. 0 after a message.
    int DownloadBytes(uint32_t deviceAddress, uint32_t count, uint32_t chunk,
                      const BlockSource& block);
    // The Need Blank Device dialog: 1 program anyway, 0 abort, -1 test the device again.
    int AskForBlankDevice();

    // The EPROM-index append (EpromIndexAppend.cpp).
    int AppendEpromIndex(CObjDoc& source);
    // An append of a range of the window (unattended: its report closes by itself when it
    // passes), its report naming namedAs's file where given; true when it programmed the
    // device.
    bool AppendRangeFrom(CObjDoc& source, uint32_t deviceStart, uint32_t deviceEnd,
                         uint32_t fileStart, bool unattended, CObjDoc* namedAs = nullptr);

    // Members, in the order they are built.
    CObjDoc* m_compareSource = nullptr;
    CObjDoc* m_appendSource = nullptr;
    CObjDoc* m_appendNamedAs = nullptr;
    bool m_lastAppendPassed = false;
    uint32_t m_setFileOffset = 0;
    bool m_setMode = false;
    bool m_setDeclined = false;
    int m_setDeviceCounter = 0;
    std::array<int, 5> m_specialFlags{};
    std::array<uint32_t, 5> m_specialValues{};
    SpecialOpArgs m_specialArgs;
    GenericSpecial m_generic;
};
