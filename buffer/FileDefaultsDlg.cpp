/*
 * Edits a working copy of the default file settings and hands it to the CFileDefaults object only
 * when OnOK accepts the address. List choices are held as item indexes: the format's is translated
 * through FormatLists, while byte select and polarity use the index as the value. OnOK changes the
 * object in memory and does not call SaveSettings.
 */
#include "buffer/FileDefaultsDlg.h"

#include "buffer/FormatLists.h"
#include "buffer/ObjFileTypes.h"
#include "formats/FormatTable.h"
#include "platform/DataExchange.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {
constexpr int kByteSelects = 4;
constexpr int kPolarities = 2;

// The item of a value listed in code order; the first item for another value.
int CodeItem(int value, int count) { return value >= 0 && value < count ? value : 0; }

// Decides whether the file address is on show, and so how strictly OnOK treats its text.
bool IsFileFormat(int code) { return !CFormatTable::IsWholeFile(code); }
} // namespace

CFileDefaultsDlg::CFileDefaultsDlg(CFileDefaults& defaults)
    : m_defaults(defaults), m_format(FormatLists::ItemOf(Formats(), defaults.GetFormat())),
      m_byteSelect(CodeItem(defaults.GetByteSelect(), kByteSelects)),
      m_polarity(CodeItem(defaults.GetPolarity(), kPolarities)),
      m_fill(defaults.GetFillMode(), defaults.GetFillValue()),
      m_autoClose(defaults.GetReadAutoClose() != 0) {
    // The blank value comes from the current device, so it is passed in each time the fill edits
    // are shown or their mode changes.
    m_fill.Show(GetDeviceBlankValue());
    uint32_t address = defaults.GetFileAddress();
    DDX_HexAddress(false, fileAddressText, address);
}

std::span<const int> CFileDefaultsDlg::Formats() { return FormatLists::DefaultFormats(); }

void CFileDefaultsDlg::ChooseFormat(int index) {
    // An index outside the list, such as -1 for no selection, becomes item 0, so CodeAt is given a
    // valid row.
    m_format = CodeItem(index, static_cast<int>(Formats().size()));
}

void CFileDefaultsDlg::ChooseByteSelect(int index) { m_byteSelect = CodeItem(index, kByteSelects); }

void CFileDefaultsDlg::ChoosePolarity(int index) { m_polarity = CodeItem(index, kPolarities); }

bool CFileDefaultsDlg::ShowsFileControls() const {
    return IsFileFormat(FormatLists::CodeAt(Formats(), m_format));
}

void CFileDefaultsDlg::ChooseFillMode(int mode) { m_fill.ChooseMode(mode, GetDeviceBlankValue()); }

void CFileDefaultsDlg::SetAutoClose(bool on) {
    // The warning appears only on the change from off to on; setting it on again is silent.
    if (on && !m_autoClose)
        MessageBoxId(IDS_AUTO_CLOSE_WARNING, MsgButtons::Ok, MsgIcon::Information);
    m_autoClose = on;
}

void CFileDefaultsDlg::Reset() {
    // A fresh object that has not called LoadSettings carries the initial member values, not the
    // stored ones. Only the dialog's copy takes them, so leaving without OnOK keeps the current
    // defaults.
    const CFileDefaults first;
    m_format = FormatLists::ItemOf(Formats(), first.GetFormat());
    m_byteSelect = first.GetByteSelect();
    m_polarity = first.GetPolarity();
    m_fill = CFillValueEdits(first.GetFillMode(), first.GetFillValue());
    m_fill.Show(GetDeviceBlankValue());
    m_autoClose = first.GetReadAutoClose() != 0;
    uint32_t address = first.GetFileAddress();
    DDX_HexAddress(false, fileAddressText, address);
}

bool CFileDefaultsDlg::OnOK() {
    // Starts from the current address, which is what gets written back if hidden text cannot be
    // parsed.
    uint32_t address = m_defaults.GetFileAddress();
    // A hidden address cannot be corrected: one that does not read stays as it was.
    if (!ShowsFileControls())
        ParseHexDigits(ToUpperAscii(fileAddressText), 8, address);
    else if (!DDX_HexAddress(true, fileAddressText, address))
        return false;
    // The setters start only after the address has passed, so a refused OK leaves every default
    // unchanged.
    m_defaults.SetFormat(FormatLists::CodeAt(Formats(), m_format));
    // The result can be ignored: m_byteSelect has been held to 0 to 3 by CodeItem or comes from
    // the initial values.
    m_defaults.SetByteSelect(m_byteSelect);
    m_defaults.SetPolarity(m_polarity);
    m_defaults.SetFileAddress(address);
    m_defaults.SetFillMode(m_fill.GetMode());
    m_defaults.SetFillValue(m_fill.GetWord());
    m_defaults.SetReadAutoClose(m_autoClose ? 1 : 0);
    return true;
}
