/*
 * Keeps the traits of the formats in one compile-time array and answers questions about a code by
 * searching it from the top. The lookups by code rest on Find and add their own answer for a code
 * that has no row, so an unknown code behaves as plain addressed data that cannot be saved.
 * SettingsCode leads a POF variant to the POF row, and WritesItself combines it with SavedIn. The
 * array never changes at run time, so the calls need no set-up and no order.
 */
#include "formats/FormatTable.h"

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "formats/BinFileRead.h"
#include "formats/BinFileWrite.h"
#include "formats/CSrcFileRead.h"
#include "formats/CSrcFileWrite.h"
#include "formats/DbFileRead.h"
#include "formats/DbFileWrite.h"
#include "formats/EThxFileRead.h"
#include "formats/EThxFileWrite.h"
#include "formats/FFdcFileWrite.h"
#include "formats/FFhxFileWrite.h"
#include "formats/FfdcFileRead.h"
#include "formats/FfhxFileRead.h"
#include "formats/HoltFileRead.h"
#include "formats/I286FileRead.h"
#include "formats/I286FileWrite.h"
#include "formats/I80FileRead.h"
#include "formats/I80FileWrite.h"
#include "formats/I86FileRead.h"
#include "formats/I86FileWrite.h"
#include "formats/IhexFileRead.h"
#include "formats/IhexFileWrite.h"
#include "formats/JamFileRead.h"
#include "formats/JamFileWrite.h"
#include "formats/JedFileRead.h"
#include "formats/JedFileWrite.h"
#include "formats/MhexFileRead.h"
#include "formats/MhexFileWrite.h"
#include "formats/MithexFileRead.h"
#include "formats/MithexFileWrite.h"
#include "formats/PofFileRead.h"
#include "formats/PofFileWrite.h"
#include "formats/TexFileRead.h"
#include "formats/TexFileWrite.h"
#include "formats/ThexFileRead.h"
#include "formats/ThexFileWrite.h"
#include "formats/XsvfFileRead.h"
#include "formats/XsvfFileWrite.h"
#include "platform/ProgrammerFamilies.h"

#include <iterator>

