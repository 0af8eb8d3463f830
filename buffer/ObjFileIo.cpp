// The buffer's side of files: the reader of a format when a file is opened or a buffer made,
// the writer of the save format, and the safe save through a temporary file and a backup.

#include "buffer/BufferStrings.h"
#include "buffer/DocServices.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileDialogs.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"
#include "formats/BinFileRead.h"
#include "formats/FormatFactory.h"
#include "formats/FormatTable.h"
#include "formats/RecordText.h"
#include "platform/CurrentDevice.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h> // renameat2

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace {

enum : uint32_t {
    IDS_CREATED_BY_NEW = 7031,
    IDS_CREATED_BY_READ = 7032,
    IDS_CREATED_BY_UPLOAD = 7033,
    IDS_NEW_JEDEC = 7034,
};

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Something other than a file (or a link to one) stands at the path: a folder, a device, a
// pipe. A save must not move it aside nor try to write through it.
bool IsTakenByNonFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// The save's three names are free for it: the target, the temporary file and the backup each
// hold a file or nothing. Otherwise says which name is taken, before anything is written.
bool SaveNamesAreFree(const std::string& target, const std::string& temporary,
                      const std::string& backup) {
    for (const std::string* path : {&target, &temporary, &backup}) {
        if (!path->empty() && IsTakenByNonFile(*path)) {
            ErrorBoxText(IDS_SAVE_NOT_A_FILE, *path);
            return false;
        }
    }
    return true;
}

// Everything up to and including the last dot of the file name (or the path and a dot).
std::string SaveBase(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".";
    return path.substr(0, dot + 1);
}

// The format a file opened by Autoselect is read in: the one its contents name, else the one
// its extension names. FORMAT_NONE, after a message, when its start could not be read (the
// extension is no sign of what a file holds, and a guess would load it as something it is not),
// and when it holds text in no format read here under a name that lists none: taken for a
// binary image, its text would go to a device as data.
int AutoselectFormat(CObjFile* buffer, const char* path, bool& byContents) {
    byContents = false;
    int detected = 0;
    bool failed = false;
    bool text = false;
    {
        CBinFileRead probe(buffer, path);
        if (probe.GetReadState() == READ_OPEN) {
            detected = probe.DetectFormat();
            failed = probe.ReportFailedRead();
            if (!failed && !detected) {
                text = CRecordText::IsText(probe, CObjFile::kDataWindowSize);
                failed = probe.ReportFailedRead();
            }
        }
    }
    buffer->ClearDescription();
    if (failed)
        return FORMAT_NONE;
    int byExtension = CFileParams::FormatFromExtension(path);
    // Numbers and blanks are only a weak sign of the free formats: an extension that names a
    // format of its own wins, so a damaged record file shows its own format's error.
    bool weak = CFormatTable::IsWeakSign(detected);
    if (weak && byExtension != FORMAT_BINARY && CFormatFactory::HasReader(byExtension))
        return byExtension;
    if (detected && CFormatFactory::HasReader(detected)) {
        byContents = true;
        return detected;
    }
    if (text && byExtension == FORMAT_BINARY && !CFileParams::FormatFromListedExtension(path)) {
        ErrorBoxFormatted(Format(LoadString(IDS_TEXT_IN_NO_FORMAT).c_str(), path));
        return FORMAT_NONE;
    }
    return byExtension;
}

// The device data width for the formats that take it; 0 for the fuse and JTAG formats.
bool TakesDeviceWidth(int format) { return CFormatTable::TakesDeviceWidth(format); }

std::string NewJedecDescription() {
    std::time_t now = std::time(nullptr);
    return LoadString(IDS_NEW_JEDEC) + CLog::DateLine(now) + "\n\r\n";
}

// Both names lead to the same file: the same name, or two names that a file system which
// ignores case takes for one.
bool SameFile(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Makes the temporary file, empty, for the writer to write through the descriptor returned:
// made here and never opened again by its name, so no link put there meanwhile can send the
// output elsewhere. It has the permissions the saved file will have, the old file's, from the
// start, so that what a private file holds is never readable by others on the way; a new file
// has what the process's mask allows. -1 after a message naming the file the user saves.
int MakeTemporaryLike(const std::string& temporary, const std::string& target,
                      const std::string& shownName) {
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = replacing ? (old.st_mode & 07777) : 0666;
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
               mode & 0777);
    if (fd < 0) {
        ErrorBoxText(IDS_CANT_OPEN_SAVE_FILE, ": " + shownName + " (" + FileErrorText(errno) + ")");
        return -1;
    }
    // The process's mask may have taken bits the old file has.
    if (replacing)
        ::fchmod(fd, mode);
    return fd;
}

std::function<void(CObjFile::SaveStep)>& SaveStepHook() {
    static std::function<void(CObjFile::SaveStep)> hook;
    return hook;
}

void SaveStepReached(CObjFile::SaveStep step) {
    if (SaveStepHook())
        SaveStepHook()(step);
}

// The old file becomes the backup: under a name of its own first (a second name of the file,
// or a copy where the file system has no hard links), which then replaces the backup's in one
// step, so the previous backup stays until the new one is whole. False with errno set, the
// previous backup as it was and nothing else left.
// The file at a name is the one the save began over (nullopt: none was there): the same file,
// its size and its modification time unmoved (not its change time, which the backup's link and
// the renames move). Another program's save renames a new file there.
bool HoldsFileSaveBeganOver(const std::string& name, const std::optional<FileIdentity>& began) {
    const std::optional<FileIdentity> now = IdentityAt(name);
    if (!now || !began)
        return !now && !began;
    return now->device == began->device && now->inode == began->inode && now->size == began->size &&
           now->modified == began->modified;
}

bool MakeBackup(const std::string& target, const std::string& backup,
                const std::optional<FileIdentity>& began, bool& overtaken) {
    std::string fresh;
    const int fd = MakeReplacementFile(backup, fresh);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(fresh.c_str());
    if (::link(target.c_str(), fresh.c_str()) != 0 && !CopyRegularFile(target, fresh))
        return false;
    // Only the file the save began over becomes the backup: never another program's, put at
    // the name while the window was written.
    if (!HoldsFileSaveBeganOver(fresh, began)) {
        ::unlink(fresh.c_str());
        overtaken = true;
        return false;
    }
    if (::rename(fresh.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(fresh.c_str());
        errno = error;
        return false;
    }
    // A backup that was already another name of the old file left the fresh name as it was.
    ::unlink(fresh.c_str());
    return true;
}

// The saved file takes the target's name, which must still hold the file the save began over:
// the two change places in one step, and what came away is looked at; another program's file
// that was there goes back (and overtaken is set). Where the file system cannot exchange names,
// a plain rename follows a last look. False with errno set.
bool PutSavedInPlace(const std::string& target, const std::string& temporary,
                     const std::optional<FileIdentity>& began, bool& overtaken) {
    if (!began) {
        // Nothing was there: a file that came meanwhile is another program's.
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) ==
            0)
            return true;
        if (errno == EEXIST) {
            overtaken = true;
            return false;
        }
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(),
                           RENAME_EXCHANGE) == 0) {
        if (HoldsFileSaveBeganOver(temporary, began)) {
            // The old file: the backup keeps it where the save keeps one.
            ::unlink(temporary.c_str());
            return true;
        }
        ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        overtaken = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (!HoldsFileSaveBeganOver(target, began)) {
        overtaken = true;
        return false;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}

// Puts the saved file (open as saved) in the target's place, the old file becoming the backup. The
// target holds a whole file at every instant: the old one takes the backup's name as well as its
// own, then the new one takes the target's name in one step. On a failure the old file stays at the
// target and the failure is reported.
bool ReplaceWithSaved(const std::string& target, const std::string& temporary,
                      const std::string& backup, int saved,
                      const std::optional<FileIdentity>& began, bool& overtaken) {
    overtaken = false;
    auto fail = [&target, &overtaken]() {
        if (overtaken)
            ErrorBoxFormatted(Format(LoadString(IDS_SAVE_OVERTAKEN).c_str(), target.c_str()));
        else
            ErrorBoxText(IDS_SAVE_REPLACE_FAILED, target + " (" + FileErrorText(errno) + ")");
        return false;
    };
    // The new contents are on the disk before they take a name the user knows.
    if (::fsync(saved) != 0)
        return fail();
    // Only the file written takes the target's name: anything put at the temporary name
    // meanwhile changes nothing, not even the backup.
    auto stillTheFile = [&] {
        if (NameHolds(temporary, saved))
            return true;
        errno = EEXIST;
        return false;
    };
    if (!stillTheFile())
        return fail();
    SaveStepReached(CObjFile::SaveStep::Written);
    if (FileExists(target)) {
        // The saved file keeps the permissions of the one it replaces (a private file stays
        // private).
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0 && ::fchmod(saved, old.st_mode & 07777) != 0)
            return fail();
        if (!backup.empty() && !MakeBackup(target, backup, began, overtaken))
            return fail();
    }
    SaveStepReached(CObjFile::SaveStep::BackedUp);
    if (!stillTheFile() || !PutSavedInPlace(target, temporary, began, overtaken))
        return fail();
    SyncFolderOf(target);
    return true;
}

