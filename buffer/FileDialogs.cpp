/*
 * Runs the open and save file dialogs and remembers, for the whole program, the folder both start
 * in. For a save, SaveTypesFor builds the type list, its filter string and the default extension;
 * DoPromptFileName shows them and turns the selected type back into a format by its position in
 * that list. The filter entries and the formats must therefore stay in the same order. The stored
 * folder changes when a name is confirmed in either dialog or when SetLastFolder is called.
 */
#include "buffer/FileDialogs.h"

#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "formats/FormatTable.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <filesystem>

namespace {

// A function-local static is built on the first call, so it is ready whenever it is first asked
// for.
std::string& StoredLastFolder() {
    static std::string folder;
    return folder;
}

// The chosen file's folder becomes the one the next dialog starts in.
void RememberFolderOf(const std::string& fileName) {
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    // A bare name such as "rom.hex" has an empty parent path and a relative one depends on the
    // working folder, so neither replaces the folder already remembered.
    if (folder.is_absolute())
        StoredLastFolder() = folder.string();
}

constexpr uint32_t IDS_ALL_FILES = 61442;
constexpr uint32_t IDS_OPEN_TITLE = 60702;

// For the name "X" and the patterns "*.a;*.b" this gives "X (*.a;*.b)|*.a;*.b|". The caller adds
// one more "|" after the last entry to end the list.
std::string FilterEntry(const char* name, int format) {
    std::string patterns;
    CFileParams::BuildFilter(format, patterns);
    return std::string(name) + " (" + patterns + ")|" + patterns + "|";
}

} // namespace

namespace FileDialogs {

SaveTypes SaveTypesFor(int format) {
    SaveTypes types;
    if (format == FORMAT_REPORT)
        return types;
    // The POF variants are saved, named and filtered as POF.
    const int saved = CFormatTable::SettingsCode(format);
    // A format with no row in the table takes the other branch, as a data format does, and is
    // offered the data formats.
    if (const FormatRow* own = CFormatTable::Find(format); own && own->kind != FormatKind::Data) {
        types.formats = {saved};
        types.filter = FilterEntry(own->saveType, saved) + "|";
        types.selected = 1;
    } else {
        // The data formats, in the table's order.
        for (const FormatRow& row : CFormatTable::Rows()) {
            // Skipped rows get no filter entry either, so a type's number counts the offered rows,
            // not the table's.
            if (row.kind != FormatKind::Data || !row.saveType)
                continue;
            types.formats.push_back(row.code);
            types.filter += FilterEntry(row.saveType, row.code);
            // The size just after the push is the 1-based number of this type: the third format
            // added gives 3.
            if (row.code == format)
                types.selected = static_cast<int>(types.formats.size());
        }
        types.filter += "|";
    }
    CFileParams::GetDefaultExtension(saved, types.extension);
    return types;
}

std::string ReplaceExtension(const std::string& name, const std::string& extension) {
    const size_t folderEnd = name.find_last_of('/');
    const size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    const size_t dot = name.find_last_of('.');
    // In "a.b/rom" the last dot, at 1, lies before the name's start at 4, so it belongs to the
    // folder and the extension is appended.
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    // "ROM.HEX" stays as it is written: the extension is the format's in another case.
    if (hasExtension && EqualNoCase(name.substr(dot), extension))
        return name;
    // Only the last extension goes: "rom.old.bin" with ".hex" becomes "rom.old.hex".
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

bool DoPromptFileName(std::string& fileName, uint32_t titleId, int format, CObjFile* buffer) {
    const SaveTypes types = SaveTypesFor(format);
    FileChoice choice;
    choice.open = false;
    choice.title = LoadString(titleId);
    choice.fileName =
        types.extension.empty() ? fileName : ReplaceExtension(fileName, types.extension);
    choice.filter = types.filter;
    choice.filterIndex = types.selected;
    choice.folder = LastFolder();
    const bool chosen = ChooseFile(choice) && !choice.fileName.empty();
    // The type left selected is the format to save in, even when the dialog was cancelled.
    const bool dataFormat = !CFormatTable::IsOwnKind(format) && format != FORMAT_REPORT;
    // The dialog's index is 1-based, so type 2 is formats[1]. An index of 0 or past the list
    // leaves the buffer's format as it was.
    if (buffer && dataFormat && choice.filterIndex >= 1 &&
        choice.filterIndex <= static_cast<int>(types.formats.size()))
        buffer->SetFormat(types.formats[static_cast<size_t>(choice.filterIndex - 1)]);
    if (chosen) {
        fileName = choice.fileName;
        RememberFolderOf(fileName);
    }
    return chosen;
}

bool PromptOpenFileName(std::string& fileName) {
    FileChoice choice;
    choice.open = true;
    choice.title = LoadString(IDS_OPEN_TITLE);
    choice.filter =
        "Object Files (*.*)|*|Report Files (*.txt)|*.txt|" + LoadString(IDS_ALL_FILES) + "|*||";
    choice.filterIndex = 1;
    choice.fileName = fileName;
    choice.folder = LastFolder();
    if (!ChooseFile(choice) || choice.fileName.empty())
        return false;
    fileName = choice.fileName;
    RememberFolderOf(fileName);
    return true;
}

std::string LastFolder() {
    // The overload taking an error code does not throw; when the working folder cannot be had, the
    // result is an empty string.
    if (StoredLastFolder().empty()) {
        std::error_code error;
        return std::filesystem::current_path(error).string();
    }
    return StoredLastFolder();
}

void SetLastFolder(const std::string& folder) { StoredLastFolder() = folder; }

bool SaveChangesFirst(const std::string& name, const std::function<bool()>& save) {
    const int answer = MessageBoxText(Format(LoadString(IDS_SAVE_CHANGES).c_str(), name.c_str()),
                                      MsgButtons::YesNoCancel, MsgIcon::Question);
    if (answer == IDCANCEL)
        return false;
    // The save runs for an answer other than No or Cancel, and its result decides whether the
    // close may go on.
    return answer == IDNO || save();
}

} // namespace FileDialogs
