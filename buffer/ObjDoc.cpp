#include "buffer/ObjDoc.h"

#include "buffer/BufferBytes.h"
#include "buffer/BufferStrings.h"
#include "buffer/DocServices.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileDialogs.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDocView.h"
#include "buffer/ObjFileRead.h"
#include "formats/FormatTable.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

constexpr uint32_t IDS_OPENING_FILE = 60703;

// Both names lead to one file now.
bool SameFileNow(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = IdentityAt(a), second = IdentityAt(b);
    return a == b ||
           (first && second && first->device == second->device && first->inode == second->inode);
}

// A file that exists, can be read and written, and is not marked read-only.
bool IsWritableFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return ::access(path.c_str(), R_OK | W_OK) == 0 && (info.st_mode & 0222) != 0;
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NameText(uint32_t id) { return LoadString(id); }

} // namespace

CObjDoc::CObjDoc() {
    m_ObjFile.SetDocument(this);
    m_strTitle = LoadString(IDS_UNTITLED);
}

CObjDoc::~CObjDoc() {
    ForgetInControllers();
    m_ObjFile.SetDocument(nullptr);
}

void CObjDoc::SetDisplayMode(int mode) {
    for (IObjDocView* view : m_Views)
        view->SetDisplayMode(mode);
}

void CObjDoc::SetPathName(const std::string& path) {
    m_strPathName = path;
    m_strTitle = FileNameOf(path);
}

void CObjDoc::AddView(IObjDocView* view) { m_Views.push_back(view); }