// After a save the buffer reads from the saved file, which holds buffer addresses as they are.
void ReopenSaved(CObjFile* buffer, const std::string& target) {
    CObjFileRead* reader = buffer->GetReader();
    reader->OpenSource(target.c_str());
    // The file is read back in the format it was written in: a Holtek buffer, saved through
    // the Intel hex writer, becomes an Intel hex buffer.
    int saved = buffer->GetWriter() ? buffer->GetWriter()->GetFormat() : buffer->GetBaseFormat();
    if (reader->GetFormat() != saved) {
        int fillMode = reader->GetFillMode();
        uint16_t fillValue = reader->GetFillValue16();
        buffer->DeleteReader();
        buffer->Open(saved, target.c_str());
        reader = buffer->GetReader();
        reader->SetFillMode(fillMode);
        reader->SetFillValue(fillValue);
    }
    reader->SetSourcePath(target.c_str());
    reader->SetByteSelect(BYTESEL_ALL);
    reader->SetPolarity(POLARITY_NORMAL);
    reader->SetFileAddress(0);
    reader->DiscardSwappedPages();
    reader->ResetRange();
    reader->Reopen();
    reader->SetReadState(READ_OPEN);
}

} // namespace

void CObjFile::Open(int format, const char* path) {
    if (path && !*path)
        path = nullptr;
    m_bFormatUndetected = false;
    // By its extension: the format a list names for it. An extension in no list names none:
    // the file is read in the format its contents show, as with Autoselect, so that an object
    // file is never taken for a binary image of its text for want of a name.
    if (format == FORMAT_BY_EXTENSION && path && !CFileParams::FormatFromListedExtension(path))
        format = FORMAT_AUTOSELECT;
    bool byContents = false;
    if (format == FORMAT_AUTOSELECT && path) {
        format = AutoselectFormat(this, path, byContents);
        m_bFormatUndetected = format == FORMAT_NONE;
    }
    if (format == FORMAT_BY_EXTENSION || format == FORMAT_AUTOSELECT || m_bFormatUndetected)
        format = CFileParams::FormatFromExtension(path ? path : "");
    // A code without a reader of its own (an SVF file) is read as a binary image, whose file
    // information tells what the file holds; it keeps its own code as the variant, so that it
    // is never taken for a device's data.
    const int variant = CFormatFactory::HasReader(format) ? FORMAT_NONE : format;
    if (variant != FORMAT_NONE)
        format = FORMAT_BINARY;
    AttachReader(CFormatFactory::CreateReader(format, this, path));
    SetFormat(format);
    CObjFileRead* reader = GetReader();
    reader->SetFoundByContents(byContents);
    if (variant != FORMAT_NONE)
        reader->SetFormatVariant(variant);
    if (!AllocWindow(format, path != nullptr, reader->GetLength()) || m_bFormatUndetected)
        reader->SetReadState(READ_ERROR);

    const CFileDefaults& defaults = FileDefaults();
    reader->SetPolarity(path ? defaults.GetPolarity() : 0);
    reader->SetByteSelect(path ? defaults.GetByteSelect() : 0);
    reader->SetFileAddress(path ? defaults.GetFileAddress() : 0);
    reader->SetFillMode(defaults.GetFillMode());
    reader->SetFillValue(defaults.GetFillValue());

    if (!TakesDeviceWidth(format))
        SetDataWidth(WIDTH_BYTE);
    else if (ICurrentDevice* device = GetCurrentDevice())
        SetDataWidth(device->GetWidthCode());
}

