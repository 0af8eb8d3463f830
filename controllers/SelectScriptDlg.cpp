/*
 * Lets the user choose, start, edit and forget the active script, and previews its heading. The
 * name is held by reference to the controller's own string, so a change made here is at once the
 * controller's active script, and a change made by the controller shows here. The button handlers
 * act on that name, store it under slot -1 where it may have changed, and end in UpdateControls,
 * which reads the preview again before it calls onChanged.
 */
#include "controllers/SelectScriptDlg.h"

#include "controllers/ControllerMessages.h"
#include "controllers/ModelSettingsKey.h"
#include "controllers/ScriptController.h"
#include "platform/FileUtil.h"
#include "platform/RegistryKey.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/WindowsPath.h"

#include <optional>

namespace {

constexpr const char* kSection = "Script File";
constexpr const char* kFileName = "Filename";
constexpr uint32_t IDS_OPEN_SCRIPT_TITLE = 3903;
constexpr char kEndMarker = '\xFF';

// The preview's own line reader: empty lines and leading blanks passed over, underscores
// dropped everywhere, tabs widened to the next multiple of 8; the end marker stays where it
// is, so every later read meets it too. False when the line gave no character.
bool ReadPreviewLine(const std::string& text, size_t& pos, std::string& line) {
    // Has no length check: both loops rely on the end marker being in the text. A 0xFF byte inside
    // the file ends the reading there in the same way.
    line.clear();
    while (text[pos] == '\r' || text[pos] == '\n' || text[pos] == ' ' || text[pos] == '\t')
        ++pos;
    while (text[pos] != kEndMarker) {
        const char c = text[pos++];
        if (c == '\r' || c == '\n')
            break;
        if (c == '_')
            continue;
        // At 3 characters a tab adds 5 blanks, at 8 it adds 8. Dropped underscores do not count
        // towards the column.
        if (c == '\t')
            line.append(8 - line.size() % 8, ' ');
        else
            line += c;
    }
    return !line.empty();
}

bool StartsWithUpper(const std::string& line, const char* word) {
    // Only the line is converted, so the word must be given in capitals.
    return ToUpperAscii(line).rfind(word, 0) == 0;
}

} // namespace

CSelectScriptDlg::CSelectScriptDlg(IScriptController& owner)
    : m_activeScript(owner.ScriptFileName()), m_owner(&owner), m_model(owner.ScriptModel()),
      m_family(owner.ScriptFamily()) {}

void CSelectScriptDlg::LoadScriptSetting(int slot) {
    CRegistryKey key;
    if (!OpenModelSettings(key, kSection, slot))
        return;
    // The key is open here, so a failed read means no usable value for this slot; the name is
    // emptied rather than left from another model.
    if (key.GetStringAnyLength(kFileName, m_activeScript) != REG_OK)
        m_activeScript.clear();
}

void CSelectScriptDlg::SaveScriptSetting(int slot) const {
    CRegistryKey key;
    if (OpenModelSettings(key, kSection, slot))
        key.SetString(kFileName, m_activeScript);
}

// ---- The dialog --------------------------------------------------------------------------------

void CSelectScriptDlg::OnInitDialog() {
    LoadScriptSetting(-1);
    UpdateControls();
}

void CSelectScriptDlg::OnGo() {
    // m_owner is null in an object built only for the settings.
    if (m_owner && IsScriptSet())
        m_owner->RunScriptButton();
    UpdateControls();
}

void CSelectScriptDlg::OnEdit() {
    if (m_owner)
        m_owner->EditScript();
    // Stored after the editor returns, because the editor works on the same name and may have
    // changed it.
    SaveScriptSetting(-1);
    UpdateControls();
}

void CSelectScriptDlg::OnNew() {
    // Emptied before the editor opens, so that it finds no active script and does not open the old
    // one.
    m_activeScript.clear();
    if (m_owner)
        m_owner->EditScript();
    SaveScriptSetting(-1);
    UpdateControls();
}

void CSelectScriptDlg::OnOpen() {
    FileChoice choice;
    choice.open = true;
    choice.title = LoadString(IDS_OPEN_SCRIPT_TITLE);
    choice.filter = LoadString(IDS_SCRIPT_FILTER) + "|*.scr|All Files (*.*)|*.*|";
    choice.filterIndex = 1;
    // A cancelled choice keeps the name and stores nothing.
    if (ChooseFile(choice) && !choice.fileName.empty()) {
        m_activeScript = choice.fileName;
        SaveScriptSetting(-1);
    }
    UpdateControls();
}

void CSelectScriptDlg::OnClose() {
    m_activeScript.clear();
    SaveScriptSetting(-1);
    UpdateControls();
}

void CSelectScriptDlg::UpdateControls() {
    LoadHeadingPreview();
    if (onChanged)
        onChanged();
}

void CSelectScriptDlg::LoadHeadingPreview() {
    m_preview = {};
    // The preview counts as shown for any named script, even an unreadable one, which then gets
    // the "No heading" text.
    m_previewShown = IsScriptSet();
    if (m_previewShown && !ReadHeading(m_activeScript, m_preview))
        m_preview = NoHeadingPreview();
}

CSelectScriptDlg::Preview CSelectScriptDlg::NoHeadingPreview() {
    return {"", std::string(22, ' ') + "No heading in script file", "", ""};
}

// Appends the end marker to the file's text, skips lines up to one that starts with HEADING in any
// case, then collects quoted lines until HEADINGEND, four lines or the end of the text. Fewer
// quoted lines leave the remaining entries empty, and the result is still true.
bool CSelectScriptDlg::ReadHeading(const std::string& path, Preview& lines) {
    lines = {};
    if (path.empty())
        return false;
    // Only a regular file read to its end: a FIFO would hold the dialog, a folder has no text.
    std::optional<std::string> whole = ReadRegularFile(ResolveWindowsPath(path));
    if (!whole)
        return false;
    std::string text = std::move(*whole);
    text += "\r\n";
    text += kEndMarker;
    size_t pos = 0;
    std::string line;
    bool found = false;
    while (!found && ReadPreviewLine(text, pos, line))
        found = StartsWithUpper(line, "HEADING");
    if (!found)
        return false;
    size_t taken = 0;
    while (taken < lines.size() && ReadPreviewLine(text, pos, line)) {
        if (StartsWithUpper(line, "HEADINGEND"))
            break;
        // The index is valid because ReadPreviewLine returns true only for a line that is not
        // empty. Unquoted lines use up no entry.
        if (line[0] != '"')
            continue;
        // For "ABC" 1 the closing quote is at 4, so 3 characters from position 1 give ABC. Without
        // a closing quote the rest of the line is taken.
        const size_t close = line.find('"', 1);
        lines[taken++] = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    }
    return true;
}
