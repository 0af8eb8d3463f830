/*
 * Holds the device selected for a programmer and carries it between the database, the settings
 * store and the status bar. Selecting by code walks the database for a record that fits the model,
 * family and adapter; decoding copies it into the device info that the accessors and command
 * enables read. Model and family must be set before a selection, since they decide which records
 * fit and which adapter applies. Restoring settings loads the filters, selects the device, then
 * lays the stored display values over the decoded ones. A device code of 0 means no device.
 */
#include "devices/DeviceTypeDlg.h"

#include "devices/AdapterCodes.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceMessages.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceStatusText.h"
#include "devices/DeviceTables.h"
#include "devices/TextMap.h"
#include "platform/DataFileFailure.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cerrno>
#include <cstdio>

namespace {

enum : uint32_t {
    IDS_CANNOT_ACCEPT_TYPE = 105,
    IDS_TYPE_SETTINGS = 30011,
    IDS_MANUFACTURER_FILTER = 30012,
    IDS_CATEGORY_FILTER = 30013,
    IDS_NAME_FILTER = 30014,
    IDS_DEVICE_NAME = 30015,
    IDS_KVX_CODE = 30016,
    IDS_ADAPTER = 30029,
    IDS_PACKAGE = 30030,
    IDS_PINS = 30031,
    IDS_PACKAGE_FILTER = 30039,
    IDS_ADAPTER_FILTER = 30040,
};

// Stored in place of an adapter number when the JTAG filter is on, so one settings value carries
// both the flag and the adapter filter.
constexpr uint32_t kJtagAdapterFilter = 9995;

std::string Name(uint32_t id) { return LoadString(id); }

} // namespace

CDeviceTypeDlg::CDeviceTypeDlg(IDeviceTypeOwner* owner) : m_owner(owner) {
    m_info.DisplayName = LoadString(IDS_DEVICE_NONE_SELECTED);
    InstallTextMapInReaders();
}

CDeviceTypeDlg::~CDeviceTypeDlg() {
    // Gives up the registration only while it still points here; a model that has since registered
    // for the same family keeps its place.
    if (m_registeredFamily && GetFamilyDevice(m_registeredFamily) == this)
        SetFamilyDevice(m_registeredFamily, nullptr);
}

void CDeviceTypeDlg::SetFamily(int family) {
    // The old family is released before the new one is taken, or it would go on pointing to this
    // model.
    if (m_registeredFamily && GetFamilyDevice(m_registeredFamily) == this)
        SetFamilyDevice(m_registeredFamily, nullptr);
    m_family = family;
    // A family that is no programmer family is still kept in m_family, but 0 here means there is
    // nothing to release later.
    m_registeredFamily = IsProgrammerFamily(family) ? family : 0;
    if (m_registeredFamily)
        SetFamilyDevice(m_registeredFamily, this);
}

// ---- Life cycle ----

void CDeviceTypeDlg::OpenDatabase() {
    long long length = CDeviceDatabase::MeasureLength();
    // A failed measurement counts as an empty file, so the reserve below is never worked out from
    // a negative length.
    if (length < 0) {
        ShowDataFileUnopened(CDeviceDatabase::GetPath(), errno);
        length = 0;
    }
    m_databaseLength = length;
    // The list grows with the scan; this only spares reallocations.
    m_matches.clear();
    m_matches.reserve(static_cast<size_t>(length / DeviceRecord::kSize) + 100);
}

void CDeviceTypeDlg::CloseDatabase() {
    m_matches.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory back as well.
    m_matches.shrink_to_fit();
    m_scanComplete = false;
}

// ---- Selecting ----

void CDeviceTypeDlg::SetNoDevice() {
    // Only the name and the code are reset; the other fields keep the values of the device before.
    // Code 0 is what IsTypeSet tests, so callers must ask it before they rely on those fields.
    m_info.DisplayName = LoadString(IDS_DEVICE_NONE_SELECTED);
    m_info.Code = 0;
    m_storedKept = false;
}

