/*
 * Loads the family's script for the editor and writes the edited text back. CheckScriptSize reads
 * the file and keeps its bytes, and OnInitDialog, called after it, turns them into the initial
 * text. The editor works with LF line ends; m_crlf remembers what the file had, and SaveFile
 * applies it again. The script's name lives in the owner, so OnSaveAs changes it there before it
 * writes. OnOK and OnCancel go through OnSave and let the dialog close after a successful write or
 * when there is nothing to keep.
 */
#include "script/EditScriptDlg.h"

#include "buffer/BufferStrings.h"
#include "controllers/ControllerMessages.h"
#include "controllers/ScriptController.h"
#include "platform/FileUtil.h"
#include "platform/StringTable.h"
#include "platform/UiServices.h"
#include "platform/WindowsPath.h"
#include "script/ScriptMessages.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kUnsavedCaption = "Unsaved Script";
constexpr uint32_t kFirstPrototypeName = 8500;
constexpr uint32_t kPrototypeCount = 65;
constexpr uint32_t kHeadingPrototype = 8001;
constexpr uint32_t kTextIdOffset = 500;

// The 65 prototypes: names 8500 to 8564, each inserting the text 500 below its name.
const std::array<ScriptPrototype, kPrototypeCount>& PrototypeTable() {
    // Built on the first call and kept for the program's life, so the span that Prototypes returns
    // stays valid.
    static const std::array<ScriptPrototype, kPrototypeCount> table = [] {
        std::array<ScriptPrototype, kPrototypeCount> rows{};
        for (uint32_t i = 0; i < kPrototypeCount; ++i)
            rows[i] = {kFirstPrototypeName + i, kFirstPrototypeName + i - kTextIdOffset};
        return rows;
    }();
    return table;
}

// Puts a CR before each LF that has none, so "a\nb\r\n" becomes "a\r\nb\r\n" and existing pairs
// are not doubled.
std::string WithLineEnds(const std::string& text, bool crlf) {
    if (!crlf)
        return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

// Drops a CR just where an LF follows it; a lone CR is part of the text and stays.
std::string WithoutCarriageReturns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '\r' || i + 1 >= text.size() || text[i + 1] != '\n')
            out += text[i];
    return out;
}

} // namespace

CEditScriptDlg::CEditScriptDlg(IScriptController& owner) : m_owner(owner) {}

std::span<const ScriptPrototype> CEditScriptDlg::Prototypes() { return PrototypeTable(); }

std::string CEditScriptDlg::PrototypeText(const ScriptPrototype& prototype) {
    return LoadString(prototype.textId);
}

CEditScriptDlg::Loaded CEditScriptDlg::ReadScript() const {
    // The name is resolved for opening alone; the owner keeps it as written.
    const int fd = OpenRegularFile(ResolveWindowsPath(m_owner.ScriptFileName()));
    if (fd < 0)
        return {};
    Loaded loaded;
    struct stat info {};
    // The size is taken from the open descriptor, so it belongs to the file that is then read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) == 0) {
        const auto size = static_cast<uint64_t>(info.st_size);
        loaded.tooLarge = size > kMaxScriptSize;
        // A read that failed or ended early, or a file changed while read, is never shown as
        // the script, which a save would then cut short on disk.
        if (!loaded.tooLarge)
            if (std::optional<std::string> bytes = ReadWholeFile(fd))
                loaded.text = std::move(*bytes);
    }
    ::close(fd);
    return loaded;
}

