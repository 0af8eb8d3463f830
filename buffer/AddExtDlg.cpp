/*
 * Turns typed text into a file extension and files it under one object format. SetText and
 * ChooseFormat hold the state; OnOK sends the text through StoredForm, where an empty result means
 * refusal, before touching CFileParams.
 */
#include "buffer/AddExtDlg.h"

#include "buffer/FileParams.h"
#include "buffer/FormatLists.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <cstring>

namespace {
// Characters that would break a file filter or cannot follow the extension's dot.
constexpr const char* kRefused = "./\\*?;|\":<> ";

bool IsExtensionChar(char c) { return c > ' ' && c < 0x7F && std::strchr(kRefused, c) == nullptr; }
} // namespace

std::span<const int> CAddExtDlg::Formats() { return FormatLists::ObjectFormats(); }

void CAddExtDlg::SetText(const std::string& text) {
    m_text = ToUpperAscii(text.substr(0, kMaxLength));
}

void CAddExtDlg::ChooseFormat(int index) {
    m_format = FormatLists::IndexOf(Formats(), FormatLists::CodeAt(Formats(), index));
}

std::string CAddExtDlg::StoredForm(const std::string& text) {
    // The cut comes before the dot is removed, so a leading dot uses up one of the five
    // characters: ".abcde" is stored as ".ABCD".
    std::string name = ToUpperAscii(text.substr(0, kMaxLength));
    if (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    if (name.empty())
        return {};
    for (char c : name)
        if (!IsExtensionChar(c))
            return {};
    return "." + name;
}

bool CAddExtDlg::OnOK() {
    std::string extension = StoredForm(m_text);
    if (extension.empty()) {
        ErrorBox(IDS_INVALID_EXTENSION);
        return false;
    }
    // m_format is a position in Formats(), while CFileParams takes the format's code.
    int format = FormatLists::CodeAt(Formats(), m_format);
    for (int place = 1; place <= CFileParams::kUserExtensions; ++place)
        if (CFileParams::GetUserExtension(format, place).empty()) {
            CFileParams::SetUserExtension(format, place, extension);
            break;
        }
    return true;
}
