#pragma once
// What the host-protocol programmers (Vireo, Garnet, Halcyon) have in common: the device model,
// the protocol, the programmer settings, the serial numbers, the transforms and the operation
// frame; the connection, the settings restore and the favourites; the active script. Each
// family gives one row of HostFamilyTraits (the connection modes its steps run
// in, what may fail a load) and adds its operations.

#include "buffer/DocServices.h"
#include "buffer/ObjFileTypes.h"
#include "controllers/OperationFrame.h"
#include "controllers/ProgSettingsDlg.h"
#include "controllers/ProgrammerController.h"
#include "controllers/ScriptController.h"
#include "controllers/SerialNumDlg.h"
#include "controllers/TakenImage.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/DeviceTypeOwner.h"
#include "devices/Xforms.h"
#include "link/HostProt.h"
#include "specials/SpecialController.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The operation frame's rows of the commands every family runs the same way.
struct HostCommandRows {
    FrameCommand read;
    FrameCommand blankCheck;
    FrameCommand erase;
    FrameCommand checksum;
    FrameCommand checksumVerify;
    FrameCommand verify;
};

// One family of host-protocol programmers, as data.
struct HostFamilyTraits {
    // Its row of platform/ProgrammerFamilies (the models' identities, the transforms).
    int family;
    // The identity texts compare without letter case.
    bool identityIgnoresCase;
    // The host version told at connect (0: the program's own), with these bits set.
    uint16_t hostVersion;
    uint16_t hostVersionFlags;
    // Connect takes the model the main window found (else the family's first).
    bool modelFromFrame;
    // The connection modes in which a device type is applied to the programmer, the stored
    // device of a settings restore too.
    FrameModes deviceModes;
    // Settings the programmer refuses fail the restore.
    bool refusedSettingsFailLoad;
    HostCommandRows commands;
};

