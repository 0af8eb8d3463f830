// The device-list scan of the current-device model: walks the database, keeps the records
// that pass the filters, and stays responsive by dispatching messages before every record.

#include "buffer/DocServices.h"
#include "buffer/FileParams.h"
#include "buffer/ObjFileTypes.h"
#include "devices/AdapterCodes.h"
#include "devices/DeviceDatabase.h"
#include "devices/DeviceDetails.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceTables.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/DeviceWindows.h"
#include "formats/FormatTable.h"
#include "link/ComPort.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cctype>

namespace {
constexpr uint32_t IDS_NEEDS_FORMAT = 465;
constexpr uint32_t IDS_JAM_NEEDS_PARALLEL = 467;
} // namespace

// Matches the filter as a run of letters in order, not as one block: name characters that don't
// fit are skipped. "A29" finds "AM29F040" because the M is passed over. Only the name's letters
// are upper-cased here, so the filter must already be in upper case.
bool CDeviceTypeDlg::NameMatches(const uint8_t* name, size_t length, const std::string& filter,
                                 bool& dash) {
    size_t wanted = filter.size();
    // An empty filter passes every name and leaves dash as it was.
    if (wanted == 0)
        return true;
    size_t matched = 0;
    size_t f = 0;
    for (size_t n = 0; n < length; ++n) {
        unsigned char c = name[n];
        if (f < wanted && std::toupper(c) == static_cast<unsigned char>(filter[f])) {
            ++matched;
            ++f;
            // Once the next filter character is a hyphen, a # in the name may stand for a digit.
            // With "X-12" against "X-##", X sets dash, the hyphen matches itself and the two #
            // take 1 and 2.
            if (f < wanted && filter[f] == '-')
                dash = true;
        } else if (f < wanted && c == '#' && dash &&
                   std::isdigit(static_cast<unsigned char>(filter[f]))) {
            ++matched;
            ++f;
        }
        // The first space ends the name, so whatever follows it is not searched.
        if (matched == wanted || c == ' ')
            break;
    }
    return matched == wanted;
}

// Tests one record against the filters and the programmer model. The name comes last, so dash can
// change only through records that passed all the other tests.
bool CDeviceTypeDlg::RecordPasses(const DeviceRecord& record, bool& dash) const {
    // Filter 0 accepts every manufacturer except the generic one; any other value must be equal.
    if (m_filters.manufacturer == 0 ? record.Manufacturer == kGenericManufacturer
                                    : record.Manufacturer != m_filters.manufacturer)
        return false;
    if (!GroupFilterPasses(m_filters.category, record.Category))
        return false;
    uint16_t adapter = AdapterForFamily(m_family, record.VireoAdapter, record.HalcyonAdapter,
                                        record.GarnetAdapter);
    // The JTAG filter takes precedence: while it is set, the chosen adapter is not looked at.
    if (m_filters.jtag) {
        if (adapter != ADAPTER_JTAG)
            return false;
    } else if (m_filters.adapter != 0 &&
               !AdapterMatches(static_cast<uint32_t>(m_filters.adapter), adapter)) {
        return false;
    }
    if ((record.ModelSupport & MS_PRIVATE) && !m_private)
        return false;
    // The record needs at least one model bit in common with the current programmer, and a hidden
    // record fails even then.
    if (!(record.ModelSupport & GetModelMask()) || (record.ModelSupport & MS_HIDDEN))
        return false;
    if (!GroupFilterPasses(m_filters.package, record.Package))
        return false;
    return NameMatches(record.Name, DeviceRecord::kNameLength, m_filters.name, dash);
}