int CDeviceTypeDlg::SelectByCode(uint16_t code, uint16_t adapter) {
    // Choosing no device is a valid choice and counts as success.
    if (code == 0) {
        SetNoDevice();
        return 1;
    }
    // Handles the waiting messages until none is left, before the walk through the database
    // starts.
    while (PumpMessages()) {
    }
    CDeviceDatabase database;
    if (!database.OpenForWalk()) {
        // Without a readable database no earlier selection can be trusted any more.
        SetNoDevice();
        return 0;
    }
    uint32_t candidate = 0;
    {
        CWaitCursor wait;
        DeviceRecord record;
        uint32_t modelBit = GetModelMask();
        // Records count from 1. The loop ends at the end of the file as well as on a failed read;
        // ReadFailed tells the two apart afterwards.
        for (uint32_t r = 1; database.ReadRecord(r, record); ++r) {
            if (record.DeviceCode != code) {
                // Once a candidate is found, the first record with another code ends the walk, so
                // records that share a code must lie together in the database. Until then, other
                // codes are passed over.
                if (candidate)
                    break;
                continue;
            }
            // A model without a support bit has a mask of 0, so no record fits it.
            if (!(record.ModelSupport & modelBit) || (record.ModelSupport & MS_HIDDEN))
                continue;
            uint16_t recordAdapter = AdapterForFamily(m_family, record.VireoAdapter,
                                                      record.HalcyonAdapter, record.GarnetAdapter);
            // Adapter 0 asks for any adapter; another value must equal the record's adapter for
            // the connected family.
            if (adapter != 0 && adapter != recordAdapter)
                continue;
            // The first fitting record stands unless a later one is marked preferred. If records
            // 12, 13 and 14 fit and 13 is preferred, 13 is taken; with none preferred, 12.
            if (!candidate)
                candidate = r;
            if (record.RecordFlags & RF_PREFERRED) {
                candidate = r;
                break;
            }
        }
    }
    // A walk that a failed read ended did not see every record: that is the message.
    if (database.ReadFailed())
        return 0;
    // DecodeRecord changes nothing when its read fails, so on each of these failures the earlier
    // device stays selected. The message box is left out after a failed read, which is a different
    // trouble from an unsuitable device.
    if (!candidate || !DecodeRecord(database, candidate)) {
        if (!database.ReadFailed())
            ErrorBox(IDS_CANNOT_ACCEPT_TYPE);
        return 0;
    }
    return 1;
}

int CDeviceTypeDlg::DecodeRecord(CDeviceDatabase& database, uint32_t index) {
    DeviceRecord r;
    // Reads into a local record first, so a failed read leaves the current device whole.
    if (!database.ReadRecord(index, r))
        return 0;
    // A device has now been chosen, so the next save may replace the stored one.
    m_storedKept = false;
    DeviceInfo& d = m_info;
    d.Code = r.DeviceCode;
    d.Manufacturer = r.Manufacturer;
    d.Pins = r.Pins;
    d.Category = r.Category;
    d.GarnetTypeCode = r.GarnetTypeCode;
    d.Size = r.Size;
    // Normalised to 8, 16 or 32 here, so users of the device info need not handle other values.
    d.DataBits = DataWidthOfBits(r.DataBits);
    d.DataMaskCode = r.DataMaskCode;
    d.Flags1 = r.Flags1;
    d.Flags2 = r.Flags2;
    d.Flags3 = r.Flags3;
    // Garnet adapter codes of 256 and above become 0. This must come before the adapter for the
    // family is chosen below, which reads the copied value.
    d.GarnetAdapter = r.GarnetAdapter >= 256 ? 0 : r.GarnetAdapter;
    d.VireoAdapter = r.VireoAdapter;
    d.HalcyonAdapter = r.HalcyonAdapter;
    d.GarnetParamMask = r.GarnetParamMask;
    d.ProgVoltage = r.ProgVoltage;
    d.GarnetParam3 = r.GarnetParam3;
    d.GarnetParam4 = r.GarnetParam4;
    d.GarnetParam9 = r.GarnetParam9;
    d.AlgorithmA = r.AlgorithmA;
    d.AlgorithmB = r.AlgorithmB;
    d.AlgorithmC = r.AlgorithmC;
    d.AlgorithmFlags = r.AlgorithmFlags;
    d.GarnetParam10 = r.GarnetParam10;
    d.SelectorParamA = r.SelectorParamA;
    d.SelectorParamB = r.SelectorParamB;
    d.TransformNumber = r.TransformNumber;
    d.EMapNumber = r.EMapNumber;
    d.LogicNumber = r.LogicNumber;
    d.ExtensionNumber = r.ExtensionNumber;
    d.Family = r.Family;
    d.Variant = r.Variant;
    d.FileKind = r.FileKind;
    d.BottomAddress = r.BottomAddress;
    d.NoteNumber = r.NoteNumber;
    d.Package = r.Package;
    // A transform number set for the device before does not carry over; SetTransformNo supplies a
    // new one.
    m_actualTransform = 0;
    d.Name = r.GetName();
    d.DisplayName = ManufacturerShortName(d.Manufacturer) + " " + d.Name;
    if (d.DisplayName.size() > DeviceInfo::kDisplayNameLength)
        d.DisplayName.resize(DeviceInfo::kDisplayNameLength);
    d.Adapter = AdapterForFamily(m_family, d.VireoAdapter, d.HalcyonAdapter, d.GarnetAdapter);
    // The top address is inclusive: bottom 0x100 with size 0x400 gives 0x4FF.
    d.TopAddress = d.BottomAddress + d.Size - 1;
    return 1;
}

