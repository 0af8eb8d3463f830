#include "buffer/FileDialogs.h"

#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string& StoredLastFolder() {
    static std::string folder;
    return folder;
}

// The chosen file's folder becomes the one the next dialog starts in.
void RememberFolderOf(const std::string& fileName) {
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    if (folder.is_absolute())
        StoredLastFolder() = folder.string();
}

constexpr uint32_t IDS_ALL_FILES = 61442;
constexpr uint32_t IDS_OPEN_TITLE = 60702;

struct SaveType {
    int format;
    const char* name;
};

// The data formats, in the order the save dialog lists them.
const SaveType kDataTypes[] = {
    {FORMAT_BINARY, "Binary"},
    {FORMAT_INTEL_HEX, "Intel Hexadecimal"},
    {FORMAT_MOTOROLA_HEX, "Motorola Hexadecimal"},
    {FORMAT_M34280_HEX, "Int Hex for M34280"},
    {FORMAT_ASM_HEX, "Assembler Format"},
    {FORMAT_C_SOURCE, "C Format"},
    {FORMAT_FREE_HEX, "Free Format Hex"},
    {FORMAT_FREE_DECIMAL, "Free Format Decimal"},
    {FORMAT_INTEL_8080, "Intel Abs 80"},
    {FORMAT_INTEL_8086, "Intel Abs 86"},
    {FORMAT_INTEL_80286, "Intel Abs 286"},
    {FORMAT_TEXAS_TAGS, "Texas Tags"},
    {FORMAT_TEKTRONIX, "Tektronix Hex"},
    {FORMAT_EXT_TEKTRONIX, "Extd Tektronix Hex"},
};

// Formats of their own kind: the one type they are offered, by the format saved.
const SaveType kOwnKindTypes[] = {
    {FORMAT_JEDEC, "Jedec Files"}, {FORMAT_POF, "POF Files"},       {FORMAT_POF_7, "POF Files"},
    {FORMAT_POF_17, "POF Files"},  {FORMAT_JAM, "Jam/STAPL Files"}, {FORMAT_SVF, "SVF Files"},
    {FORMAT_XSVF, "XSVF Files"},
};

// The POF variants are saved, named and filtered as POF.
int TypeFormat(int format) {
    return format == FORMAT_POF_7 || format == FORMAT_POF_17 ? FORMAT_POF : format;
}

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
    const auto own = std::find_if(std::begin(kOwnKindTypes), std::end(kOwnKindTypes),
                                  [format](const SaveType& t) { return t.format == format; });
    if (own != std::end(kOwnKindTypes)) {
        types.formats = {TypeFormat(format)};
        types.filter = FilterEntry(own->name, TypeFormat(format)) + "|";
        types.selected = 1;
    } else {
        for (const SaveType& type : kDataTypes) {
            types.formats.push_back(type.format);
            types.filter += FilterEntry(type.name, type.format);
            if (type.format == format)
                types.selected = static_cast<int>(types.formats.size());
        }
        types.filter += "|";
    }
    CFileParams::GetDefaultExtension(TypeFormat(format), types.extension);
    return types;
}

std::string ReplaceExtension(const std::string& name, const std::string& extension) {
    const size_t folderEnd = name.find_last_of('/');
    const size_t nameStart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && dot >= nameStart;
    // "ROM.HEX" stays as it is written: the extension is the format's in another case.
    if (hasExtension && EqualNoCase(name.substr(dot), extension))
        return name;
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
    const bool dataFormat = format < FORMAT_JEDEC || format > FORMAT_XSVF;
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
    return answer == IDNO || save();
}

} // namespace FileDialogs
