#pragma once
// The current-device model of one programmer controller: the selected device decoded from
// the device database, the questions every subsystem asks about it, the command enables,
// the status-bar texts, the "Type Settings" in the settings store, and the device-list scan
// with its filters and match list. The selection dialog itself is a view over this model;
// nothing here knows the user-interface toolkit.

#include "devices/DeviceInfo.h"
#include "devices/DeviceTypeOwner.h"
#include "devices/MemoryMap.h"
#include "platform/CurrentDevice.h"

#include <cstdint>
#include <string>
#include <vector>

class CDeviceDatabase;
class CObjFile;

// One listed record of the device-list scan.
struct DeviceMatch {
    std::string name; // 0xFA bytes already blanks
    int32_t manufacturer = 0;
    int32_t package = 0;
    int32_t adapter = 0; // for the connected family
    int32_t record = 0;  // record index in the database
};

// What the selection dialog shows of a running scan.
class IDeviceScanView {
public:
    virtual ~IDeviceScanView() = default;
    // A scan (re)starts: the list and the count are empty.
    virtual void OnScanStart() {}
    // Match i was added.
    virtual void OnMatchAdded(size_t /*index*/) {}
    // The scan ended, at the end of the file or on a stop request.
    virtual void OnScanEnd() {}
};

class CDeviceTypeDlg : public ICurrentDevice {
public:
    explicit CDeviceTypeDlg(IDeviceTypeOwner* owner = nullptr);
    ~CDeviceTypeDlg() override;
    CDeviceTypeDlg(const CDeviceTypeDlg&) = delete;
    CDeviceTypeDlg& operator=(const CDeviceTypeDlg&) = delete;

