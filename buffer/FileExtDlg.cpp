/*
 * Shows and edits the extension settings that CFileParams keeps. The rows are a copy taken by
 * FillList, so a removal changes the settings first and then rebuilds the copy. The two format
 * choices hold no state here: FormatLists converts between list index and format code, and
 * CFileParams is read or written on each call.
 */
#include "buffer/FileExtDlg.h"

#include "buffer/FileParams.h"
#include "buffer/FormatLists.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"

namespace {

constexpr const char* kSection = "File Extensions";

} // namespace

void LoadExtensions() {
    for (const char* name : {"DefOpen", "NewFiles"})
        if (GetProfileString(kSection, name).empty())
            WriteProfileString(kSection, name, "Binary");
    // A single stored extension is enough to leave the list alone, so built-in ones the user
    // deleted do not come back. Once all are deleted, the next call stores the built-in list
    // again.
    if (CFileParams::AnyUserExtension())
        return;
    for (const CFileParams::DefaultExtension& d : CFileParams::DefaultExtensions())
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
    // The refill shifts the later rows up: after row 2 is removed, the former row 3 is row 2, so
    // row numbers held from before are stale.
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