// ---- Accessors ----

uint16_t CDeviceTypeDlg::GetDataMask() const { return DataMaskOfCode(m_info.DataMaskCode); }

int CDeviceTypeDlg::GetWidthCode() const {
    // The device info may still hold the width of an earlier device, so the code is 0 when none is
    // set.
    return IsTypeSet() ? WidthCodeOfBits(m_info.DataBits) : 0;
}

int CDeviceTypeDlg::FileKindFromCode(uint8_t kind) { return RequiredFormatOfKind(kind); }

int CDeviceTypeDlg::GetDefaultFormat() const { return DefaultFormatOfKind(m_info.FileKind); }

bool CDeviceTypeDlg::IsJedecOrPof() const {
    int format = GetFileKind();
    // Kinds 12, 15 and 14 give formats 19, 21 and 22 here; kind 13 gives 23 and falls outside.
    return format >= 19 && format <= 22;
}

uint32_t CDeviceTypeDlg::GetModelMask() const { return ModelSupportBit(m_model); }

uint16_t CDeviceTypeDlg::GetParam(int n) const { return n >= 0 && n < 5 ? m_miscValues[n] : 0; }

bool CDeviceTypeDlg::IsReadOnly() const { return m_info.Flags2 & F2_READ_ONLY; }
bool CDeviceTypeDlg::IsErasable() const { return m_info.Flags2 & F2_ERASABLE; }
bool CDeviceTypeDlg::CannotRead() const { return m_info.Flags3 & F3_NO_READ; }
bool CDeviceTypeDlg::AllowsSerialNumbers() const { return !(m_info.Flags3 & F3_NO_SERIAL); }
bool CDeviceTypeDlg::AllowsAppend() const { return !(m_info.Flags3 & F3_NO_APPEND); }
bool CDeviceTypeDlg::AllowsManual() const { return !(m_info.Flags3 & F3_NO_MANUAL); }
bool CDeviceTypeDlg::UsesProgrammerChecksum() const {
    return m_info.Flags3 & F3_PROGRAMMER_CHECKSUM;
}
bool CDeviceTypeDlg::UsesJtagVoltage() const { return m_info.Flags1 & F1_JTAG_VOLTAGE; }
bool CDeviceTypeDlg::SkipsVerifyPass() const { return m_info.Flags1 & F1_NO_VERIFY_PASS; }
bool CDeviceTypeDlg::ErasesBeforeProgram() const { return m_info.Flags1 & F1_ERASES_FIRST; }
bool CDeviceTypeDlg::SkipsBlankCheck() const { return m_info.Flags1 & F1_NO_BLANK_CHECK; }
bool CDeviceTypeDlg::RefusesSetOfDevices() const { return m_info.Flags1 & F1_NO_SET_OF_DEVICES; }

int CDeviceTypeDlg::SetMiscValue(int index, uint16_t value) {
    if (index < 0 || index > 4)
        return 0;
    m_miscValues[index] = value;
    return 1;
}