namespace {

// The lists of the settings dialogs: every one, or the ones a format is offered in.
constexpr unsigned kEveryList =
    LIST_DEFAULT | LIST_OBJECT | LIST_SAVE | LIST_OTHER_EXTENSION | LIST_NEW_FILE;
// Leaves out the save page and the new files list. The Holtek row uses it, which has a reader but
// no writer.
constexpr unsigned kNotSaved = LIST_DEFAULT | LIST_OBJECT | LIST_OTHER_EXTENSION;
// Leaves out the lists for other extensions and for new files, so the assembler, C and Jam rows
// can be opened and saved but not picked as the format for either of those.
constexpr unsigned kOpenAndSave = LIST_DEFAULT | LIST_OBJECT | LIST_SAVE;

// Rows that have no script words carry 0 in this column instead.
constexpr unsigned kEveryScript = ScriptColumnBit(COLUMN_VIREO) | ScriptColumnBit(COLUMN_HALCYON) |
                                  ScriptColumnBit(COLUMN_GARNET);
// The POF row and its two variants share this set, so their three words go with the same script
// languages.
constexpr unsigned kPofScripts = ScriptColumnBit(COLUMN_VIREO) | ScriptColumnBit(COLUMN_HALCYON);
// Besides the JTAG programs and vector files, the JEDEC row uses this set too.
constexpr unsigned kJtagScripts = ScriptColumnBit(COLUMN_VIREO);

using K = FormatKind;

// clang-format off
constexpr FormatRow kRows[] = {
    // code                key       name  extension reader                        writer                        lists         script words              families      settings of  save dialog type, kind, device width, weak sign
    {FORMAT_BY_EXTENSION,  "ByExtn", 1002, nullptr, nullptr,                       nullptr,                   LIST_DEFAULT, {},                       0,            FORMAT_NONE, nullptr, K::Data, true, false},
    {FORMAT_AUTOSELECT,    "AutoSl", 1001, nullptr, nullptr,                       nullptr,                   0,            {},                       0,            FORMAT_NONE, nullptr, K::Data, true, false},
    {FORMAT_BINARY,        "Binary", 1003, ".bin",  MakeReader<CBinFileRead>,      MakeWriter<CBinFileWrite>,    kEveryList,   {"BINARY"},               kEveryScript, FORMAT_NONE, "Binary", K::Data, true, false},
    // Holtek OTP files come from their maker's tools alone: the data is saved as Intel hex.
    {FORMAT_HOLTEK,        "Holt",   1022, ".otp",  MakeReader<CHoltFileRead>,     nullptr,                      kNotSaved,    {"HOLT"},                 kEveryScript, FORMAT_NONE, nullptr, K::Data, true, false, FORMAT_INTEL_HEX},
    {FORMAT_INTEL_HEX,     "IntHex", 1004, ".hex",  MakeReader<CIhexFileRead>,     MakeWriter<CIhexFileWrite>,   kEveryList,   {"INTHEX"},               kEveryScript, FORMAT_NONE, "Intel Hexadecimal", K::Data, true, false},
    {FORMAT_MOTOROLA_HEX,  "MotHex", 1005, ".s",    MakeReader<CMhexFileRead>,     MakeWriter<CMhexFileWrite>,   kEveryList,   {"MOTHEX"},               kEveryScript, FORMAT_NONE, "Motorola Hexadecimal", K::Data, true, false},
    {FORMAT_M34280_HEX,    "MitHex", 1018, ".280",  MakeReader<CMithexFileRead>,   MakeWriter<CMithexFileWrite>, kEveryList,   {"MITHEX"},               kEveryScript, FORMAT_NONE, "Int Hex for M34280", K::Data, true, false},
    {FORMAT_ASM_HEX,       "AsmHex", 1020, ".asm",  MakeReader<CDbFileRead>,       MakeWriter<CDbFileWrite>,     kOpenAndSave, {},                       0,            FORMAT_NONE, "Assembler Format", K::Data, true, false},
    {FORMAT_C_SOURCE,      "CSrc",   1023, ".c",    MakeReader<CCSrcFileRead>,     MakeWriter<CCSrcFileWrite>,   kOpenAndSave, {},                       0,            FORMAT_NONE, "C Format", K::Data, true, false},
    {FORMAT_FREE_HEX,      "FreeHx", 1006, ".ffh",  MakeReader<CFfhxFileRead>,     MakeWriter<CFFhxFileWrite>,   kEveryList,   {"FREEHEX"},              kEveryScript, FORMAT_NONE, "Free Format Hex", K::Data, true, true},
    {FORMAT_FREE_DECIMAL,  "FreeDc", 1007, ".ffd",  MakeReader<CFfdcFileRead>,     MakeWriter<CFFdcFileWrite>,   kEveryList,   {"FREEDEC"},              kEveryScript, FORMAT_NONE, "Free Format Decimal", K::Data, true, true},
    {FORMAT_INTEL_8080,    "IntA80", 1008, ".i80",  MakeReader<CI80FileRead>,      MakeWriter<CI80FileWrite>,    kEveryList,   {"INTOBJ80", "INTOBJ51"}, kEveryScript, FORMAT_NONE, "Intel Abs 80", K::Data, true, false},
    {FORMAT_INTEL_8086,    "IntA86", 1009, ".i86",  MakeReader<CI86FileRead>,      MakeWriter<CI86FileWrite>,    kEveryList,   {"INTOBJ86"},             kEveryScript, FORMAT_NONE, "Intel Abs 86", K::Data, true, false},
    {FORMAT_INTEL_80286,   "Int286", 1010, ".286",  MakeReader<CI286FileRead>,     MakeWriter<CI286FileWrite>,   kEveryList,   {"INTOBJ286"},            kEveryScript, FORMAT_NONE, "Intel Abs 286", K::Data, true, false},
    {FORMAT_TEXAS_TAGS,    "TexTag", 1011, ".tag",  MakeReader<CTexFileRead>,      MakeWriter<CTexFileWrite>,    kEveryList,   {"TEXTAG"},               kEveryScript, FORMAT_NONE, "Texas Tags", K::Data, true, false},
    {FORMAT_TEKTRONIX,     "TekHex", 1012, ".tek",  MakeReader<CThexFileRead>,     MakeWriter<CThexFileWrite>,   kEveryList,   {"TEKHEX"},               kEveryScript, FORMAT_NONE, "Tektronix Hex", K::Data, true, false},
    {FORMAT_EXT_TEKTRONIX, "ETekHx", 1013, ".eth",  MakeReader<CEThxFileRead>,     MakeWriter<CEThxFileWrite>,   kEveryList,   {"TEKHEXEXT"},            kEveryScript, FORMAT_NONE, "Extd Tektronix Hex", K::Data, true, false},
    {FORMAT_JEDEC,         "JedFil", 1014, ".jed",  MakeReader<CJedFileRead>,      MakeWriter<CJedFileWrite>,    kEveryList,   {"JEDEC"},                kJtagScripts, FORMAT_NONE, "Jedec Files", K::FuseMap, false, false},
    // The writer saves the buffer's exact variant.
    {FORMAT_POF,           "POFFil", 1015, ".pof",  MakeReader<CPofFileRead>,      MakeWriter<CPofFileWrite>,    kEveryList,   {"POF"},                  kPofScripts,  FORMAT_NONE, "POF Files", K::Pof, false, false},
    {FORMAT_POF_7,         nullptr,  1016, nullptr, MakePofReader<FORMAT_POF_7>,   nullptr,                      0,            {"POFTAG7"},              kPofScripts,  FORMAT_POF, "POF Files", K::Pof, false, false},
    {FORMAT_POF_17,        nullptr,  1017, nullptr, MakePofReader<FORMAT_POF_17>,  nullptr,                      0,            {"POFTAG17"},             kPofScripts,  FORMAT_POF, "POF Files", K::Pof, false, false},
    {FORMAT_JAM,           "JamFil", 1019, ".jam",  MakeReader<CJamFileRead>,      MakeWriter<CJamFileWrite>,    kOpenAndSave, {"JAM"},                  kJtagScripts, FORMAT_NONE, "Jam/STAPL Files", K::Jam, false, false},
    {FORMAT_SVF,           nullptr,  0,    ".svf",  nullptr,                       nullptr,                      0,            {"SVF"},                  kJtagScripts, FORMAT_NONE, "SVF Files", K::Svf, true, false},
    {FORMAT_XSVF,          "XSVFFl", 1021, ".xvf",  MakeReader<CXsvfFileRead>,     MakeWriter<CXsvfFileWrite>,   kEveryList,   {"XSVF"},                 kJtagScripts, FORMAT_NONE, "XSVF Files", K::Xsvf, false, false},
};
// clang-format on

// A code has one row, so that every column of a format is read from the same place.
constexpr bool CodesAreUnique() {
    // Each pair is compared once, since j starts behind i: three rows would give the pairs 0-1,
    // 0-2 and 1-2.
    for (size_t i = 0; i < std::size(kRows); ++i)
        for (size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].code == kRows[j].code)
                return false;
    return true;
}
// Find stops at the first match, so the columns of a second row with the same code would never be
// seen by it, while Rows would still list both. The check fails the build instead.
static_assert(CodesAreUnique(), "a format code has two rows");

} // namespace