void CObjDoc::RemoveView(IObjDocView* view) {
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

void CObjDoc::UpdateAllViews() {
    for (IObjDocView* view : m_Views)
        view->OnUpdate();
}

// ---- Commands ------------------------------------------------------------------------------

bool CObjDoc::OnNewDocument() {
    EventLog().Write(NewPreset().set ? "> New File Button" : "> New File", LOG_LINE);
    m_bModified = false;
    m_strPathName.clear();
    m_ObjFile.InitNew();
    if (IDocumentController* controller = GetFamilyController(Shell().family))
        controller->SetCurrentDocument(this);
    LogFileSettings();
    return true;
}

bool CObjDoc::OnOpenDocument(const char* path) {
    EventLog().Write(Format("Opening %s", path), LOG_LINE);
    // Refused before anything is read or moved: only a regular file is an object file, and a
    // pipe without a writer must not hold the program in its open.
    int fd = OpenRegularFile(path);
    if (fd < 0) {
        ErrorBoxText(IDS_CANT_OPEN_FILE, CObjFileRead::CannotOpenDetail(path, errno));
        return false;
    }
    ::close(fd);
    m_bModified = false;
    m_keptOver.reset();
    ++m_readGeneration;
    m_ObjFile.Open(FileDefaults().GetFormat(), path);
    // The first parse reads the whole file: a large one shows how far it has come, and the
    // user may stop it, which leaves the file unopened.
    CObjFileRead* reader = m_ObjFile.GetReader();
    reader->ShowLoadProgress(
        Format(LoadString(IDS_OPENING_FILE).c_str(), FileNameOf(path).c_str()));
    uint32_t low = 0, high = 0;
    reader->GetAddressRange(&low, &high);
    const bool stopped = reader->WasLoadStopped();
    reader->ShowLoadProgress("");
    if (stopped) {
        EventLog().Write(Format("Opening %s stopped by the user", path), LOG_LINE);
        return false;
    }
    // The log names the file opened, which the document is named after from now on.
    m_strTitle = FileNameOf(path);
    LogFileSettings();
    return true;
}

bool CObjDoc::OpenFile(const char* path) {
    if (!OnOpenDocument(path))
        return false;
    SetPathName(path);
    return true;
}

bool CObjDoc::OnSaveDocument(const char* path) {
    EventLog().Write(Format("Saving %s", path), LOG_LINE);
    if (!m_ObjFile.Save(path))
        return false;
    m_bModified = false;
    return true;
}

void CObjDoc::OnCloseDocument() {
    CObjFileRead* reader = m_ObjFile.GetReader();
    EventLog().Write(reader ? Format("Closing %s", reader->GetPath())
                            : std::string("Closing - file didn't exist"),
                     LOG_LINE);
    if (reader)
        m_ObjFile.DeleteReader();
    ForgetInControllers();
}

bool CObjDoc::SaveModified() {
    if (!m_bModified)
        return true;
    std::string name = !m_strPathName.empty() ? m_strPathName
                       : !m_strTitle.empty()  ? m_strTitle
                                              : LoadString(IDS_UNTITLED);
    return FileDialogs::SaveChangesFirst(name, [this] { return OnFileSave(); });
}

bool CObjDoc::OnFileSave() {
    bool saved =
        IsWritableFile(m_strPathName) ? DoSave(m_strPathName.c_str(), true) : DoSave(nullptr, true);
    UpdateAllViews();
    return saved;
}

bool CObjDoc::OnFileSaveAs() {
    bool saved = DoSave(nullptr, true);
    UpdateAllViews();
    return saved;
}

bool CObjDoc::DoSave(const char* path, bool replace) {
    std::string name = path ? path : "";
    // Another save format asks for a name, so the file is not replaced by one of a new kind;
    // so does a format that is only read, whose data is saved in another.
    if (m_ObjFile.GetBaseFormat() != m_ObjFile.GetReaderFormat() ||
        !CFormatTable::WritesItself(m_ObjFile.GetBaseFormat()))
        name.clear();
    if (name.empty()) {
        name = SuggestedName(replace);
        if (!PromptSaveName(name, replace))
            return false;
    }
    // Onto its own file the window goes as it is, once the user agrees to lose what another
    // program saved there; into another file goes what its name holds now.
    CObjFileRead* reader = m_ObjFile.GetReader();
    const bool ownFile = reader && m_ObjFile.HasSource() && SameFileNow(name, reader->GetPath());
    if (ownFile ? !CanSaveWhole() || !MaySaveOver(name)
                : !FollowFileOnDisk(Follow::Saving) || !CanSaveWhole())
        return false;
    {
        CWaitCursor wait;
        if (!OnSaveDocument(name.c_str())) {
            // Overtaken by another program's save (its file put at the name while this one was
            // written, and kept), the refusal has said so and what to do: the window does not
            // ask about that file again when it is next looked at; the next Save asks whether
            // to save over it.
            if (ownFile && m_ObjFile.LastSaveOvertaken())
                m_keptOver = IdentityAt(reader->GetPath());
            return false;
        }
    }
    if (replace) {
        SetPathName(name);
        m_unfollowed = false;
    }
    m_keptOver.reset();
    return true;
}

bool CObjDoc::CanSaveWhole() {
    uint32_t failedAt = 0;
    std::string why;
    if (CanReadWhole(m_ObjFile, failedAt, why))
        return true;
    CObjFileRead* reader = m_ObjFile.GetReader();
    // A parse that failed has said why in its own box.
    if (!why.empty())
        ErrorBoxFormatted(CObjFile::NotSavedWholeText(failedAt, why));
    // The window keeps its changes over this version: said once, not asked about again.
    if (reader->IsVersionLost())
        m_keptOver = IdentityAt(reader->GetPath());
    return false;
}

bool CObjDoc::MaySaveOver(const std::string& name) {
    CObjFileRead* reader = m_ObjFile.GetReader();
    if (!reader || reader->IsSourceCurrent())
        return true;
    std::string question = Format(LoadString(IDS_SAVE_OVER_CHANGED).c_str(), name.c_str());
    const std::string backup = CObjFile::CompanionsOf(name).backup;
    if (!backup.empty())
        question += " " + LoadString(IDS_SAVE_OVER_KEEPS) + backup + ".";
    return MessageBoxText(question, MsgButtons::YesNoDefaultNo, MsgIcon::Exclamation) == IDYES;
}

std::string CObjDoc::SuggestedName(bool replace) const {
    std::string name = m_strPathName;
    std::string extension;
    CFileParams::GetDefaultExtension(SaveFormat(), extension);
    // Data of a format that is only read is offered under a name of the format it is saved in.
    if (!name.empty() && !CFormatTable::WritesItself(m_ObjFile.GetBaseFormat()))
        return FileDialogs::ReplaceExtension(name, extension);
    if (!replace || !name.empty())
        return name;
    name = m_strTitle.substr(0, 8);
    name = name.substr(0, name.find_first_of(" #%;/\\"));
    return name + extension;
}

int CObjDoc::SaveFormat() const {
    const int base = m_ObjFile.GetBaseFormat();
    const int savedIn = CFormatTable::SavedIn(base);
    return savedIn != FORMAT_NONE ? savedIn : base;
}

bool CObjDoc::PromptSaveName(std::string& name, bool replace) {
    return FileDialogs::DoPromptFileName(name, replace ? IDS_SAVE_AS_TITLE : IDS_SAVE_COPY_TITLE,
                                         SaveFormat(), &m_ObjFile);
}

void CObjDoc::ForgetInControllers() { ForgetDocumentInControllers(this); }

// ---- Current File settings ------------------------------------------------------------------

CurrentFileSettings CObjDoc::GetCurrentFileSettings() {
    CurrentFileSettings values;
    CObjFileRead* reader = m_ObjFile.GetReader();
    values.fileName = m_strTitle;
    values.information = m_ObjFile.GetDescription();
    values.edit = m_ObjFile.GetEditFlag();
    values.modified = m_bModified ? 1 : 0;
    values.startPage = m_bModified ? 2 : 0;
    if (!reader)
        return values;
    values.eBits =
        CFormatTable::IsKind(reader->GetFormat(), FormatKind::FuseMap) && m_ObjFile.GetEBits() != 0;
    values.readState = reader->GetReadState();
    values.openFormat = reader->GetFormat();
    values.fileAddress = reader->GetFileAddress();
    values.byteSelect = reader->GetByteSelect();
    values.polarity = reader->GetPolarity();
    values.fillMode = reader->GetFillMode();
    // "As device" shows the device's blank value in the fill field.
    if (values.fillMode == FILL_AS_DEVICE)
        reader->SetFillValue(GetDeviceBlankValue());
    values.fillValue = reader->GetFillValue16();
    values.dataWidth = m_ObjFile.GetDataWidth();
    if (CFormatTable::IsKind(reader->GetFormat(), FormatKind::FuseMap)) {
        values.fuses = m_ObjFile.GetHighAddress() + 1;
        values.highestAddress = 0xFF;
    } else {
        values.highestAddress = m_ObjFile.GetHighAddress();
        values.fuses = 100;
    }
    values.saveFormat = m_ObjFile.GetBaseFormat();
    return values;
}

void CObjDoc::ApplyCurrentFileSettings(const CurrentFileSettings& values) {
    // The save page's format stands; handed back unchanged it keeps the exact code (a POF
    // variant), and for a buffer without a source the open page's new format, which is then
    // the only thing a format change can change.
    const int formatBefore = m_ObjFile.GetFormat();
    const int baseBefore = m_ObjFile.GetBaseFormat();
    m_ObjFile.ChangeFormat(values.openFormat);
    if (values.saveFormat != baseBefore)
        m_ObjFile.SetFormat(values.saveFormat);
    else if (m_ObjFile.HasSource())
        m_ObjFile.SetFormat(formatBefore);
    CObjFileRead* reader = m_ObjFile.GetReader();
    bool changed = false;
    auto update = [&](auto current, auto wanted, auto store) {
        if (current != wanted) {
            store(wanted);
            m_ObjFile.SetRangeKnown(0);
            changed = true;
        }
    };
    update(reader->GetFileAddress(), values.fileAddress,
           [&](uint32_t v) { reader->SetFileAddress(v); });
    update(m_ObjFile.GetDataWidth(), values.dataWidth, [&](int v) { m_ObjFile.SetDataWidth(v); });
    update(reader->GetPolarity(), values.polarity, [&](int v) { reader->SetPolarity(v); });
    update(reader->GetByteSelect(), values.byteSelect, [&](int v) { reader->SetByteSelect(v); });
    update(reader->GetFillMode(), values.fillMode, [&](int v) { reader->SetFillMode(v); });
    update(reader->GetFillValue16(), values.fillValue,
           [&](uint16_t v) { reader->SetFillValue(v); });
    if (changed)
        RereadFile();
    if (!m_ObjFile.GetEditFlag())
        return;
    if (CFormatTable::IsKind(values.openFormat, FormatKind::FuseMap)) {
        // The sheet checks the count it offers; a count the map cannot hold is not taken.
        uint32_t fuses = values.fuses;
        if (fuses >= 1 && fuses <= CObjFile::kFuseLimit &&
            m_ObjFile.GetHighAddress() != fuses - 1) {
            m_bModified = true;
            m_ObjFile.SetRange(0, fuses - 1);
            m_ObjFile.SetFuseCount(fuses);
        }
    } else if (m_ObjFile.GetHighAddress() != values.highestAddress) {
        m_bModified = true;
        m_ObjFile.SetRange(0, values.highestAddress);
    }
}

void CObjDoc::OnSettingsCurrentFile() {
    CurrentFileSettings values = GetCurrentFileSettings();
    const CurrentFileSheet& sheet = GetCurrentFileSheet();
    if (sheet && m_ObjFile.GetReader() && sheet(values))
        ApplyCurrentFileSettings(values);
    LogFileSettings();
    UpdateAllViews();
}

std::string CObjDoc::FileSettingsText() {
    CObjFileRead* reader = m_ObjFile.GetReader();
    int format = reader ? reader->GetFormat() : 0;
    int byteSelect = reader ? reader->GetByteSelect() : 0;
    int polarity = reader ? reader->GetPolarity() : 0;
    uint32_t fileAddress = reader ? reader->GetFileAddress() : 0;
    int fillMode = reader ? reader->GetFillMode() : 0;
    uint16_t fill = fillMode == FILL_AS_DEVICE ? GetDeviceBlankValue()
                                               : (reader ? reader->GetFillValue16() : 0);
    std::string text = Format("File %s Settings:\r\n", m_strTitle.c_str());
    text += "format = " + NameText(CFileParams::GetFormatNameId(format)) + "\r\n";
    text += "bytsel = " + NameText(CFileParams::GetByteSelectNameId(byteSelect)) + "\r\n";
    text += "pol = " + NameText(CFileParams::GetPolarityNameId(polarity)) + "\r\n";
    text += Format("fileaddr = %08X\r\n", fileAddress);
    text += Format("datawidth = %d\r\n", m_ObjFile.GetDataWidth());
    text += Format("mtfill = %04X\r\n", fill);
    text += Format("highestaddr = %08X\r\n", m_ObjFile.GetHighAddress());
    text += Format("edit = %d\r\n", m_ObjFile.GetEditFlag());
    return text;
}

void CObjDoc::LogFileSettings() { EventLog().Write(FileSettingsText(), LOG_BLOCK); }

// ---- The file on disk ------------------------------------------------------------------------

bool CObjDoc::IsFileChangedOnDisk() {
    CObjFileRead* reader = m_ObjFile.GetReader();
    if (!reader || !m_ObjFile.HasSource())
        return false;
    // Unfollowed, the window hears of its name again when it holds something else.
    if (m_unfollowed)
        return !(StateAt(reader->GetPath()) == m_unfollowedAt);
    const std::optional<FileIdentity> now = IdentityAt(reader->GetPath());
    // A name that leads nowhere any more is a change too: said once.
    if (!now)
        return *reader->GetPath() != '\0';
    if (reader->IsSourceCurrent())
        return false;
    return !(m_keptOver && SameVersion(*m_keptOver, *now));
}

CObjDoc::NameState CObjDoc::StateAt(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // A folder's time moves with what it holds: only another thing at the name counts.
    const bool file = S_ISREG(info.st_mode);
    return {true, info.st_dev, info.st_ino, info.st_mode & S_IFMT,
            file ? int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec : 0};
}

void CObjDoc::StopFollowing(const std::string& path, int error, bool say) {
    m_unfollowed = true;
    m_unfollowedAt = StateAt(path);
    EventLog().Write(
        Format("No longer following %s: %s", path.c_str(), FileErrorText(error).c_str()), LOG_LINE);
    if (say)
        ErrorBoxFormatted(Format(LoadString(IDS_NAME_UNREADABLE).c_str(), path.c_str(),
                                 FileErrorText(error).c_str()));
    UpdateAllViews();
}

bool CObjDoc::FollowFileOnDisk(Follow how) {
    if (m_following || !IsFileChangedOnDisk())
        return true;
    m_following = true;
    const std::string path = m_ObjFile.GetReader()->GetPath();
    // Only a file the window can read is followed: nothing at the name, a folder, a pipe or a
    // file the user may not read is said once, and the window keeps what it holds. After a box
    // that said the file changed, what is left to say or ask waits for the next take.
    const int fd = OpenRegularFile(path);
    if (fd >= 0)
        ::close(fd);
    if (how == Follow::Told && (fd < 0 || m_bModified)) {
        m_following = false;
        return false;
    }
    if (fd < 0) {
        // Said once while the name holds nothing the window can read, whatever it holds in
        // turn (nothing, then a folder): the window hears of it again when a file is there.
        if (m_unfollowed)
            m_unfollowedAt = StateAt(path);
        else
            StopFollowing(path, errno, how != Follow::Saving);
        m_following = false;
        return true;
    }
    m_unfollowed = false;
    bool follows = true;
    if (m_bModified && how == Follow::Unattended) {
        ErrorBoxText(IDS_CHANGED_UNDER_EDITS, path);
        follows = false;
    } else if (m_bModified) {
        const std::string question = LoadString(IDS_FILE_CHANGED_ASK) + "\n\n" + path;
        follows = MessageBoxText(question, MsgButtons::YesNo, MsgIcon::Question) == IDYES;
        // The user keeps the window's changes over this version: not asked about it again.
        if (!follows)
            m_keptOver = IdentityAt(path);
    } else if (how == Follow::Ask || how == Follow::Saving) {
        MessageBoxText(LoadString(IDS_FILE_CHANGED) + "\n\n" + path, MsgButtons::Ok,
                       MsgIcon::Information);
    }
    if (follows) {
        EventLog().Write(Format("Reading %s again: another program changed it", path.c_str()),
                         LOG_LINE);
        ReloadFile();
    }
    m_following = false;
    // Changes the user kept are the window's to take; a run that could not ask takes nothing.
    return follows || how == Follow::Ask || how == Follow::Saving;
}

bool CObjDoc::ReloadFile() {
    CObjFileRead* reader = m_ObjFile.GetReader();
    // The file that bears the name now: the one read before may have been replaced by a rename.
    if (reader && m_ObjFile.HasSource() && !m_ObjFile.IsFormatUndetected())
        reader->ReopenFromName();
    RereadFile();
    // Without a source nothing was re-read: its changes are still unsaved.
    if (m_ObjFile.HasSource())
        m_bModified = false;
    m_keptOver.reset();
    m_unfollowed = false;
    // Parsed now, so that a file that does not read says so now, before anything takes it.
    if (CObjFileRead* again = m_ObjFile.GetReader(); again && m_ObjFile.HasSource()) {
        uint32_t low = 0, high = 0;
        again->GetAddressRange(&low, &high);
    }
    for (IObjDocView* view : m_Views)
        view->OnFileReloaded();
    UpdateAllViews();
    return true;
}

bool CObjDoc::OpenedAgain() {
    CObjFileRead* reader = m_ObjFile.GetReader();
    if (!reader || !m_ObjFile.HasSource())
        return false;
    const bool partly = reader->IsLoadFailed();
    if (!partly && reader->IsSourceCurrent())
        return false;
    const std::string path = reader->GetPath();
    const std::string question =
        partly ? Format(LoadString(IDS_READ_AGAIN_LOSING_CHANGES).c_str(), path.c_str())
               : LoadString(IDS_FILE_CHANGED_ASK) + "\n\n" + path;
    if (m_bModified && MessageBoxText(question, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
        return false;
    EventLog().Write(Format("Opening %s again", path.c_str()), LOG_LINE);
    ReloadFile();
    LogFileSettings();
    return true;
}

void CObjDoc::RereadFile() {
    CObjFileRead* reader = m_ObjFile.GetReader();
    if (!reader)
        return;
    ++m_readGeneration;
    if (!m_ObjFile.HasSource()) {
        // Its bytes exist nowhere else: they stay, and only the fill of the undefined ones
        // follows the new settings.
        reader->RefillUndefined();
        return;
    }
    // A file whose start could not be read is read in the format its contents name, found
    // now: not in the one its extension guessed.
    if (m_ObjFile.IsFormatUndetected()) {
        m_ObjFile.DetectFormatAgain();
        return;
    }
    reader->DiscardSwappedPages();
    reader->ResetRange();
    if (reader->GetReadState() == READ_ERROR)
        reader->SetReadState(READ_OPEN);
}
