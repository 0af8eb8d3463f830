#pragma once
// What the program knows about file formats: the table of format codes with their
// eight-character keys, display names, built-in and user-defined extensions, dialog filters,
// view colours and the format of new files; and the 256 file slots that keep the names of
// temporary files apart. Everything but the slots is static. The formats' facts come from
// their rows (formats/FormatTable.h).
//
// Settings read at each use (sections below the program's key):
//   "File Extensions": <key>1 .. <key>9 user extensions (".hex"), "DefOpen" key of the format
//                      of other extensions ("Binary"; before it was chosen, the number
//                      "Default", 4), "NewFiles" key of the new-file format ("Binary")
//   "Colours":         <key> background colour as up to six hex digits, 0xBBGGRR ("FFFFFF")
// A stored value that the settings dialogs could not have written reads as its default.
//   "File Formats"\"Intel Hex" and \"Mot Hex": the options of those readers and writers

#include "buffer/ObjFileTypes.h"

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>

class CObjFile;

// Options of the Intel hex and Motorola S-record readers and writers.
struct HexFormatOptions {
    int checksumErrorsOk = 0; // "CsErrOk"
    int lowerCaseOk = 1;      // "LowCasOk"
    int zeroLengthEof = 0;    // "ZLRecEof" (Intel hex only)
    int bytesPerRecord = 16;  // "BytPerRec", 1 to 128
};

// The main frame's active child window, as the format table needs it.
struct ActiveDocumentInfo {
    void* document = nullptr;    // the active document, null when none
    bool isReport = false;       // a text report
    CObjFile* objFile = nullptr; // the buffer of an object document
};

class CFileParams {
public:
    static constexpr int kSlotCount = 256;
    static constexpr int kUserExtensions = 9;

    CFileParams();

    // ---- Format table ------------------------------------------------------------------------
    // The object formats at the head of the table (19).
    static int GetFormatCount();
    // The rows with a key: the object formats, then By Extension and Autoselect (rows 0 to
    // 20); null / 0 for another row.
    static const char* GetKeyAt(int row);
    static int GetFormatAt(int row);
    // The key of the first row with the code; null when none.
    static const char* GetFormatKey(int code);
    // The code of the first row whose key equals the text, case ignored; 0 when none.
    static int FormatFromKey(const char* key);
    static uint32_t GetFormatNameId(int code);
    // The format's name for a message: its name, or for a format without one (SVF) its
    // built-in extension in capitals.
    static std::string FormatTitle(int code);
    static uint32_t GetByteSelectNameId(int value);
    static uint32_t GetPolarityNameId(int value);
    static uint32_t GetDataWidthNameId(int value);
    // The built-in extension with its dot; null for a code without one.
    static const char* GetBuiltinExtension(int code);

    // ---- Extensions and filters --------------------------------------------------------------
    // The format of a file by its extension: the user's lists, then the built-in list, then
    // the format of other extensions (GetDefaultOpenFormat).
    static int FormatFromExtension(const std::string& path);
    // The same without the last step: 0 when neither list places the extension. The user's
    // lists as they stand once the program has started: the default lists while not one
    // extension is stored (as the first start stores them), so that a tool that never writes
    // the settings places a file as the program does.
    static int FormatFromListedExtension(const std::string& path);
    // The extension lists stored at the first start, and whether any user extension is stored.
    struct DefaultExtension {
        int format;
        int place;
        const char* extension;
    };
    static std::span<const DefaultExtension> DefaultExtensions();
    static bool AnyUserExtension();
    // The extension of a path's file name with its dot; empty when it has none.
    static std::string ExtensionOf(const std::string& path);
    static bool GetDefaultExtension(int code, std::string& extension);
    static bool BuildFilter(int code, std::string& filter);
    // The user extension of an object format at a place 1 to 9; empty for a free place.
    static std::string GetUserExtension(int code, int place);
    static bool SetUserExtension(int code, int place, const std::string& extension);
    static bool RemoveUserExtension(int code, int place);
    // The format of a file whose extension is in no list: the one chosen in the File
    // Extensions dialog ("DefOpen"), else the number "Default", else Binary.
    static int GetDefaultOpenFormat();
    static bool SetDefaultOpenFormat(int code);
    // The format of buffers made by Read and Upload ("NewFiles"); Binary when unset.
    static int GetNewFileFormat();
    static bool SetNewFileFormat(int code);

    // ---- Active document -----------------------------------------------------------------------
    // The shell installs the source of the active child window; none means no window.
    static void SetActiveDocumentSource(std::function<ActiveDocumentInfo()> source);
    static void* GetActiveDocument();
    // 0 without an active document, 24 for a report, else the buffer's base format.
    static int GetActiveDocFormat();

    // ---- Colours and options -------------------------------------------------------------------
    // The background colour of a format's object windows as a colour reference: red in the
    // low byte, blue in the high one (ColourRef.h takes it apart). White when none is stored.
    static uint32_t GetFormatBkColour(int code);
    static bool SetFormatBkColour(int code, uint32_t colour);
    static HexFormatOptions GetIntelHexOptions();
    static HexFormatOptions GetMotHexOptions();
    static void SetIntelHexOptions(const HexFormatOptions& options);
    static void SetMotHexOptions(const HexFormatOptions& options);

    // ---- File slots ----------------------------------------------------------------------------
    // Takes the next free slot searching round from the last one taken; false when all 256
    // are taken (slot untouched).
    bool AllocFileSlot(int& slot);
    void FreeFileSlot(int slot);
    bool IsSlotTaken(int slot) const;
    // A number above the 256 slots for a buffer that found none free: its three-digit slot
    // keeps its temporary names apart from every other buffer's.
    int AllocOverflowSlot();

private:
    uint8_t m_Slots[kSlotCount] = {};
    int m_nNextSlot = 0;
    std::set<int> m_OverflowSlots;
};

// The program's one format table (the main frame's).
CFileParams& GetFileParams();
