/*
 * Answers questions about a format code by finding its row in CFormatTable and joining it with
 * what the user has stored. The row's key links the two: it names the values for extensions and
 * colours, and it is the text stored when a format is chosen. Stored format choices and colours
 * are checked as they are read. The lookups return code 0 for no match, which callers use to move
 * on to the next source.
 */
#include "buffer/FileParams.h"

#include "buffer/FormatLists.h"
#include "buffer/ObjFile.h"
#include "formats/FormatTable.h"
#include "platform/Profile.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

constexpr uint32_t kUnknownFormatName = 1000;
constexpr const char* kNoExtension = ".duh";

constexpr const char* kExtensionsSection = "File Extensions";
constexpr const char* kColoursSection = "Colours";
constexpr uint32_t kWhite = 0xFFFFFF;

// The static sits inside the function so that it is built on the first call, whatever the start-up
// order. It is empty until a source is installed, so callers test it first.
std::function<ActiveDocumentInfo()>& ActiveSource() {
    static std::function<ActiveDocumentInfo()> source;
    return source;
}

// Places count from 1, so the key "Binary" at place 2 names the value "Binary2".
std::string ExtensionName(const char* key, int place) { return Format("%s%d", key, place); }

// The user extensions of a format in the order 1 to 9, empty ones included.
std::string UserExtension(const char* key, int n) {
    return GetProfileShortString(kExtensionsSection, ExtensionName(key, n).c_str());
}

// The code of a format key stored in "File Extensions" when the list holds it, else 0.
int StoredFormat(const char* name, std::span<const int> list) {
    std::string key = GetProfileShortString(kExtensionsSection, name);
    int code = CFileParams::FormatFromKey(key.c_str());
    // FormatFromKey gives 0 for unknown text, and the list test also turns down a real format that
    // this setting does not offer.
    return FormatLists::IndexOf(list, code) >= 0 ? code : 0;
}

// The key of an object format place, or null for another code or place.
const char* PlaceKey(int code, int place) {
    // Rows outside the object list can have keys too, so testing the key alone would let
    // extensions be stored for choices that are no formats.
    if (place < 1 || place > CFileParams::kUserExtensions ||
        FormatLists::IndexOf(FormatLists::ObjectFormats(), code) < 0)
        return nullptr;
    return CFileParams::GetFormatKey(code);
}

void WriteHexOptions(const char* subkey, bool intel, const HexFormatOptions& options) {
    CRegistryKey key;
    if (key.Open("File Formats", subkey) != 0)
        return;
    key.SetDword("CsErrOk", static_cast<uint32_t>(options.checksumErrorsOk));
    key.SetDword("LowCasOk", static_cast<uint32_t>(options.lowerCaseOk));
    if (intel)
        key.SetDword("ZLRecEof", static_cast<uint32_t>(options.zeroLengthEof));
    key.SetDword("BytPerRec", static_cast<uint32_t>(options.bytesPerRecord));
}

HexFormatOptions ReadHexOptions(const char* subkey, bool intel) {
    HexFormatOptions options;
    CRegistryKey key;
    if (key.Open("File Formats", subkey) != 0)
        return options;
    uint32_t v = 0;
    // The defaults passed here repeat the initial values of HexFormatOptions, which the early
    // return above hands back, so the two have to be changed together.
    key.GetDwordRange("CsErrOk", v, 0, 0, 1);
    options.checksumErrorsOk = static_cast<int>(v);
    key.GetDwordRange("LowCasOk", v, 1, 0, 1);
    options.lowerCaseOk = static_cast<int>(v);
    if (intel) {
        key.GetDwordRange("ZLRecEof", v, 0, 0, 1);
        options.zeroLengthEof = static_cast<int>(v);
    }
    key.GetDwordRange("BytPerRec", v, 16, 1, 128);
    options.bytesPerRecord = static_cast<int>(v);
    return options;
}

