#pragma once
// What the device, setting and programmer-RAM statements need of the controller that runs the
// script: its selected device, programmer settings and status record, and the same command
// methods the buttons call. Each family's host offers it; the families differ in the table
// of ScriptDeviceStatements.cpp and in what they leave at the defaults here.

#include <cstdint>

class CDeviceTypeDlg;
class CObjDoc;
class CProgSettingsDlg;
class CSerialNumDlg;
class ISpecialController;
struct HostStatusRecord;

class IScriptDevice {
public:
    virtual ~IScriptDevice() = default;

    virtual int Family() const = 0;
    virtual CDeviceTypeDlg& DeviceType() = 0;
    virtual CProgSettingsDlg& ProgSettings() = 0;
    // The status of the last operation.
    virtual const HostStatusRecord& Status() = 0;
    // A socket's checksum differed from the master checksum (or the expected one).
    virtual bool ChecksumMismatch() = 0;
    // The last operation reached its result and passed (not aborted, refused or broken off).
    virtual bool LastOperationPassed() = 0;
    // Sockets of the programmer: 1 for the single-socket families.
    virtual int SocketCount() const { return 1; }
    // The document the next operation works on.
    virtual void SetCurrentDocument(CObjDoc* document) = 0;

    // The commands, as the buttons run them: 1 when the report ran, 0 when a check stopped it.
    virtual int ProgramDevice() = 0;
    virtual int VerifyDevice() = 0;
    virtual int ReadDevice() = 0;
    virtual int Checksum() = 0;
    virtual int ChecksumVerify(uint32_t expected) = 0;
    virtual int BlankCheck() = 0;
    virtual int EraseDevice() = 0;
    // Selects the device of the code (0: none) and applies it; 0 when it cannot be applied.
    virtual int SetDeviceTypeByCode(uint16_t code) = 0;
    // The device type selection dialog.
    virtual int ChooseDeviceType() = 0;
    // Selection by the device's signature; 0 when not connected, cancelled or not offered.
    virtual int AutoTypeSelect() { return 0; }
    // The Program command is not to ask whether the special settings were examined.
    virtual void MarkSpecialsExamined() {}
    // APPEND: device words from..to from file word fileFrom, then the append.
    virtual int SetAppendRange(uint32_t, uint32_t, uint32_t) { return 0; }

    // The serial numbering, and the special functions' Auto flags and values.
    virtual CSerialNumDlg& SerialNumbering() = 0;
    virtual ISpecialController& Specials() = 0;
    // SPECIAL MANUAL (Garnet): special function n with the value at once; -1 for a function
    // the device's family does not have, 0 when it did not start, 1 when its report ran.
    virtual int ExecuteScriptSpecial(int, uint32_t) { return -1; }
    // PLAY_JAM (Vireo): the action of the code (-1: none) played from the current document; 0
    // when it did not start.
    virtual int PlayJamAction(int) { return 0; }

    // The programmer's RAM (Halcyon): its size in bytes (0: none fitted), the download of the
    // current document's range, the upload into a new window, the fill with the blank value.
    virtual uint32_t RamSize() { return 0; }
    virtual int SetDownloadRange(uint32_t, uint32_t, uint32_t) { return 0; }
    virtual int UploadBuffer() { return 0; }
    virtual int ClearRamBuffer() { return 0; }
};