void CObjFile::InitNew() {
    const NewBufferPreset& preset = NewPreset();
    if (preset.set) {
        // A size of 0 would make the range wrap round to the whole address space.
        uint32_t size = std::max<uint32_t>(preset.size, 1);
        Open(preset.format, nullptr);
        GetReader()->SetReadState(READ_NO_SOURCE);
        ClearDescription();
        if (CFormatTable::IsKind(preset.format, FormatKind::FuseMap)) {
            uint32_t fuses = size;
            SetRange(0, fuses - 1);
            SetFuseChecksum(0);
            SetFileChecksum(0);
            SetFuseCount(fuses);
            SetEBits(0);
            SetFuseMapFlag(0);
            ClearWindow();
            SetDescription(NewJedecDescription().c_str());
            SetHeaderText("");
        } else {
            AppendDescription(IDS_CREATED_BY_NEW);
        }
        SetRange(0, size - 1);
        SetEditFlag(1);
        SetModified();
        return;
    }
    ICurrentDevice* device = GetCurrentDevice();
    int kind = device ? device->GetFileKind() : FORMAT_DEVICE_MEMORY;
    int defaultFormat = device ? device->GetDefaultFormat() : FORMAT_DEVICE_MEMORY;
    if (CFormatTable::IsOwnKind(kind))
        Open(kind, nullptr);
    else if (defaultFormat == FORMAT_INTEL_HEX || defaultFormat == FORMAT_M34280_HEX)
        Open(defaultFormat, nullptr);
    else
        Open(CFileParams::GetNewFileFormat(), nullptr);
    ClearDescription();
    // A programmer with a RAM buffer reads the device into it; the file is uploaded from there.
    AppendDescription(FamilyRow(Shell().family).ramBuffer ? IDS_CREATED_BY_UPLOAD
                                                          : IDS_CREATED_BY_READ);
}