// The rows with a key: the object formats, then the two choices of an open that are no formats.
const std::vector<const FormatRow*>& KeyedRows() {
    // Built once, as pointers into the table's rows. The outer loop makes two passes, so each
    // group keeps the table's order; GetKeyAt and GetFormatAt number their rows by the result.
    static const std::vector<const FormatRow*> rows = [] {
        std::vector<const FormatRow*> keyed;
        for (bool object : {true, false})
            for (const FormatRow& row : CFormatTable::Rows())
                if (row.key && ((row.lists & LIST_OBJECT) != 0) == object)
                    keyed.push_back(&row);
        return keyed;
    }();
    return rows;
}

const FormatRow* KeyedRowAt(int row) {
    const auto& rows = KeyedRows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)]
                                                              : nullptr;
}

} // namespace

CFileParams::CFileParams() = default;

int CFileParams::GetFormatCount() { return static_cast<int>(FormatLists::ObjectFormats().size()); }

const char* CFileParams::GetKeyAt(int row) {
    const FormatRow* keyed = KeyedRowAt(row);
    return keyed ? keyed->key : nullptr;
}

int CFileParams::GetFormatAt(int row) {
    const FormatRow* keyed = KeyedRowAt(row);
    return keyed ? keyed->code : 0;
}

const char* CFileParams::GetFormatKey(int code) {
    const FormatRow* row = CFormatTable::Find(code);
    return row ? row->key : nullptr;
}

int CFileParams::FormatFromKey(const char* key) {
    if (!key)
        return 0;
    for (const FormatRow* row : KeyedRows())
        if (EqualNoCase(row->key, key))
            return row->code;
    return 0;
}

uint32_t CFileParams::GetFormatNameId(int code) {
    const FormatRow* row = CFormatTable::Find(code);
    return row && row->nameId ? row->nameId : kUnknownFormatName;
}

std::string CFileParams::FormatTitle(int code) {
    const FormatRow* row = CFormatTable::Find(code);
    // A name id of 0 means the row has no name. Adding 1 skips the dot, so ".svf" becomes "SVF"; a
    // row with neither name nor extension gets the unknown name.
    if (row && !row->nameId && row->extension)
        return ToUpperAscii(row->extension + 1);
    return LoadString(GetFormatNameId(code));
}

uint32_t CFileParams::GetByteSelectNameId(int value) {
    // The ids are not in numeric order: value 2 gives 1053 and value 3 gives 1052, so adding the
    // value to 1050 would swap those two names.
    static constexpr uint32_t kIds[] = {1050, 1051, 1053, 1052};
    return value >= 0 && value < 4 ? kIds[value] : 1054;
}

uint32_t CFileParams::GetPolarityNameId(int value) {
    return value == 0 ? 1060 : value == 1 ? 1061 : 1062;
}

uint32_t CFileParams::GetDataWidthNameId(int value) {
    return value == 0 ? 1065 : value == 1 ? 1066 : 1067;
}

const char* CFileParams::GetBuiltinExtension(int code) {
    const FormatRow* row = CFormatTable::Find(CFormatTable::SettingsCode(code));
    return row ? row->extension : nullptr;
}

std::string CFileParams::ExtensionOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot before the file name belongs to a folder: in "dir.x/file" the dot is at 3 and the name
    // starts at 6, so the result is empty. "a/b.tar.gz" gives ".gz".
    if (dot == std::string::npos || dot < start)
        return {};
    return path.substr(dot);
}

std::span<const CFileParams::DefaultExtension> CFileParams::DefaultExtensions() {
    static constexpr DefaultExtension kDefaults[] = {
        {4, 1, ".BIN"},  {5, 1, ".OTP"},    {6, 1, ".HEX"},   {6, 2, ".MCS"},
        {7, 1, ".MOT"},  {7, 2, ".S"},      {19, 1, ".JED"},  {20, 1, ".POF"},
        {23, 1, ".JAM"}, {23, 2, ".STAPL"}, {26, 1, ".XSVF"},
    };
    return kDefaults;
}

bool CFileParams::AnyUserExtension() {
    for (int format : FormatLists::ObjectFormats())
        for (int place = 1; place <= kUserExtensions; ++place)
            if (!GetUserExtension(format, place).empty())
                return true;
    return false;
}