// The span views the static array, so it stays valid for the whole run. Moving a row changes the
// order callers see: Holtek, for one, comes before Intel hex.
std::span<const FormatRow> CFormatTable::Rows() { return kRows; }

// The pointer leads into the static array, so a caller may keep it and must not free it. A found
// row does not mean a usable format: the by-extension and autoselect rows have neither reader nor
// writer, and the SVF row has neither as well, so check those columns before calling through them.
const FormatRow* CFormatTable::Find(int code) {
    for (const FormatRow& row : kRows)
        if (row.code == code)
            return &row;
    return nullptr;
}

// FORMAT_POF_7 gives FORMAT_POF, while FORMAT_POF gives itself because its settingsOf is
// FORMAT_NONE. Only one step is taken, so a row must name the final format and not another
// variant. A code without a row comes back unchanged, so the result is no proof that the code is
// known.
int CFormatTable::SettingsCode(int code) {
    const FormatRow* row = Find(code);
    return row && row->settingsOf != FORMAT_NONE ? row->settingsOf : code;
}

// True for SVF and XSVF as well, which IsWholeFile leaves out. An unknown code gives false through
// the default of KindOf.
bool CFormatTable::IsOwnKind(int code) { return KindOf(code) != FormatKind::Data; }

// IsOwnKind, IsKind and IsWholeFile all inherit the default for a missing row, so changing it here
// changes their answers for unknown codes too.
FormatKind CFormatTable::KindOf(int code) {
    const FormatRow* row = Find(code);
    return row ? row->kind : FormatKind::Data;
}

