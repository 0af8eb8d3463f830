/*
 * Holds a working copy of one file's settings and keeps it in step with what the sheet's controls
 * show. List choices go into m_values at once, with formats translated between list positions and
 * codes. Fill input goes through m_fill first, and its result is copied back after each change.
 * The address and fuse texts are public strings that reach m_values only through TakePage, so it
 * has to run for the open and edit pages before Values() is relied on.
 */
#include "buffer/CurProp.h"

#include "buffer/FormatLists.h"
#include "buffer/ObjFileTypes.h"
#include "formats/FormatTable.h"
#include "platform/DataExchange.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

namespace {

enum : uint32_t {
    IDS_CURRENT_FILE_CAPTION = 3540,
    IDS_OPEN_NOTE = 3537,
    IDS_DISPLAY_NOTE = 3538,
    IDS_SAVE_NOTE = 3539,
    IDS_EDITED_NOTE = 3544,
    IDS_NEVER_SAVED_NOTE = 3545,
    IDS_EDIT_NOTE = 3546,
};

constexpr int kByteSelects = 4;
constexpr int kPolarities = 2;
constexpr int kWidths = 3;
constexpr uint32_t kWinbondAddress = 0x100;

// The item a list shows for a code: the POF variants as the POF item.
int ListCode(int code) { return CFormatTable::SettingsCode(code); }

// Fuse maps and JTAG files: no address, byte select, polarity, fill or width of their own.
bool IsFuseOrJtag(int code) { return CFormatTable::IsWholeFile(code); }

// A value outside the list falls back to item 0: with a count of 2, 1 stays 1, while 2 and -1
// become 0.
int CodeItem(int value, int count) { return value >= 0 && value < count ? value : 0; }

// A hidden field cannot be corrected: a text that does not read leaves its value.
void TakeHiddenAddress(const std::string& text, uint32_t& value) {
    ParseHexDigits(ToUpperAscii(text), 8, value);
}

} // namespace

CCurProp::CCurProp(const CurrentFileSettings& values)
    : m_values(values), m_fill(values.fillMode, values.fillValue) {
    // Show comes before the copies back, so that m_values starts with the mode and word m_fill
    // settled on for the device's blank value.
    m_fill.Show(GetDeviceBlankValue());
    m_values.fillMode = m_fill.GetMode();
    m_values.fillValue = m_fill.GetWord();
    DDX_HexAddress(false, fileAddressText, m_values.fileAddress);
    DDX_HexAddress(false, highestAddressText, m_values.highestAddress);
    int fuses = static_cast<int>(m_values.fuses);
    DDX_IntRange(false, fuseCountText, fuses, 1, kMaxFuses);
}

std::string CCurProp::Caption() const {
    return LoadString(IDS_CURRENT_FILE_CAPTION) + m_values.fileName;
}

int CCurProp::StartPage() const { return m_values.modified ? PAGE_EDIT : PAGE_OPEN; }

std::string CCurProp::Note(int page) const {
    auto locked = [this](uint32_t open) -> uint32_t {
        // Tested before modified, so a file without a source gets the never-saved note even when
        // it was edited too.
        if (m_values.readState == READ_NO_SOURCE)
            return IDS_NEVER_SAVED_NOTE;
        return m_values.modified ? IDS_EDITED_NOTE : open;
    };
    switch (page) {
    case PAGE_OPEN: return LoadString(locked(IDS_OPEN_NOTE));
    case PAGE_DISPLAY: return LoadString(locked(IDS_DISPLAY_NOTE));
    case PAGE_EDIT: return LoadString(IDS_EDIT_NOTE);
    case PAGE_SAVE: return LoadString(IDS_SAVE_NOTE);
    default: return {};
    }
}

// ---- Open page -------------------------------------------------------------------------------

std::span<const int> CCurProp::OpenFormats() { return FormatLists::ObjectFormats(); }

int CCurProp::GetFormatIndex() const {
    return FormatLists::ItemOf(OpenFormats(), ListCode(m_values.openFormat));
}

void CCurProp::ChooseFormat(int index) {
    int code = FormatLists::CodeAt(OpenFormats(), index);
    // Compared as list codes: picking the item already shown keeps a POF variant's exact code, and
    // leaves a separately chosen save format alone.
    if (code == ListCode(m_values.openFormat))
        return;
    m_values.openFormat = code;
    m_values.saveFormat = code;
}

bool CCurProp::ShowsFileControls() const { return !IsFuseOrJtag(m_values.openFormat); }

// Only the item shown is corrected; an out-of-range value stays in m_values until the user chooses
// one.
int CCurProp::GetByteSelectIndex() const { return CodeItem(m_values.byteSelect, kByteSelects); }

int CCurProp::GetPolarityIndex() const { return CodeItem(m_values.polarity, kPolarities); }

void CCurProp::ChooseByteSelect(int index) { m_values.byteSelect = CodeItem(index, kByteSelects); }

void CCurProp::ChoosePolarity(int index) { m_values.polarity = CodeItem(index, kPolarities); }