class CHostProgrammerCtrl : public IProgrammerController,
                            public IFrameController,
                            public IDeviceTypeOwner,
                            public IHostProtOwner,
                            public IDocumentController,
                            public IScriptController,
                            public ISerialNumberOwner,
                            public ISpecialController {
public:
    // The operation codes every family runs under the same number.
    enum : int {
        OP_READ = 1,
        OP_BLANK_CHECK = 2,
        OP_ERASE = 3,
        OP_CHECKSUM = 4,
        OP_CHECKSUM_VERIFY = 5,
        OP_VERIFY = 6,
        OP_APPEND_START = 7, // the append's command side
        OP_APPEND = 8,
        OP_PROGRAM = 9,
        OP_LAST_REPORT = 12,
        OP_SERIAL_NUMBER = 13,
        OP_SPECIAL = 30, // the generic special operation
    };

    explicit CHostProgrammerCtrl(const HostFamilyTraits& traits);
    ~CHostProgrammerCtrl() override;
    CHostProgrammerCtrl(const CHostProgrammerCtrl&) = delete;
    CHostProgrammerCtrl& operator=(const CHostProgrammerCtrl&) = delete;

    // ---- Connection and settings -----------------------------------------------------------
    // The model the main frame found; on line Connect replaces it by the identified one.
    void SetModel(int model) { m_model = model; }
    int GetModel() const { return m_model; }
    // Identifies the programmer when on line (an identity of another programmer is refused
    // with a message and disconnects), sets the members up for the model, prepares the
    // programmer and loads the settings; the connection mode. In the modes that send a device
    // to the programmer it starts without one: the device afterwards is the one the settings
    // restore and the programmer accepts.
    int Connect();
    int Disconnect() override;
    // Restores the settings of the model (slot -1) or of a favourite (0 to 9); 0 when the
    // stored device type cannot be applied (or, where the family says so, the settings
    // cannot be sent).
    int LoadSettings(int slot);
    // The model a family's identity text names; MODEL_NONE for none.
    static int ModelIn(const HostFamilyTraits& traits, const std::string& identity);

    // ---- Device type -------------------------------------------------------------------------
    // Applies the device selected in the model to the programmer; 1, or 0 when refused. A beep
    // and 0 outside the family's modes.
    int SetDeviceType();
    int ChooseDeviceType() override { return m_device.DoModal(); }
    IDeviceTypeOwner& DeviceTypeOwner() override { return *this; }
    CDeviceTypeDlg& GetDeviceTypeDlg() override { return m_device; }
    CProgSettingsDlg& GetProgSettings() override { return m_settings; }
    CSerialNumDlg& GetSerialNumbering() { return m_serial; }
    CHostProt& GetProtocol() { return m_protocol; }
    COperationFrame& GetFrame() { return m_frame; }
    const std::string& GetActiveScript() const { return m_activeScript; }
    void SetReportOperation(int operation);
    // An Auto special function is enabled for the next Program.
    virtual int AnySpecialEnabled() const = 0;

    // ---- IProgrammerController ---------------------------------------------------------------
    void Start(int model) override;
    void SaveModelSettings() override;
    bool SerialArmed() override { return m_device.IsTypeSet() && m_serial.IsActive() != 0; }
    bool SpecialArmed() override { return m_device.IsTypeSet() && AnySpecialEnabled() != 0; }
    IScriptController* Scripts() override { return this; }

    // ---- Commands (1 when the report ran, 0 when a check stopped it) -------------------------
    int ReadDevice() override { return m_frame.RunCommand(m_traits.commands.read); }
    int BlankCheck() override { return m_frame.RunCommand(m_traits.commands.blankCheck); }
    int EraseDevice() override { return m_frame.RunCommand(m_traits.commands.erase); }
    int Checksum() override { return m_frame.RunCommand(m_traits.commands.checksum); }
    // The checksum the device is compared with.
    int ChecksumVerify(uint32_t expected);
    // 0 verify against the active object window; 1 compare: read the device into a new
    // window and report the differences.
    int VerifyDevice(int compare) override;
    int ShowLastReport() override { return m_frame.ShowLastReport(); }

    // ---- Serial numbers ------------------------------------------------------------------------
    // The "Serial Numbering" window: 1 when it ran.
    int OpenSerialNumbering() override;
    // The serial-number operation, when the file's width is the device's.
    int ProgramSerialNumber() override;
    // The next numbers into the devices in the sockets, as the family writes them; a number a
    // device refuses is not used up. 0 when a command failed, a transfer stopped the body or
    // the control file could not be written.
    virtual int WriteSerialBytes() = 0;
    // The report's label of socket 0's number; a family of several sockets shows each one's.
    virtual int ReportSerial();
    // The same steps while serial numbering is active; 1 at once otherwise.
    virtual int WriteSerialIfActive();
    int ReportSerialIfActive();

    // ---- Scripts -----------------------------------------------------------------------------
    // What the device, setting and programmer-RAM statements of a script ask of the
    // controller, besides the commands above; what a family lacks answers as "none".
    // A socket's checksum differed from the master checksum (or the expected one).
    bool ChecksumMismatch() { return m_protocol.GetMasterMismatch() != 0; }
    // The last operation reached its result and passed (not aborted, refused or broken off).
    bool LastOperationPassed() const { return m_frame.LastOperationPassed(); }
    // The operator (or the program's end) aborted the last operation in its report.
    bool LastOperationAborted() const { return m_frame.OperatorAborted(); }
    // Sockets of the programmer: 1 at least.
    int SocketCount() const;
    // Verify against the active object window.
    int VerifyWindow() { return VerifyDevice(0); }
    // Selects the device of the code (0: none) and applies it; 0 when it cannot be applied.
    int SetDeviceTypeByCode(uint16_t code, uint16_t adapter = 0) {
        return SelectAndApply(code, adapter);
    }
    // Selection by the device's signature; 0 when not connected, cancelled or not offered.
    virtual int AutoTypeSelect() { return 0; }
    // The Program command is not to ask whether the special settings were examined.
    void MarkSpecialsExamined() { m_frame.specialsExamined = true; }
    // APPEND: device words from..to from file word fileFrom, then the append.
    virtual int SetAppendRange(uint32_t, uint32_t, uint32_t) { return 0; }
    ISpecialController& Specials() { return *this; }
    // SPECIAL MANUAL: special function n with the value at once; -1 for a function the
    // device's family does not have, 0 when it did not start, 1 when its report ran.
    virtual int ExecuteScriptSpecial(int, uint32_t) { return -1; }
    // PLAY_JAM: the action of the code (-1: none) played from the current document; 0 when it
    // did not start.
    int PlayJamAction(int action) { return PlayJam(action); }
    // The programmer's RAM: its size in bytes (0: none fitted), the download of the current
    // document's range, the upload into a new window, the fill with the blank value.
    virtual uint32_t RamSize() { return 0; }
    virtual int SetDownloadRange(uint32_t, uint32_t, uint32_t) { return 0; }
    virtual int UploadBuffer() { return 0; }
    virtual int ClearRamBuffer() { return 0; }
    // The family's own settings of a slot, restored after the device and saved after it.
    virtual void LoadFamilySettings(int) {}
    virtual void SaveFamilySettings(int) const {}

    int Family() const override { return m_traits.family; }
    int ScriptFamily() const override { return m_traits.family; }
    int ScriptModel() const override { return m_model; }
    std::string& ScriptFileName() override { return m_activeScript; }
    CHostProgrammerCtrl* ScriptDevice() override { return this; }
    int SelectScript() override;
    int RunScriptButton() override;
    ScriptRunResult RunScript(const std::string& path) override;
    int EditScript() override;

    // ---- Fuse images -------------------------------------------------------------------------
    static uint16_t ByteSum(const uint8_t* bytes, uint32_t count);

    // ---- IFrameController ----------------------------------------------------------------------
    // The body of an operation code: the codes above, then the family's own.
    int RunOperation(int operationCode) override;
    CDeviceTypeDlg& DeviceModel() override { return m_device; }
    CHostProt* Protocol() override { return &m_protocol; }
    int ReportFamily() const override { return m_traits.family; }
    bool SerialNumberingActive() const override { return m_serial.IsActive() != 0; }
    bool SerialNumbersWordWidth() const override { return m_serial.IsWordWidth() != 0; }
    bool SerialNumberTakeable() override { return m_serial.CanTakeSerial(); }
    void SerialNumberingDone() override { m_serial.ReleaseRooms(); }

    // ---- IDeviceTypeOwner ----------------------------------------------------------------------
    int GetReportOperation() const override { return m_reportOperation; }
    int GetChecksumWidth() const override { return m_settings.GetChecksumWidth(); }
    int ApplySelectedDevice() override { return SetDeviceType(); }
    // Only a code that became the selected device counts: a code no record has keeps the
    // device before (and its message has been shown).
    int SelectDeviceByCode(uint16_t code) override {
        return SelectStoredDevice(code, 0) && m_device.GetDeviceCode() == code ? 1 : 0;
    }
    void ResetSettingsToDevice() override { m_settings.ResetToDeviceDefaults(); }
    void SaveToFavourite(int slot) override;
    int LoadFromFavourite(int slot) override { return LoadSettings(slot); }

    IDeviceImage* GetOperationImage() const override { return TargetImage(); }

    // ---- IHostProtOwner: as the family's row says it knows fuse maps. --------------------------
    bool IsFuseDevice() const override;
    bool IsJedecDevice() const override;
    void ReviewStatus(HostStatusRecord& status) const override {
        m_frame.MarkInterruptedSockets(status);
    }
    // ---- ISerialNumberOwner, ISpecialController ------------------------------------------------
    const CDeviceTypeDlg& SerialDevice() const override { return m_device; }
    CDeviceTypeDlg& SpecialDevice() override { return m_device; }
    int SpecialFamily() const override { return m_traits.family; }

    // ---- IDocumentController -------------------------------------------------------------------
    void SetCurrentDocument(CObjDoc* document) override { m_frame.SetTargetDocument(document); }
    CObjDoc* GetCurrentDocument() const override { return m_frame.GetTargetDocument(); }

protected:
    // The status code of a checksum in the status record.
    static constexpr int kChecksumStatusCode = 6;

    // Manual programming's write: count bytes at a device address in the family's packet
    // form. False when the link failed; true with result not XFER_OK when the programmer
    // refused, and nothing more is sent then.
    bool DownloadLocation(uint32_t address, const uint8_t* bytes, uint32_t count, int& result,
                          bool shortForm);

    // ---- Bodies, run by RunOperation ---------------------------------------------------------
    // Read, Blank Check, Checksum, Checksum Verify, Verify and Program run the family's body
    // for a memory device or for a fuse device (JEDEC, POF), after the report is told the
    // operation and the status record is started; a family whose bodies do not split by the
    // kind of device gives whole bodies instead.
    virtual int DoReadDevice();
    virtual int DoBlankCheck();
    virtual int DoErase() = 0;
    virtual int DoChecksum();
    virtual int DoChecksumVerify();
    virtual int DoVerify();
    virtual int DoProgram();
    virtual int DoSerialNumbering() = 0;
    virtual int DoLastReport() { return m_frame.DoLastReport(); }
    // The append's command side and its body; none by default.
    virtual int StartAppendProgram() { return 0; }
    virtual int DoAppendProgram() { return 0; }
    // The family's own operation codes; 0 for a code it does not know.
    virtual int RunFamilyOperation(int) { return 0; }
    // The status record an operation starts from, by its status code; the programmer keeps
    // its own by default.
    virtual void StartStatus(int) {}
    // The bodies by kind of device; none by default.
    virtual int ReadMemoryDevice() { return 0; }
    virtual int ReadFuseDevice() { return 0; }
    virtual int BlankCheckMemoryDevice() { return 0; }
    virtual int BlankCheckFuseDevice() { return 0; }
    virtual int ChecksumMemoryDevice() { return 0; }
    virtual int ChecksumFuseDevice() { return 0; }
    virtual int ChecksumVerifyMemoryDevice() { return 0; }
    virtual int VerifyMemoryDevice() { return 0; }
    // Verify's compare: the device read into a new window, the differences reported.
    virtual int CompareMemoryDevice() { return 0; }
    virtual int VerifyFuseDevice() { return 0; }
    virtual int ProgramMemoryDevice() { return 0; }
    virtual int ProgramFuseDevice() { return 0; }

    // The device of a code selected and applied, as the family does it; 1 also when no record
    // has the code (its message shown), 0 when refused.
    virtual int SelectStoredDevice(uint16_t code, uint16_t adapter) = 0;
    // What SetDeviceType does for the family once the mode allows it and the log has the code.
    virtual int ApplyDeviceType() = 0;
    // The device of a code selected and applied; a beep and 0 outside the family's modes, 1
    // also when no record has the code (its message shown, the device before kept).
    int SelectAndApply(uint16_t code, uint16_t adapter);
    // What the programmer needs once connected, before the settings are loaded; 0 disconnects.
    virtual int PrepareProgrammer() { return 1; }
    COperationReport* Report() const { return m_frame.Report(); }
    // The device address of a byte address, by the device's width.
    uint32_t DeviceAddress(uint32_t byteAddress) const;
    // The target window as the device image of the running operation, read through the
    // frame's take.
    IDeviceImage* TargetImage() const;
    // The status is good and socket 0 idle or done: the status test of a one-socket family.
    int IsSocketZeroOk() const;
    // The closing steps of the checksum bodies, once the status record holds the device's
    // answer: the socket report, the checksum line while the status is good, Finish; 0 when
    // the report could not be built.
    int ReportDeviceChecksum();
    // The same for a fuse image's checksum in socket 0: the record says checksum (status code
    // 6) unless it failed, and an interrupted body shows no checksum.
    int ReportFuseChecksum();
    // Checksum Verify: the socket report compares socket 0 with the value expected, which the
    // report shows; a mismatch or a failure keeps the report open.
    int ReportChecksumVerify();
    // Refuses (message) fuse data that would not fit the 0x80000-byte work areas, and a
    // buffer window too small to be mapped as a whole fuse image.
    bool FuseDataFits(uint64_t bytes) const;
    bool WindowHoldsFuseImage(uint32_t windowSize) const;
    // The target window's fuse map, its whole window from address 0, taken through the frame
    // (facts, when given, taken with it); false after a message.
    bool TakeFuseWindow(std::vector<uint8_t>& window, WindowFacts* facts = nullptr);

    // Members, in the order they are built.
    CXforms m_xforms;
    CHostProt m_protocol;
    CProgSettingsDlg m_settings;
    CSerialNumDlg m_serial;
    CDeviceTypeDlg m_device;
    COperationFrame m_frame;
    int m_reportOperation = ROP_NONE;
    int m_model = 0;
    uint16_t m_hostVersionReply = 0;
    uint16_t m_firmwareVersion = 0;
    std::string m_activeScript;
    // Made once with the frame; each use starts with nothing taken.
    mutable std::optional<CTakenImage> m_operationImage;
    // What the running Verify and Checksum Verify were asked for.
    int m_compareMode = 0;
    uint32_t m_expectedChecksum = 0;

private:
    using Body = int (CHostProgrammerCtrl::*)();
    // An operation's start and its body for the kind of device in force.
    int RunDeviceBody(int operation, Body memory, Body fuse);
    // The members told the family and the model.
    void SetUpMembers();
    // The active script's setting of a slot.
    void LoadScriptSetting(int slot);
    void SaveScriptSetting(int slot);

    const HostFamilyTraits& m_traits;
};