int CFileParams::FormatFromListedExtension(const std::string& path) {
    std::string extension = ExtensionOf(path);
    if (extension.empty())
        return 0;
    // One stored extension of any format turns the default list off for all of them. With just
    // ".ROM" stored for format 4, "a.mcs" skips this step and goes on to the searches below.
    if (!AnyUserExtension())
        for (const DefaultExtension& d : DefaultExtensions())
            if (EqualNoCase(extension, d.extension))
                return d.format;
    // The first match wins, by table order and then by place, so an extension entered for two
    // formats opens as the earlier one.
    for (int code : FormatLists::ObjectFormats())
        for (int n = 1; n <= kUserExtensions; ++n) {
            std::string user = UserExtension(GetFormatKey(code), n);
            if (!user.empty() && EqualNoCase(user, extension))
                return code;
        }
    for (const FormatRow& row : CFormatTable::Rows())
        if (row.extension && EqualNoCase(row.extension, extension))
            return row.code;
    return 0;
}

int CFileParams::FormatFromExtension(const std::string& path) {
    int code = FormatFromListedExtension(path);
    return code ? code : GetDefaultOpenFormat();
}

std::string CFileParams::GetUserExtension(int code, int place) {
    const char* key = PlaceKey(code, place);
    return key ? UserExtension(key, place) : std::string();
}

bool CFileParams::SetUserExtension(int code, int place, const std::string& extension) {
    const char* key = PlaceKey(code, place);
    // The extension has to carry its dot: lookups compare it whole with the result of ExtensionOf,
    // and BuildFilter puts "*" straight in front of it.
    return key &&
           WriteProfileString(kExtensionsSection, ExtensionName(key, place).c_str(), extension);
}

bool CFileParams::RemoveUserExtension(int code, int place) {
    const char* key = PlaceKey(code, place);
    // Later places do not move down; the loops over places skip the gap.
    return key && DeleteProfileValue(kExtensionsSection, ExtensionName(key, place).c_str());
}

int CFileParams::GetDefaultOpenFormat() {
    if (int code = StoredFormat("DefOpen", FormatLists::OtherExtensionFormats()))
        return code;
    // What a hand-made setting may still hold from before the choice was stored by key.
    int code = GetProfileInt(kExtensionsSection, "Default", FORMAT_BINARY);
    return FormatLists::IndexOf(FormatLists::ObjectFormats(), code) >= 0 ? code : FORMAT_BINARY;
}

bool CFileParams::SetDefaultOpenFormat(int code) {
    const char* key = GetFormatKey(code);
    // Any format with a key can be stored, but GetDefaultOpenFormat accepts only members of
    // OtherExtensionFormats and treats another as unset.
    return key && WriteProfileString(kExtensionsSection, "DefOpen", key);
}

bool CFileParams::GetDefaultExtension(int code, std::string& extension) {
    // The lowest filled place wins over the built-in extension. The result is true in every case,
    // because kNoExtension covers a code with neither.
    if (const char* key = GetFormatKey(CFormatTable::SettingsCode(code)))
        for (int n = 1; n <= kUserExtensions; ++n) {
            std::string user = UserExtension(key, n);
            if (!user.empty()) {
                extension = user;
                return true;
            }
        }
    const char* builtin = GetBuiltinExtension(code);
    extension = builtin ? builtin : kNoExtension;
    return true;
}

bool CFileParams::BuildFilter(int code, std::string& filter) {
    filter.clear();
    if (const char* key = GetFormatKey(CFormatTable::SettingsCode(code)))
        for (int n = 1; n <= kUserExtensions; ++n) {
            std::string user = UserExtension(key, n);
            if (user.empty())
                continue;
            // Places may have gaps: ".HEX" at 1 and ".MCS" at 3 give "*.HEX;*.MCS", with no
            // separator in front of the first pattern.
            if (!filter.empty())
                filter += ";";
            filter += "*" + user;
        }
    if (filter.empty()) {
        const char* builtin = GetBuiltinExtension(code);
        filter = std::string("*") + (builtin ? builtin : kNoExtension);
    }
    return true;
}

int CFileParams::GetNewFileFormat() {
    int code = StoredFormat("NewFiles", FormatLists::NewFileFormats());
    return code != 0 ? code : FORMAT_BINARY;
}