// A missing row counts as yes here, the reverse of IsWeakSign. Among the rows, JEDEC, the POF
// rows, Jam and XSVF say no, while SVF says yes although its kind is not data.
bool CFormatTable::TakesDeviceWidth(int code) {
    const FormatRow* row = Find(code);
    return !row || row->deviceWidth;
}

// A new kind counts as not whole until it is added to this test.
bool CFormatTable::IsWholeFile(int code) {
    const FormatKind kind = KindOf(code);
    return kind == FormatKind::FuseMap || kind == FormatKind::Pof || kind == FormatKind::Jam;
}

// Only the two free formats, hexadecimal and decimal, set this flag. An unknown code gives false.
bool CFormatTable::IsWeakSign(int code) {
    const FormatRow* row = Find(code);
    return row && row->weakSign;
}

// Intel hex has a writer and gives itself; Holtek has none and gives Intel hex. FORMAT_POF_7 has
// neither a writer nor a savedIn and gives FORMAT_NONE, so a caller that wants the POF answer must
// pass the code through SettingsCode first.
int CFormatTable::SavedIn(int code) {
    const FormatRow* row = Find(code);
    if (!row)
        return FORMAT_NONE;
    // The writer decides first: a savedIn set on a row that has a writer would have no effect.
    return row->writer ? code : row->savedIn;
}

// FORMAT_POF_7 becomes FORMAT_POF, which is saved in itself, so the answer is true. Holtek is
// saved in Intel hex and SVF in nothing, so both give false.
bool CFormatTable::WritesItself(int code) {
    const int settings = SettingsCode(code);
    // The Find test matters for FORMAT_NONE, which has no row: SavedIn would return FORMAT_NONE,
    // equal to the code asked about, and the comparison alone would say true.
    return Find(settings) && SavedIn(settings) == settings;
}

// The comparison is exact and the table's words are upper case, so the caller must pass the word
// in upper case. INTOBJ80 and INTOBJ51 both lead to FORMAT_INTEL_8080. The row's scriptColumns are
// not looked at, so whether the script's language takes the word is for the caller to check. Empty
// word slots are null and must be skipped, because a string_view cannot be compared with a null
// pointer.
int CFormatTable::FromScriptWord(std::string_view word) {
    for (const FormatRow& row : kRows)
        for (const char* rowWord : row.scriptWords)
            if (rowWord && word == rowWord)
                return row.code;
    return 0;
}