void CObjFile::DetectFormatAgain() {
    CObjFileRead* reader = GetReader();
    if (!reader || !HasSource())
        return;
    const std::string path = reader->GetPath();
    const int saveFormat = GetFormat() != reader->GetFormat() ? GetFormat() : FORMAT_NONE;
    const int width = GetDataWidth();
    const uint32_t fileAddress = reader->GetFileAddress();
    const int byteSelect = reader->GetByteSelect();
    const int polarity = reader->GetPolarity();
    const int fillMode = reader->GetFillMode();
    const uint16_t fillValue = reader->GetFillValue16();
    DeleteReader();
    Open(FORMAT_AUTOSELECT, path.c_str());
    reader = GetReader();
    reader->SetFileAddress(fileAddress);
    reader->SetByteSelect(byteSelect);
    reader->SetPolarity(polarity);
    reader->SetFillMode(fillMode);
    reader->SetFillValue(fillValue);
    if (TakesDeviceWidth(GetBaseFormat()))
        SetDataWidth(width);
    if (saveFormat != FORMAT_NONE)
        SetFormat(saveFormat);
}

void CObjFile::ChangeFormat(int format) {
    CObjFileRead* reader = GetReader();
    if (reader && reader->GetFormat() == format)
        return;
    if (reader && !HasSource()) {
        // Nothing could produce these bytes again: the buffer keeps its reader and its data,
        // and the new format is the one it will be saved in, where the window holds the same
        // kind of image.
        if (!CFormatTable::IsOwnKind(format) && !CFormatTable::IsOwnKind(GetBaseFormat()) &&
            CFormatFactory::HasWriter(format))
            SetFormat(format);
        return;
    }
    std::string path = reader ? reader->GetPath() : "";
    DeleteReader();
    Open(format, path.empty() ? nullptr : path.c_str());
}

CObjFile::SaveCompanions CObjFile::CompanionsOf(const std::string& path) {
    const std::string target = ReplaceTarget(path).value_or(path);
    const std::string base = SaveBase(target);
    SaveCompanions names{target, base + "$QP", base + "BAK"};
    if (SameFile(names.temporary, target))
        names.temporary = target + ".$QP";
    if (SameFile(names.backup, target))
        names.backup.clear();
    return names;
}

void CObjFile::SetSaveStepHook(std::function<void(SaveStep)> hook) {
    SaveStepHook() = std::move(hook);
}

void CObjFile::CreateWriter() {
    AttachWriter(CFormatFactory::CreateWriter(CFormatTable::SavedIn(GetBaseFormat()), this));
}