void CDeviceTypeDlg::ClearMiscValues() {
    for (int i = 0; i < 4; ++i)
        m_miscValues[i] = 0;
}

// ---- Command enables ----

bool CDeviceTypeDlg::IsUsable() const { return IsTypeSet() && !IsJam() && !IsXsvf(); }
// IsUsable is the common gate of these commands: it needs a device and turns away formats 23 and
// 26, which have the CanPlay questions instead. Each command then adds its own flag test.
bool CDeviceTypeDlg::CanAppend() const { return IsUsable() && AllowsAppend(); }
bool CDeviceTypeDlg::CanChecksum() const { return IsUsable() && !(m_info.Flags1 & F1_NO_CHECKSUM); }
bool CDeviceTypeDlg::CanRead() const { return IsUsable() && !(m_info.Flags3 & F3_NO_READ); }
bool CDeviceTypeDlg::CanVerify() const { return IsUsable() && !(m_info.Flags3 & F3_NO_VERIFY); }
bool CDeviceTypeDlg::CanErase() const { return IsUsable() && IsErasable(); }
bool CDeviceTypeDlg::CanManual() const { return IsUsable() && AllowsManual(); }
bool CDeviceTypeDlg::HasSpecialFunctions() const {
    return IsUsable() && m_info.Family != 0 && m_info.Family != 50;
}

// ---- Display ----

void CDeviceTypeDlg::ShowDeviceInStatusBar() const {
    // A selection that failed leaves the adapter of the device before: it is no longer needed.
    if (!IsTypeSet())
        DeviceStatusText().Clear();
    else
        DeviceStatusText().Set(m_info.DisplayName, GetAdapterText(m_info.Adapter));
}

std::string CDeviceTypeDlg::GetAdapterText(uint16_t code) const {
    return AdapterDesignation(code, m_family);
}

bool CDeviceTypeDlg::AdapterMatches(uint32_t typed, uint16_t code) const {
    return AdapterCodeMatches(typed, code, m_family);
}

// ---- Type Settings ----

bool CDeviceTypeDlg::OpenTypeSettings(CRegistryKey& key, int slot) const {
    std::string section = Name(IDS_TYPE_SETTINGS);
    if (slot == -1)
        return key.OpenForModel(section.c_str()) == 0;
    if (slot < 0 || slot > 9)
        return false;
    // Favourites are numbered with two digits, so slot 7 lies under "07".
    std::string number = Format("%02d", slot);
    return key.OpenForModel("Favourites", number.c_str(), section.c_str()) == 0;
}

void CDeviceTypeDlg::SaveTypeSettings(int slot) const {
    CRegistryKey key;
    if (!OpenTypeSettings(key, slot))
        return;
    key.SetDword(Name(IDS_MANUFACTURER_FILTER).c_str(), m_filters.manufacturer);
    key.SetDword(Name(IDS_CATEGORY_FILTER).c_str(), m_filters.category);
    key.SetDword(Name(IDS_PACKAGE_FILTER).c_str(), m_filters.package);
    key.SetDword(Name(IDS_ADAPTER_FILTER).c_str(),
                 m_filters.jtag ? kJtagAdapterFilter : static_cast<uint32_t>(m_filters.adapter));
    key.SetString(Name(IDS_NAME_FILTER).c_str(), m_filters.name);
    // The filters are saved in any case, but a stored device that could not be restored must not
    // be overwritten by the selection the failure left.
    if (m_storedKept)
        return;
    key.SetString(Name(IDS_DEVICE_NAME).c_str(), m_info.DisplayName);
    // Four hexadecimal digits, the form ReadStoredDevice expects: code 0x1A2 is stored as "01A2".
    key.SetString(Name(IDS_KVX_CODE).c_str(), Format("%04X", m_info.Code));
    key.SetDword(Name(IDS_ADAPTER).c_str(), m_info.Adapter);
    key.SetDword(Name(IDS_PACKAGE).c_str(), m_info.Package);
    key.SetDword(Name(IDS_PINS).c_str(), m_info.Pins);
}