bool CFileParams::SetNewFileFormat(int code) {
    const char* key = GetFormatKey(code);
    return key && WriteProfileString(kExtensionsSection, "NewFiles", key);
}

void CFileParams::SetActiveDocumentSource(std::function<ActiveDocumentInfo()> source) {
    ActiveSource() = std::move(source);
}

void* CFileParams::GetActiveDocument() {
    return ActiveSource() ? ActiveSource()().document : nullptr;
}

int CFileParams::GetActiveDocFormat() {
    if (!ActiveSource())
        return 0;
    // One call fetches all three fields, so they come from the same answer of the source.
    ActiveDocumentInfo info = ActiveSource()();
    if (!info.document)
        return 0;
    if (info.isReport)
        return FORMAT_REPORT;
    return info.objFile ? info.objFile->GetBaseFormat() : 0;
}

uint32_t CFileParams::GetFormatBkColour(int code) {
    const char* key = GetFormatKey(CFormatTable::SettingsCode(code));
    std::string text = key ? GetProfileShortString(kColoursSection, key) : std::string();
    // Without this test, text such as "zz" would end the loop below at once and come out as 0,
    // black, instead of white.
    if (text.empty() || HexDigitValue(static_cast<unsigned char>(text[0])) < 0)
        return kWhite;
    // Up to six hexadecimal digits, as the colour dialog writes them; the rest is ignored.
    uint32_t colour = 0;
    int digits = 0;
    for (char c : text) {
        int v = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (v < 0 || digits == 6)
            break;
        // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        // A seventh digit stops the loop, so "12345678" reads as 0x123456.
        colour = colour * 16 + static_cast<uint32_t>(v);
        ++digits;
    }
    return colour;
}

bool CFileParams::SetFormatBkColour(int code, uint32_t colour) {
    const char* key = GetFormatKey(CFormatTable::SettingsCode(code));
    // The mask drops everything above 24 bits, and the padding keeps leading zeros: 0x010000FF is
    // stored as "0000FF".
    return key && WriteProfileString(kColoursSection, key, Format("%06X", colour & kWhite));
}

HexFormatOptions CFileParams::GetIntelHexOptions() { return ReadHexOptions("Intel Hex", true); }

HexFormatOptions CFileParams::GetMotHexOptions() { return ReadHexOptions("Mot Hex", false); }

void CFileParams::SetIntelHexOptions(const HexFormatOptions& options) {
    WriteHexOptions("Intel Hex", true, options);
}

void CFileParams::SetMotHexOptions(const HexFormatOptions& options) {
    WriteHexOptions("Mot Hex", false, options);
}

bool CFileParams::AllocFileSlot(int& slot) {
    // The start point moves on with each try, so a freed slot is not handed out again until the
    // search comes round to it. After 255 comes 0, and 256 tries visit each slot once.
    for (int tries = 0; tries < kSlotCount; ++tries) {
        int index = m_nNextSlot;
        m_nNextSlot = (m_nNextSlot + 1) % kSlotCount;
        if (!m_Slots[index]) {
            m_Slots[index] = 1;
            slot = index;
            return true;
        }
    }
    return false;
}

void CFileParams::FreeFileSlot(int slot) {
    // Numbers outside the array belong to AllocOverflowSlot; erasing one that is not in the set
    // does nothing.
    if (slot >= 0 && slot < kSlotCount)
        m_Slots[slot] = 0;
    else
        m_OverflowSlots.erase(slot);
}

bool CFileParams::IsSlotTaken(int slot) const {
    if (slot >= 0 && slot < kSlotCount)
        return m_Slots[slot] != 0;
    return m_OverflowSlots.count(slot) != 0;
}

int CFileParams::AllocOverflowSlot() {
    // Takes the lowest free number from 256 up: with 256 and 258 in use the result is 257. It
    // stays in the set until FreeFileSlot, so no second buffer gets it.
    int slot = kSlotCount;
    while (m_OverflowSlots.count(slot))
        ++slot;
    m_OverflowSlots.insert(slot);
    return slot;
}

CFileParams& GetFileParams() {
    static CFileParams params;
    return params;
}