bool CEditScriptDlg::CheckScriptSize() {
    // Bytes of an earlier check must not be shown if this one fails or the script has changed.
    m_loaded.reset();
    // No script yet is not an error: OnInitDialog then starts a new one.
    if (m_owner.ScriptFileName().empty())
        return true;
    Loaded loaded = ReadScript();
    if (loaded.tooLarge) {
        MessageBoxId(IDS_SCRIPT_EDIT_TOO_LARGE, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    if (!loaded.text) {
        MessageBoxId(IDS_SCRIPT_EDIT_CANT_OPEN, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    m_loaded = std::move(loaded.text);
    return true;
}

void CEditScriptDlg::OnInitDialog() {
    const std::string& name = m_owner.ScriptFileName();
    if (name.empty()) {
        m_caption = kUnsavedCaption;
        // The prototype's text has CR LF ends, and the editor's text is to have LF alone.
        m_initialText = WithoutCarriageReturns(LoadString(kHeadingPrototype));
        m_initiallyModified = true;
        m_crlf = false;
        return;
    }
    m_caption = name;
    // Reads the file here when no check has left its bytes.
    if (!m_loaded)
        m_loaded = ReadScript().text;
    std::string text = m_loaded.value_or(std::string());
    if (text.size() > kMaxScriptSize)
        text.resize(kMaxScriptSize);
    // One CR LF anywhere decides for the whole file: a file with mixed line ends gets CR LF on
    // every line when it is saved.
    m_crlf = text.find("\r\n") != std::string::npos;
    m_initialText = WithoutCarriageReturns(text);
    m_initiallyModified = false;
}

bool CEditScriptDlg::SaveFile(const std::string& text) {
    // Resolved as for reading, so a script named RUN.SCR and found as run.scr is written back to
    // that file, not to a second one beside it.
    const std::string path = ResolveWindowsPath(m_owner.ScriptFileName());
    if (!WriteFileReplacing(path, WithLineEnds(text, m_crlf))) {
        // Copied before the message is built, since the calls that build it may change errno.
        const int error = errno;
        ErrorBoxText(IDS_FILE_WRITE_ERROR, ": " + path + " (" + FileErrorText(error) + ")");
        return false;
    }
    return true;
}

bool CEditScriptDlg::OnSave(const std::string& text) {
    if (m_owner.ScriptFileName().empty())
        return OnSaveAs(text);
    return SaveFile(text);
}

bool CEditScriptDlg::OnSaveAs(const std::string& text) {
    FileChoice choice;
    choice.open = false;
    choice.title = LoadString(IDS_SAVE_SCRIPT_TITLE);
    choice.filter = LoadString(IDS_SCRIPT_FILTER) + "|*.scr|All Files (*.*)|*.*|";
    choice.filterIndex = 1;
    if (!ChooseFile(choice) || choice.fileName.empty())
        return false;
    std::string& name = m_owner.ScriptFileName();
    const std::string before = name;
    // Set before the write because SaveFile takes its path from the owner.
    name = ScriptPathFor(choice.fileName);
    if (!SaveFile(text)) {
        // Nothing was written: the family keeps the script it had.
        name = before;
        return false;
    }
    m_caption = name;
    return true;
}

bool CEditScriptDlg::OnOK(const std::string& text, bool modified) {
    return !modified || OnSave(text);
}

bool CEditScriptDlg::OnCancel(const std::string& text, bool modified) {
    if (!modified)
        return true;
    switch (MessageBoxId(IDS_SAVE_SCRIPT_QUESTION, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case IDYES: return OnSave(text);
    case IDNO: return true;
    // Cancel, or any other answer, keeps the dialog open with its text.
    default: return false;
    }
}

std::string CEditScriptDlg::ScriptPathFor(const std::string& chosen) {
    const size_t folder = chosen.find_last_of("/\\");
    const size_t nameStart = folder == std::string::npos ? 0 : folder + 1;
    const size_t dot = chosen.rfind('.');
    std::string path = chosen;
    // The dot counts only within the file name: "run.txt" gives "run.SCR", but "jobs.v2/run" keeps
    // its folder and gives "jobs.v2/run.SCR".
    if (dot != std::string::npos && dot >= nameStart)
        path.resize(dot);
    return path + ".SCR";
}

std::string CEditScriptDlg::LineCounterText(int line) { return "Line " + std::to_string(line); }