void CDeviceTypeDlg::SetFilters(const Filters& filters) {
    m_filters = filters;
    if (m_filters.name.size() > kNameFilterLength)
        m_filters.name.resize(kNameFilterLength);
}

void CDeviceTypeDlg::LoadFilterSettings(int slot) {
    CRegistryKey key;
    if (!OpenTypeSettings(key, slot))
        return;
    // Starts from empty filters, so a value the settings lack resets its filter. If the key cannot
    // be opened, the current filters stay.
    Filters f;
    key.GetDwordDefault(Name(IDS_MANUFACTURER_FILTER).c_str(), f.manufacturer, 0);
    key.GetDwordDefault(Name(IDS_CATEGORY_FILTER).c_str(), f.category, 0);
    key.GetDwordDefault(Name(IDS_PACKAGE_FILTER).c_str(), f.package, 0);
    uint32_t adapter = 0;
    key.GetDwordDefault(Name(IDS_ADAPTER_FILTER).c_str(), adapter, 0);
    f.jtag = adapter == kJtagAdapterFilter;
    f.adapter = f.jtag ? 0 : static_cast<int32_t>(adapter);
    key.GetStringDefault(Name(IDS_NAME_FILTER).c_str(), f.name, "");
    SetFilters(f);
}

void CDeviceTypeDlg::LoadDeviceDisplay(int slot) {
    if (!IsTypeSet())
        return;
    CRegistryKey key;
    if (OpenTypeSettings(key, slot)) {
        // A value the settings lack keeps what the device's record says: settings that name
        // the device by its code alone still show the device in use, never "No Type Set".
        std::string name;
        if (key.GetStringAnyLength(Name(IDS_DEVICE_NAME).c_str(), name) == REG_OK &&
            !name.empty()) {
            if (name.size() > DeviceInfo::kDisplayNameLength)
                name.resize(DeviceInfo::kDisplayNameLength);
            m_info.DisplayName = name;
        }
        uint32_t value = 0;
        // The variable is shared by the three reads, so each result is used only after its own
        // read succeeded.
        if (key.GetDword(Name(IDS_ADAPTER).c_str(), value) == REG_OK)
            m_info.Adapter = static_cast<uint16_t>(value);
        if (key.GetDword(Name(IDS_PACKAGE).c_str(), value) == REG_OK)
            m_info.Package = static_cast<uint8_t>(value);
        if (key.GetDword(Name(IDS_PINS).c_str(), value) == REG_OK)
            m_info.Pins = static_cast<uint16_t>(value);
    }
    // Runs even when the settings could not be opened; the status bar then shows the values
    // decoded from the record.
    ShowDeviceInStatusBar();
}

bool CDeviceTypeDlg::ReadStoredDevice(int slot, uint16_t& code, uint16_t& adapter) const {
    // Cleared first, so that a caller gets zeros when the key cannot be opened.
    code = 0;
    adapter = 0;
    CRegistryKey key;
    if (!OpenTypeSettings(key, slot))
        return false;
    std::string text;
    key.GetStringDefault(Name(IDS_KVX_CODE).c_str(), text, "0000");
    unsigned value = 0;
    char extra = 0;
    // The extra character detects text that is too long: "1A2F" converts one item and is taken,
    // "1A2FB" converts two and leaves the code 0.
    if (std::sscanf(text.c_str(), "%4x%c", &value, &extra) == 1)
        code = static_cast<uint16_t>(value);
    uint32_t stored = 0;
    key.GetDwordDefault(Name(IDS_ADAPTER).c_str(), stored, 0);
    adapter = static_cast<uint16_t>(stored);
    return true;
}

int CDeviceTypeDlg::RestoreTypeSettings(int slot, bool withAdapter) {
    LoadFilterSettings(slot);
    uint16_t code = 0;
    uint16_t adapter = 0;
    // Nothing stored is no failure, and the device selected before stays.
    if (!ReadStoredDevice(slot, code, adapter) || code == 0)
        return 1;
    if (!SelectByCode(code, withAdapter ? adapter : 0)) {
        ShowDeviceInStatusBar();
        return 0;
    }
    // Must follow the selection, because decoding the record overwrites the name, adapter, package
    // and pins that are loaded here.
    LoadDeviceDisplay(slot);
    return 1;
}