void CCurProp::ChooseFillMode(int mode) {
    // The word is copied back along with the mode, since m_fill is given the blank value here and
    // may settle on another word.
    m_fill.ChooseMode(mode, GetDeviceBlankValue());
    m_values.fillMode = m_fill.GetMode();
    m_values.fillValue = m_fill.GetWord();
}

bool CCurProp::TypeFillWord(const std::string& text) {
    bool taken = m_fill.TypeWord(text);
    // Copied whether or not the text was taken, so m_values follows m_fill even after a refusal.
    m_values.fillValue = m_fill.GetWord();
    return taken;
}

bool CCurProp::TypeFillByte(const std::string& text) {
    bool taken = m_fill.TypeByte(text);
    m_values.fillValue = m_fill.GetWord();
    return taken;
}

void CCurProp::Winbond() {
    m_values.openFormat = FORMAT_BINARY;
    // The save format stays, unless a binary file could not be saved in it.
    if (IsFuseOrJtag(m_values.saveFormat))
        m_values.saveFormat = FORMAT_BINARY;
    m_values.fileAddress = kWinbondAddress;
    // The text has to change with the value: TakeOpenPage reads it when the page is left, and an
    // old text would overwrite the 0x100 just set.
    DDX_HexAddress(false, fileAddressText, m_values.fileAddress);
    m_values.byteSelect = BYTESEL_ALL_REVERSED;
    m_values.polarity = 0;
    // Called rather than setting fillMode directly, so that m_fill and m_values change together.
    ChooseFillMode(FILL_AS_DEVICE);
}

// ---- Display page ----------------------------------------------------------------------------

void CCurProp::ChooseDataWidth(int width) { m_values.dataWidth = CodeItem(width, kWidths); }

// ---- Edit page -------------------------------------------------------------------------------

bool CCurProp::ShowsFuseCount() const {
    return CFormatTable::IsKind(m_values.openFormat, FormatKind::FuseMap);
}

// ---- Save page -------------------------------------------------------------------------------

std::span<const int> CCurProp::SaveFormats() { return FormatLists::SaveFormats(); }

int CCurProp::GetSaveFormatIndex() const {
    return FormatLists::ItemOf(SaveFormats(), ListCode(m_values.saveFormat));
}

bool CCurProp::ChooseSaveFormat(int index) {
    int code = FormatLists::CodeAt(SaveFormats(), index);
    // The item the save format already shows keeps its exact code (a POF variant).
    if (code == ListCode(m_values.saveFormat))
        return true;
    int open = ListCode(m_values.openFormat);
    // A fuse map or JTAG file accepts only its own item; any other file accepts every format
    // outside those two kinds. Since open is a list code, a POF variant still matches the POF
    // item.
    bool compatible = IsFuseOrJtag(open) ? code == open : !IsFuseOrJtag(code);
    if (!compatible) {
        ErrorBox(IDS_NOT_COMPATIBLE);
        return false;
    }
    m_values.saveFormat = code;
    return true;
}

// ---- Information page ------------------------------------------------------------------------

std::string CCurProp::InformationText() const {
    std::string text;
    // Dropping each carriage return turns "A\r\nB" into "A\nB"; one standing alone vanishes
    // without breaking the line.
    for (char c : m_values.information)
        if (c != '\r')
            text += c;
    return text;
}

// ---- Leaving a page --------------------------------------------------------------------------

CCurProp::Field CCurProp::TakePage(int page) {
    switch (page) {
    case PAGE_OPEN: return TakeOpenPage();
    case PAGE_EDIT: return TakeEditPage();
    // The other pages have no text waiting: their choices were stored as they were made.
    default: return FIELD_NONE;
    }
}

CCurProp::Field CCurProp::TakeOpenPage() {
    // A hidden address is still taken if it reads, but can never keep the user on the page; a
    // visible one that is refused does.
    if (!ShowsFileControls())
        TakeHiddenAddress(fileAddressText, m_values.fileAddress);
    else if (!DDX_HexAddress(true, fileAddressText, m_values.fileAddress))
        return FIELD_FILE_ADDRESS;
    return FIELD_NONE;
}

CCurProp::Field CCurProp::TakeEditPage() {
    if (ShowsFuseCount()) {
        // The address is hidden while fuses are shown, so it is taken quietly, and it stays taken
        // even if the fuse count is then refused.
        TakeHiddenAddress(highestAddressText, m_values.highestAddress);
        int fuses = static_cast<int>(m_values.fuses);
        // The text is read into a local, so a refused count, such as 0 or 64001, leaves
        // m_values.fuses as it was.
        if (!DDX_IntRange(true, fuseCountText, fuses, 1, kMaxFuses))
            return FIELD_FUSE_COUNT;
        m_values.fuses = static_cast<uint32_t>(fuses);
    } else if (!DDX_HexAddress(true, highestAddressText, m_values.highestAddress)) {
        return FIELD_HIGHEST_ADDRESS;
    }
    return FIELD_NONE;
}