bool CObjFile::MayWriteAt(const std::string& path) const {
    // The format a name or a file stands for, where that format is only ever read: what would
    // be written there is another format's text, which that format's reader refuses (and its
    // maker's file would be gone but for its backup). The name given, the file a link there
    // leads to, and the file such a window read under another name of it are each one.
    auto unwrittenBy = [](const std::string& name) {
        const int format = CFileParams::FormatFromListedExtension(name);
        return format && !CFormatTable::WritesItself(format) ? format : FORMAT_NONE;
    };
    const std::string target = ReplaceTarget(path).value_or(path);
    std::string text;
    auto refusal = [&](uint32_t id, int format, const std::string& other) {
        const int savedIn = CFormatTable::SavedIn(GetBaseFormat());
        std::string extension;
        CFileParams::GetDefaultExtension(savedIn, extension);
        // A name of the file itself would be no other name: another is made from the file's.
        const std::string suggested =
            FileDialogs::ReplaceExtension(other.empty() ? path : other, extension);
        const std::string title = CFileParams::FormatTitle(format);
        const std::string savedTitle = CFileParams::FormatTitle(savedIn);
        const std::string& form = LoadString(id);
        text = other.empty() ? Format(form.c_str(), path.c_str(), title.c_str(), savedTitle.c_str(),
                                      suggested.c_str())
                             : Format(form.c_str(), path.c_str(), other.c_str(), title.c_str(),
                                      savedTitle.c_str(), suggested.c_str());
    };
    const CObjFileRead* reader = GetReader();
    if (const int format = unwrittenBy(path)) {
        refusal(IDS_SAVE_UNWRITTEN_FORMAT, format, std::string());
    } else if (const int led = target != path ? unwrittenBy(target) : FORMAT_NONE) {
        refusal(IDS_SAVE_LINK_TO_UNWRITTEN, led, target);
    } else if (reader && HasSource() && !CFormatTable::WritesItself(reader->GetFormat()) &&
               SameFile(target, reader->GetPath())) {
        const std::string source = reader->GetPath();
        if (source == path)
            refusal(IDS_SAVE_UNWRITTEN_FORMAT, reader->GetFormat(), std::string());
        else
            refusal(target != path && target == source ? IDS_SAVE_LINK_TO_UNWRITTEN
                                                       : IDS_SAVE_OTHER_NAME_OF_UNWRITTEN,
                    reader->GetFormat(), source);
    }
    if (text.empty())
        return true;
    ErrorBoxFormatted(text);
    return false;
}

int CObjFile::Save(const char* path) {
    m_saveOvertaken = false;
    CreateWriter();
    if (!GetWriter()) {
        ErrorBoxText(IDS_NO_WRITER, LoadString(CFileParams::GetFormatNameId(GetFormat())));
        return 0;
    }
    // A link to a file is saved through, so that it stays a link; one that leads to no file
    // is refused rather than turned into a file of its own.
    if (!ReplaceTarget(path)) {
        ErrorBoxText(IDS_SAVE_NOT_A_FILE, std::string(path) + " (" + FileErrorText(errno) + ")");
        DeleteWriter();
        return 0;
    }
    const SaveCompanions names = CompanionsOf(path);
    const std::string& target = names.target;
    // Neither the name given nor the file a link there leads to may be a read-only format's.
    if (!MayWriteAt(path)) {
        DeleteWriter();
        return 0;
    }
    const std::string& temporary = names.temporary;
    const std::string& backup = names.backup;
    // What the name holds as the save begins (what the user agreed to write over): only that
    // file is replaced, and only it becomes the backup.
    const std::optional<FileIdentity> began = IdentityAt(target);
    if (!SaveNamesAreFree(path, temporary, backup)) {
        DeleteWriter();
        return 0;
    }
    ::unlink(temporary.c_str());
    const int output = MakeTemporaryLike(temporary, target, path);
    if (output < 0) {
        DeleteWriter();
        return 0;
    }
    // The writer writes and closes its own descriptor; this one syncs the file and makes sure
    // that it is the one renamed.
    const int saved = ::fcntl(output, F_DUPFD_CLOEXEC, 0);
    GetWriter()->SetOutputFile(output, path);

    // Nothing is renamed until the whole file is written: a failure anywhere leaves the old
    // file, its backup and the buffer as they were.
    if (saved < 0 || !WriteTo(temporary.c_str())) {
        if (saved >= 0)
            ::close(saved);
        ::unlink(temporary.c_str());
        DeleteWriter();
        return 0;
    }
    // The source stays open through the renames: a save that fails leaves the window reading
    // the very file it read, never whatever its name holds by then.
    const bool replaced =
        ReplaceWithSaved(target, temporary, backup, saved, began, m_saveOvertaken);
    ::close(saved);
    if (!replaced) {
        ::unlink(temporary.c_str());
        DeleteWriter();
        return 0;
    }
    // Edit mode lasts until the user releases it: the saved file, now the source, is held
    // for editing as the old one was. It is read by the name the user gave it.
    const bool editing = GetEditFlag() != 0;
    ReopenSaved(this, path);
    DeleteWriter();
    if (editing) {
        if (GetReader()->ReopenForEdit())
            SetEditFlag(1);
        else
            MessageBoxId(IDS_FILE_IN_USE, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    return 1;
}
