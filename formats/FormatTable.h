#pragma once
// Every file format in one row keyed by its code: the key its settings are stored under, its
// name, its built-in extension, its reader and writer, the lists of the settings dialogs that
// offer it and the words a script's FORMAT statement names it by. A new format is one row
// here plus its reader and writer classes; the format table of the settings (CFileParams),
// the dialogs' lists (FormatLists), the factory (CFormatFactory) and the script keywords read
// their columns from these rows, and the save dialog its types.

#include "buffer/ObjFileTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

class CObjFile;
class CObjFileRead;
class CObjFileWrite;

using ReaderMaker = std::unique_ptr<CObjFileRead> (*)(CObjFile* buffer, const char* path);
using WriterMaker = std::unique_ptr<CObjFileWrite> (*)(CObjFile* buffer);

template <class Reader>
std::unique_ptr<CObjFileRead> MakeReader(CObjFile* buffer, const char* path) {
    return std::make_unique<Reader>(buffer, path);
}

template <class Writer> std::unique_ptr<CObjFileWrite> MakeWriter(CObjFile* buffer) {
    return std::make_unique<Writer>(buffer);
}

// The lists of the settings dialogs that offer a format (FormatLists), as bits.
enum FormatListBits : unsigned {
    LIST_DEFAULT = 1u << 0,         // "Default File Settings"
    LIST_OBJECT = 1u << 1,          // the object formats: open page, Add Extension, colours
    LIST_SAVE = 1u << 2,            // the save page
    LIST_OTHER_EXTENSION = 1u << 3, // the format of other extensions ("DefOpen")
    LIST_NEW_FILE = 1u << 4,        // the format of new files ("NewFiles")
};

// The bit of a script language (a FamilyColumn of platform/ProgrammerFamilies.h) in a row's
// script languages.
constexpr unsigned ScriptColumnBit(int column) { return 1u << column; }

// What a format's files hold.
enum class FormatKind {
    Data,    // the device's memory, addressed
    FuseMap, // the fuses of a logic device
    Pof,     // a programmer object file of a logic device, in its variants
    Jam,     // a JTAG program as text
    Svf,     // a JTAG vector file
    Xsvf,    // a JTAG vector file in its compact form
};

struct FormatRow {
    FileFormatCode code;
    // The key of its settings ("IntHex"); null for a format that keeps none of its own.
    const char* key;
    // The string of its name; 0 for a format without one ("Unknown Format - error!").
    uint32_t nameId;
    // The built-in extension with its dot; null for none.
    const char* extension;
    ReaderMaker reader; // null: no reader
    WriterMaker writer; // null: no writer
    unsigned lists;     // FormatListBits
    // The words of the FORMAT statement, upper case; null where there are fewer.
    const char* scriptWords[2];
    unsigned scriptColumns; // ScriptColumnBit of each script language that takes the words
    // The format whose key, user extensions, built-in extension and colour a variant uses;
    // FORMAT_NONE for its own.
    FileFormatCode settingsOf;
    // The type the save dialog offers it as; null where it offers none.
    const char* saveType;
    // What its files hold. A file of a kind other than data (fuse map, JTAG program): the save
    // dialog offers its one type alone. Otherwise the save dialog lists every data format's
    // type.
    FormatKind kind;
    // A buffer opened in it takes the device's data width; else it is byte wide.
    bool deviceWidth;
    // What content recognition finds of it (numbers and blanks) is only a weak sign: an
    // extension that names another format wins.
    bool weakSign;
    // For a format read but never written (its files only its maker's tools make): the
    // format its data is saved in, always under a name of that format. FORMAT_NONE otherwise.
    FileFormatCode savedIn = FORMAT_NONE;
};

class CFormatTable {
public:
    // Every row: the two choices of an open that are no formats, then the formats by code.
    // Each list of the settings dialogs shows its members in this order.
    static std::span<const FormatRow> Rows();
    // The row of a code; null when none.
    static const FormatRow* Find(int code);
    // The code a format's settings are kept under: the POF variants' are the POF's.
    static int SettingsCode(int code);
    // The format a FORMAT word names, in any family; 0 for a word that names none.
    static int FromScriptWord(std::string_view word);
    // A format with a file kind of its own: any kind but data.
    static bool IsOwnKind(int code);
    // The kind of a code's row; data for a code without one (the device memory, the report).
    static FormatKind KindOf(int code);
    static bool IsKind(int code, FormatKind kind) { return KindOf(code) == kind; }
    // A buffer in the format takes the device's data width; true for a code without a row.
    static bool TakesDeviceWidth(int code);
    // A file read whole, never addressed: a fuse map, a POF or a JAM program.
    static bool IsWholeFile(int code);
    // Content recognition's finding of the format is a weak sign (FormatRow::weakSign).
    static bool IsWeakSign(int code);
    // The format a buffer read in a format is saved in: the format itself where it has a
    // writer, its savedIn where it has none; FORMAT_NONE for a format that cannot be saved.
    static int SavedIn(int code);
    // Files of the format are written in it (a POF variant's as a POF): false for one only
    // read (Holtek OTP, SVF) and for a code without a row.
    static bool WritesItself(int code);
};