// Returns 0 without touching the old matches or telling the view when the database cannot be
// opened. Otherwise it runs until the records end or m_stop is set, and returns 1.
int CDeviceTypeDlg::Scan(IDeviceScanView* view) {
    CDeviceDatabase database;
    if (!database.OpenForWalk())
        return 0;
    m_scanning = true;
    bool dash = false;
    uint32_t r = 0;
    // Used for the first pass and for each restart, so both begin with an empty list and the
    // record number back at 0.
    auto start = [&] {
        m_restart = false;
        m_scanComplete = false;
        m_matches.clear();
        dash = false;
        r = 0;
        if (view)
            view->OnScanStart();
    };
    start();
    DeviceRecord record;
    for (;;) {
        // Handlers dispatched here can change the filters and set m_restart or m_stop while the
        // walk is under way, which is why both are read again for each record.
        while (PumpMessages()) {
        }
        // Tested before the next read, so no record is judged for a list that is about to be
        // cleared.
        if (m_restart) {
            start();
            continue;
        }
        // The increment comes first, so record numbers start at 1.
        if (!database.ReadRecord(++r, record))
            break;
        if (RecordPasses(record, dash)) {
            DeviceMatch match;
            match.name = record.GetName();
            match.manufacturer = record.Manufacturer;
            match.package = record.Package;
            match.adapter = AdapterForFamily(m_family, record.VireoAdapter, record.HalcyonAdapter,
                                             record.GarnetAdapter);
            // ConfirmSelection reads the full record again by this number; the match holds only
            // what the list needs.
            match.record = static_cast<int32_t>(r);
            m_matches.push_back(std::move(match));
            if (view)
                view->OnMatchAdded(m_matches.size() - 1);
        }
        if (m_stop)
            break;
    }
    // A read that failed ended the walk: the list lacks the records after it, and says so.
    database.ReadFailed();
    // The flags are settled before OnScanEnd, so the view sees a finished scan when it is called.
    m_scanning = false;
    m_scanComplete = true;
    if (view)
        view->OnScanEnd();
    return 1;
}

// ---- The selection dialog's OK and Output List ---------------------------------------------

int CDeviceTypeDlg::DoModal() { return DeviceWindows().RunTypeSelection(*this); }

// Returns true only when the record was decoded and, for a programmer family with a controller,
// also applied. Each refusal before DecodeRecord comes ahead of any decoding into the model.
bool CDeviceTypeDlg::ConfirmSelection(int row) {
    CWaitCursor wait;
    if (row < 0 || static_cast<size_t>(row) >= m_matches.size()) {
        PlayNamedSound("SystemExclamation");
        return false;
    }
    if (!Shell().onLine)
        return false;
    CDeviceDatabase database;
    DeviceRecord record;
    const uint32_t index = static_cast<uint32_t>(m_matches[static_cast<size_t>(row)].record);
    if (!database.OpenQuiet() || !database.ReadRecord(index, record)) {
        database.ReadFailed();
        return false;
    }
    const int format = FileKindFromCode(record.FileKind);
    const CComPort* port = GetMainComPort();
    // A Jam device is refused outright on a USB port, before the format question is asked.
    if (port && port->GetPortClass() == PORT_USB && CFormatTable::IsKind(format, FormatKind::Jam)) {
        MessageBoxId(IDS_JAM_NEEDS_PARALLEL, MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    if (format != FORMAT_DEVICE_MEMORY) {
        const std::string name = LoadString(CFileParams::GetFormatNameId(format));
        const std::string question = Format(LoadString(IDS_NEEDS_FORMAT).c_str(), name.c_str());
        if (MessageBoxText(question, MsgButtons::OkCancel, MsgIcon::Exclamation) != IDOK)
            return false;
    }
    if (!DecodeRecord(database, index))
        return false;
    // Without a programmer family or a controller there is nothing to apply to, so the decoded
    // model is the whole result.
    if (!IsProgrammerFamily(m_family) || !m_owner)
        return true;
    // The device must be applied first, because the reset takes its defaults from it.
    if (!m_owner->ApplySelectedDevice())
        return false;
    m_owner->ResetSettingsToDevice();
    return true;
}

// Writes the rows in the order given, which need not be that of m_matches. Indexes outside the
// list are skipped; a failed append stops the output, but the report is still closed.
bool CDeviceTypeDlg::OutputList(const std::vector<size_t>& order) const {
    IDocumentShell* shell = GetDocumentShell();
    IReportDocument* report = shell ? shell->NewReportDocument() : nullptr;
    if (!report || !report->OpenForAppend())
        return false;
    CWaitCursor wait;
    bool written = true;
    for (size_t row : order)
        if (row < m_matches.size() &&
            !report->Append(OutputListLine(m_matches[row], m_family), 1)) {
            written = false;
            break;
        }
    report->CloseAppend();
    return written;
}
