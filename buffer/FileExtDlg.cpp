#include "buffer/FileExtDlg.h"

#include "buffer/FileParams.h"
#include "buffer/FormatLists.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"

namespace {

constexpr const char* kSection = "File Extensions";

struct DefaultExtension {
    int format;
    int place;
    const char* extension;
};

constexpr DefaultExtension kDefaultExtensions[] = {
    {4, 1, ".BIN"},  {5, 1, ".OTP"},    {6, 1, ".HEX"},   {6, 2, ".MCS"},
    {7, 1, ".MOT"},  {7, 2, ".S"},      {19, 1, ".JED"},  {20, 1, ".POF"},
    {23, 1, ".JAM"}, {23, 2, ".STAPL"}, {26, 1, ".XSVF"},
};

bool AnyUserExtension() {
    for (int format : FormatLists::ObjectFormats())
        for (int place = 1; place <= CFileParams::kUserExtensions; ++place)
            if (!CFileParams::GetUserExtension(format, place).empty())
                return true;
    return false;
}

} // namespace

int FormatFromExtensionLists(const std::string& path) {
    if (!AnyUserExtension()) {
        const std::string extension = CFileParams::ExtensionOf(path);
        for (const DefaultExtension& d : kDefaultExtensions)
            if (!extension.empty() && EqualNoCase(extension, d.extension))
                return d.format;
    }
    return CFileParams::FormatFromListedExtension(path);
}

void LoadExtensions() {
    for (const char* name : {"DefOpen", "NewFiles"})
        if (GetProfileString(kSection, name).empty())
            WriteProfileString(kSection, name, "Binary");
    if (AnyUserExtension())
        return;
    for (const DefaultExtension& d : kDefaultExtensions)
        CFileParams::SetUserExtension(d.format, d.place, d.extension);
}

CFileExtDlg::CFileExtDlg() { FillList(); }

void CFileExtDlg::FillList() {
    m_rows.clear();
    for (int format : FormatLists::ObjectFormats())
        for (int place = 1; place <= CFileParams::kUserExtensions; ++place) {
            std::string extension = CFileParams::GetUserExtension(format, place);
            if (!extension.empty())
                m_rows.push_back({extension, format, place});
        }
}

void CFileExtDlg::Remove(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    CFileParams::RemoveUserExtension(m_rows[row].format, m_rows[row].place);
    FillList();
}

std::span<const int> CFileExtDlg::OtherFormats() { return FormatLists::OtherExtensionFormats(); }

int CFileExtDlg::GetOtherIndex() const {
    return FormatLists::ItemOf(OtherFormats(), CFileParams::GetDefaultOpenFormat());
}

void CFileExtDlg::ChooseOther(int index) {
    CFileParams::SetDefaultOpenFormat(FormatLists::CodeAt(OtherFormats(), index));
}

std::span<const int> CFileExtDlg::NewFileFormats() { return FormatLists::NewFileFormats(); }

int CFileExtDlg::GetNewFilesIndex() const {
    return FormatLists::ItemOf(NewFileFormats(), CFileParams::GetNewFileFormat());
}

void CFileExtDlg::ChooseNewFiles(int index) {
    CFileParams::SetNewFileFormat(FormatLists::CodeAt(NewFileFormats(), index));
}