    // Life cycle, called by the owner when it connects and disconnects. SetFamily also
    // registers the model as the current device of that family.
    void SetModel(int model) { m_model = model; }
    void SetFamily(int family);
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }
    IDeviceTypeOwner* GetOwner() const { return m_owner; }
    void OpenDatabase();
    void CloseDatabase();
    long long GetDatabaseLength() const { return m_databaseLength; }

    // Selecting a device.
    int SelectByCode(uint16_t code, uint16_t adapter);
    int DecodeRecord(CDeviceDatabase& database, uint32_t record);

    // ICurrentDevice
    bool HasDeviceType() const override { return IsTypeSet(); }
    uint16_t GetDataMask() const override;

    // Accessors.
    const DeviceInfo& GetDeviceInfo() const { return m_info; }
    bool IsTypeSet() const { return m_info.Code != 0; }
    uint16_t GetDeviceCode() const { return m_info.Code; }
    uint16_t GetAdapter() const { return m_info.Adapter; }
    int GetWidthCode() const override;
    static int FileKindFromCode(uint8_t kind);
    int GetFileKind() const override { return FileKindFromCode(m_info.FileKind); }
    int GetDefaultFormat() const override;
    bool IsJam() const { return GetFileKind() == 23; }
    bool IsXsvf() const { return GetFileKind() == 26; }
    bool IsJedecOrPof() const;
    bool IsJedec() const { return GetFileKind() == 19; }
    bool IsFamily35() const { return m_info.Family == 35; }
    uint32_t GetModelMask() const;
    uint16_t GetLogicNumber() const { return m_info.LogicNumber; }
    uint16_t GetExtensionNumber() const { return m_info.ExtensionNumber; }
    uint16_t GetActualTransform() const { return m_actualTransform; }
    uint32_t GetMappedFuseCount() const { return m_info.MappedFuseCount; }
    void SetMappedFuseCount(uint32_t count) { m_info.MappedFuseCount = count; }
    uint32_t GetTransferLength() const { return m_selectorParamB; }
    uint16_t GetParam(int n) const;
    uint16_t GetHwValue() const { return m_hwValue; }
    uint16_t GetHgValue() const { return m_hgValue; }
    bool IsReadOnly() const;
    bool IsErasable() const;
    bool CannotRead() const;
    bool AllowsSerialNumbers() const;
    bool AllowsAppend() const;
    bool AllowsManual() const;
    bool UsesProgrammerChecksum() const;
    bool UsesJtagVoltage() const;
    bool SkipsVerifyPass() const;
    bool ErasesBeforeProgram() const;
    bool SkipsBlankCheck() const;
    bool RefusesSetOfDevices() const;

    // Setters of the transform selector and the controllers.
    int SetMiscValue(int index, uint16_t value);
    void SetTransformNo(uint16_t n) { m_actualTransform = n; }
    void ClearMiscValues();
    void SetHwValue(uint16_t v) { m_hwValue = v; }
    void SetHgValue(uint16_t v) { m_hgValue = v; }
    uint32_t GetSelectorParamA() const { return m_selectorParamA; }
    uint32_t GetSelectorParamB() const { return m_selectorParamB; }
    void SetSelectorParamA(uint32_t v) { m_selectorParamA = v; }
    void SetSelectorParamB(uint32_t v) { m_selectorParamB = v; }

    // Command enables.
    bool CanAppend() const;
    bool CanBlankCheck() const { return IsUsable(); }
    bool CanChecksum() const;
    bool CanProgram() const { return IsUsable(); }
    bool CanRead() const;
    bool CanVerify() const;
    bool CanErase() const;
    bool CanManual() const;
    bool HasSpecialFunctions() const;
    bool CanSerialNumber() const { return IsUsable(); }
    bool CanPlayJamOrXsvf() const { return IsTypeSet() && (IsJam() || IsXsvf()); }
    bool CanPlayJam() const { return IsTypeSet() && IsJam(); }
    bool CanPlayXsvf() const { return IsTypeSet() && IsXsvf(); }

    // Memory maps: one inclusive range per call on the program-wide range cursor; first
    // restarts it. Areas are MemoryArea values 0 to 6.
    int GetAddressRange(int area, uint32_t& start, uint32_t& end, int first) const;
    int GetAreaSize(int area) const;
    uint32_t GetAreaEnd(int area) const;
    // The last address of one device's image in a file: the device's last byte, or beyond it
    // where the device's maps keep special data (configuration words, lock bytes) there. A
    // file that ends there holds one device, not a set of them.
    uint32_t GetImageEnd() const;
    // What the memory maps and checksums read of the selected device.
    MapDevice GetMapDevice() const;

    // Device checksums over an image of the device (the object buffer).
    int GetMaskRange(uint8_t& devFlag, int& kind, uint32_t& andMask, uint32_t& addValue,
                     uint32_t& start, uint32_t& end, int first) const;
    uint8_t GetFirstMaskKind(int& kind) const;
    int GetChecksumMethod() const;
    uint32_t CalcChecksum(IDeviceImage& image, int& method) const;
    uint32_t SumMaskedRanges(IDeviceImage& image) const;
    uint32_t CalcCrc16(IDeviceImage& image) const;
    uint32_t CalcSignature32(IDeviceImage& image) const;
    // The same over the object buffer itself.
    uint32_t CalcChecksum(CObjFile& buffer, int& method) const;
    uint32_t SumMaskedRanges(CObjFile& buffer) const;
    uint32_t CalcCrc16(CObjFile& buffer) const;
    uint32_t CalcSignature32(CObjFile& buffer) const;

    // Display.
    void ShowDeviceInStatusBar() const;
    std::string GetAdapterText(uint16_t code) const;
    bool AdapterMatches(uint32_t typed, uint16_t code) const;

    // "Type Settings": slot -1 for the current settings, 0 to 9 for a favourite. While the
    // device stored there could not be restored (KeepStoredDevice), it stays as stored.
    void SaveTypeSettings(int slot) const;
    // The device stored in the settings could not be selected now (a data file that could not
    // be read, a programmer that refused it): until another device is chosen, the settings keep
    // it, never the "No device selected" the failure left.
    void KeepStoredDevice() { m_storedKept = true; }
    void LoadFilterSettings(int slot);
    void LoadDeviceDisplay(int slot);
    // Reads the stored "KVXCode" (default "0000") and "Adapter"; false when the key cannot
    // be opened. A code that is not four hexadecimal digits reads as 0.
    bool ReadStoredDevice(int slot, uint16_t& code, uint16_t& adapter) const;
    // The restore of the controllers, in its order: filters, the device by its stored code
    // (with its stored adapter when withAdapter), then the stored display. Returns 0 when a
    // stored code could not be selected.
    int RestoreTypeSettings(int slot, bool withAdapter);

    // Filters of the device list.
    struct Filters {
        int32_t manufacturer = 0;
        int32_t category = 0;
        int32_t package = 0;
        int32_t adapter = 0;
        int32_t jtag = 0;
        std::string name; // at most 23 characters
    };
    static constexpr size_t kNameFilterLength = 23;
    const Filters& GetFilters() const { return m_filters; }
    void SetFilters(const Filters& filters);
    void ClearFilters() { SetFilters(Filters{}); }
    bool GetPrivate() const { return m_private; }
    void SetPrivate(bool on) { m_private = on; }
    bool GetDiagnosticsShown() const { return m_diagnosticsShown; }
    void SetDiagnosticsShown(bool on) { m_diagnosticsShown = on; }

    // The device-list scan. Dispatches waiting messages before every record, so the view may
    // change the filters (RequestRestart) or end it (RequestStop) meanwhile. Returns 1 when
    // the scan ran to its end or stop, 0 when the database could not be opened (message
    // shown, close requested).
    int Scan(IDeviceScanView* view = nullptr);
    void RequestRestart() { m_restart = true; }
    void RequestStop() { m_stop = true; }
    void ClearStop() { m_stop = false; }
    bool IsScanning() const { return m_scanning; }
    bool IsScanComplete() const { return m_scanComplete; }
    const std::vector<DeviceMatch>& GetMatches() const { return m_matches; }
    // The name filter test on a record's raw name bytes; dash carries across the records of
    // one scan.
    static bool NameMatches(const uint8_t* name, size_t length, const std::string& filter,
                            bool& dash);

    // Runs the selection dialog through the installed windows.
    int DoModal();
    // OK of the selection dialog on a listed device (row of the matches; -1 none): checks the
    // link and the device's file format with the user, decodes the record and has the owner
    // apply it. True when the device was selected and the dialog is to close.
    bool ConfirmSelection(int row);
    // The listed devices, in the order given (rows of the matches), as a new report; false
    // when no report could be opened.
    bool OutputList(const std::vector<size_t>& order) const;

private:
    bool IsUsable() const;
    bool OpenTypeSettings(class CRegistryKey& key, int slot) const;
    bool RecordPasses(const struct DeviceRecord& record, bool& dash) const;
    void SetNoDevice();

    uint16_t m_miscValues[5] = {};
    uint32_t m_selectorParamA = 0;
    uint32_t m_selectorParamB = 0;
    uint16_t m_actualTransform = 0;
    Filters m_filters;
    IDeviceTypeOwner* m_owner = nullptr;
    DeviceInfo m_info;
    bool m_scanning = false;
    bool m_restart = false;
    bool m_stop = false;
    bool m_scanComplete = false;
    std::vector<DeviceMatch> m_matches;
    long long m_databaseLength = 0;
    uint16_t m_hwValue = 0;
    uint16_t m_hgValue = 0;
    bool m_diagnosticsShown = false;
    int m_model = 0;
    int m_family = 0;
    bool m_private = false;
    int m_registeredFamily = 0;
    bool m_storedKept = false;
};
