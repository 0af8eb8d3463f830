#include "controllers/SerialNumDlg.h"

#include "controllers/ControllerMessages.h"
#include "controllers/ModelSettingsKey.h"
#include "devices/DeviceTypeDlg.h"
#include "platform/FileLock.h"
#include "platform/FileUtil.h"
#include "platform/Log.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/Progress.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/Version.h"
#include "platform/WindowsPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

namespace {

constexpr const char* kSection = "Serial Numbering";
constexpr const char* kFileNameValue = "Filename";
constexpr uint32_t IDS_NOT_SNO_FILE = 115;
constexpr uint32_t IDS_CONVERT_SNO_FILE = 117;
constexpr uint32_t IDS_SELECT_SNO_FILE = 185;
constexpr uint32_t IDS_SAVE_FIRST = 418;
constexpr uint32_t IDS_ABANDON_NEW = 416;
constexpr uint32_t IDS_ABANDON_CHANGES = 419;
// A station holding the file this long without a change is stuck: far longer than a write of
// the file takes on a busy disk. Another that only writes slowly is waited for.
constexpr uint32_t kStuckMs = 60000;
// A wait that lasts longer is said: once as a line, and in the window as progress.
constexpr uint64_t kSayWaitAfterMs = 1500;

ISerialWindows* g_serialWindows = nullptr;

// Both names lead to one file.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

ISerialWindows* SetSerialWindows(ISerialWindows* windows) {
    std::swap(g_serialWindows, windows);
    return windows;
}

ISerialWindows* GetSerialWindows() { return g_serialWindows; }

CSerialNumDlg::CSerialNumDlg() { InitNewFile(); }

// ---- The file's name ---------------------------------------------------------------------------

bool CSerialNumDlg::LoadFileName(int slot) {
    CRegistryKey key;
    std::string name;
    if (OpenModelSettings(key, kSection, slot))
        key.GetStringDefault(kFileNameValue, name, "");
    SetFileName(name);
    return !m_fileName.empty();
}

void CSerialNumDlg::SaveFileName(int slot) const {
    CRegistryKey key;
    if (OpenModelSettings(key, kSection, slot))
        key.SetString(kFileNameValue, m_fileName);
}

void CSerialNumDlg::SetFileName(const std::string& path) {
    if (path == m_fileName)
        return;
    m_fileName = path;
    // The file in memory belongs to the old name: never advance it under the new one.
    m_loaded = false;
}

bool CSerialNumDlg::LoadFavourite(int slot) {
    const bool named = LoadFileName(slot);
    ReadNamedFile();
    return named;
}

void CSerialNumDlg::ReadNamedFile() {
    m_notSaved = false;
    m_loaded = !m_fileName.empty() && ReadSnoFile();
    Unchanged();
}

// ---- The file ----------------------------------------------------------------------------------

int CSerialNumDlg::Reload() {
    LoadFileName(-1);
    ReadNamedFile();
    return 1;
}

void CSerialNumDlg::Refuse(uint32_t message, const std::string& text) {
    m_failure = LoadString(message) + text;
    ErrorBoxText(message, text);
}

void CSerialNumDlg::FileFailed(SnoStep step, int error) {
    // A name that is a link to nothing says so: the file to share is not where it leads.
    if (error == ENOENT && !m_fileName.empty() && !ReplaceTarget(ResolveWindowsPath(m_fileName)))
        error = errno;
    if (error == kFileHasOtherNames)
        return Refuse(IDS_CTRL_SNO_HAS_OTHER_NAMES, m_fileName);
    if (error == EWOULDBLOCK)
        return Refuse(IDS_CTRL_SNO_FILE_BUSY, m_fileName);
    // A file the user may not write is one no number can be taken from.
    if (error == EACCES || error == EPERM || error == EROFS)
        step = SnoStep::Write;
    const uint32_t message = step == SnoStep::Read    ? IDS_CTRL_SNO_CANT_READ
                             : step == SnoStep::Write ? IDS_CTRL_SNO_CANT_WRITE
                                                      : IDS_CTRL_CANT_OPEN_FILE;
    Refuse(message, m_fileName + " (" + FileErrorText(error) + ")");
}

void CSerialNumDlg::NotSnoFile() {
    m_failure = LoadString(IDS_NOT_SNO_FILE) + ": " + m_fileName;
    MessageBoxId(IDS_NOT_SNO_FILE, MsgButtons::Ok, MsgIcon::Information);
}

bool CSerialNumDlg::ReadSnoFile(bool forgetRefused) {
    InitNewFile();
    const std::string path = ResolveWindowsPath(m_fileName);
    // Only a file numbers can be taken from: one the user may write and that has no other
    // name, since every number taken rewrites it; a link to no file or round in a circle is
    // refused with its cause.
    const std::optional<std::string> target = ReplaceTarget(path);
    if (!target) {
        FileFailed(SnoStep::Open, errno);
        return false;
    }
    if (!MayReplace(*target)) {
        FileFailed(SnoStep::Open, errno);
        return false;
    }
    // New copies that a killed station left beside the file go; a live station's stay.
    RemoveAbandonedReplacements(*target);
    // Only a regular file: a folder or a FIFO named by the settings or a script is refused
    // at once, never read or waited on.
    const int fd = OpenRegularFile(path);
    if (fd < 0) {
        FileFailed(SnoStep::Open, errno);
        return false;
    }
    const std::optional<std::string> bytes = ReadWholeFile(fd);
    const int error = errno;
    ::close(fd);
    if (!bytes) {
        FileFailed(SnoStep::Read, error);
        return false;
    }
    SnoContents read = m_file;
    const CSnoFile::ParseResult parsed = CSnoFile::Parse(*bytes, read);
    bool accepted = parsed == CSnoFile::PARSE_OK;
    if (parsed == CSnoFile::PARSE_INVALID)
        NotSnoFile();
    else if (parsed == CSnoFile::PARSE_OLD_VERSION)
        accepted =
            MessageBoxId(IDS_CONVERT_SNO_FILE, MsgButtons::YesNo, MsgIcon::Question) == IDYES;
    if (!accepted) {
        if (forgetRefused) {
            m_fileName.clear();
            SaveFileName(-1);
        }
        return false;
    }
    // A converted file is written at the next save or advance.
    CSnoFile::Convert(read);
    m_file = read;
    // The device gets the number the label shows, whatever bytes the file kept beside it.
    FormatSerial();
    return true;
}

bool CSerialNumDlg::WriteContents(CReplacementRoom* room) {
    const std::string bytes = CSnoFile::Serialise(m_file);
    if (m_fileName.empty()) {
        FileFailed(SnoStep::Write, ENOENT);
        return false;
    }
    ReplaceOptions options;
    options.room = room;
    if (!WriteFileReplacing(ResolveWindowsPath(m_fileName), bytes, options)) {
        FileFailed(SnoStep::Write, errno);
        return false;
    }
    m_notSaved = false;
    Unchanged();
    return true;
}

bool CSerialNumDlg::WriteUnderLock(bool overFile) {
    // A file that is not there (any more) is made: no station numbers from it.
    struct stat info {};
    if (m_fileName.empty() ||
        (::stat(ResolveWindowsPath(m_fileName).c_str(), &info) != 0 && errno == ENOENT))
        return WriteSnoFile();
    CFileLock lock;
    if (!LockFile(lock, LockFor::Saving))
        return false;
    const SnoContents edits = m_file;
    const SnoContents read = m_read;
    if (overFile) {
        SnoContents now;
        if (!ReadLockedContents(lock, now) || !ApplyEditsOver(now))
            return false;
    }
    if (WriteSnoFile())
        return true;
    // The window keeps its edits over the file as it read it: the file's number taken in as if
    // typed would be written back over numbers given meanwhile.
    m_file = edits;
    m_read = read;
    FormatSerial();
    return false;
}

unsigned CSerialNumDlg::Changed() const {
    if (m_notSaved)
        return EDITED_ALL;
    unsigned changed = 0;
    if (m_file.description != m_read.description)
        changed |= EDITED_DESCRIPTION;
    if (m_file.mode != m_read.mode)
        changed |= EDITED_MODE;
    // The encoding is the settings word and the number's length; the entry count and the
    // lengths of the text and of the adjust field follow from them. Entry 2 of a file without
    // an adjust field holds the model's defaults, no value of the file: never compared.
    if (m_file.settings != m_read.settings || m_file.entries[1].length != m_read.entries[1].length)
        changed |= EDITED_ENCODING;
    if (m_file.entries[1].address != m_read.entries[1].address)
        changed |= EDITED_ADDRESS;
    const bool adjustHere = m_file.entryCount > 2;
    const bool adjustRead = m_read.entryCount > 2;
    if (adjustHere && (!adjustRead || m_file.entries[2].address != m_read.entries[2].address))
        changed |= EDITED_ADJUST_ADDRESS;
    if (TextOf(m_file.entries[0]) != TextOf(m_read.entries[0]))
        changed |= EDITED_NUMBER;
    return changed;
}

bool CSerialNumDlg::MergeEdits(const SnoContents& now, SnoContents& merged) const {
    const unsigned changed = Changed();
    merged = now;
    if (changed & EDITED_DESCRIPTION)
        merged.description = m_file.description;
    if (changed & EDITED_MODE)
        merged.mode = m_file.mode;
    if (changed & EDITED_ENCODING) {
        merged.settings = m_file.settings;
        merged.entryCount = m_file.entryCount;
        for (size_t i = 0; i < 3; ++i)
            merged.entries[i].length = m_file.entries[i].length;
    }
    if (changed & EDITED_ADDRESS)
        merged.entries[1].address = m_file.entries[1].address;
    if (changed & EDITED_ADJUST_ADDRESS)
        merged.entries[2].address = m_file.entries[2].address;
    // The number and its encoding may come one from here and one from the file: another
    // station may have changed the encoding meanwhile. A number that does not fit the encoding
    // would go into devices as other bytes than its label shows.
    const std::string number = TextOf(changed & EDITED_NUMBER ? m_file.entries[0] : now.entries[0]);
    const CSerialEncoding encoding(merged.settings);
    const int length = encoding.GetTextLength(merged.entries[1].length);
    if (merged.entries[0].length != length || static_cast<int>(number.size()) != length ||
        !encoding.IsTextValid(number, length))
        return false;
    merged.entries[0].data.fill(0);
    std::copy(number.begin(), number.end(), merged.entries[0].data.begin());
    return true;
}

bool CSerialNumDlg::ApplyEditsOver(const SnoContents& now) {
    SnoContents merged;
    if (!MergeEdits(now, merged)) {
        Refuse(IDS_CTRL_SNO_FORM_CHANGED, m_fileName);
        return false;
    }
    m_file = merged;
    FormatSerial();
    return true;
}

void CSerialNumDlg::InitNewFile() {
    m_file = SnoContents{};
    m_file.description = "S/N Control File";
    m_file.programVersion = GetProgramVersion();
    m_file.entries[0].length = 4;
    std::fill_n(m_file.entries[0].data.begin(), 4, '0');
    m_file.entries[1].kind = 1;
    m_file.entries[1].length = 2;
    m_file.entries[2].kind = 1;
    m_file.entries[2].length = 2;
    m_file.entries[3].kind = 2;
}

int CSerialNumDlg::CloseFileImpl() {
    m_fileName.clear();
    SaveFileName(-1);
    m_loaded = m_notSaved = false;
    return 1;
}

// ---- Active ------------------------------------------------------------------------------------

bool CSerialNumDlg::IsActive() const {
    return m_model != MODEL_NONE && m_loaded && m_file.mode == 1 && FitsDevice();
}

bool CSerialNumDlg::FitsDevice() const {
    if (!m_owner || Shell().family != m_family || !IsHostProtocolFamily(m_family))
        return false;
    const CDeviceTypeDlg& device = m_owner->SerialDevice();
    return device.AllowsSerialNumbers() && IsWordWidth() == device.GetWidthCode();
}

// ---- The number --------------------------------------------------------------------------------

std::string CSerialNumDlg::TextOf(const SerialEntry& text) {
    const auto* begin = reinterpret_cast<const char*>(text.data.data());
    const size_t length = std::min<size_t>(text.length, SerialEntry::kDataSize - 1);
    return std::string(begin, std::find(begin, begin + length, '\0'));
}

std::string CSerialNumDlg::GetText() const { return TextOf(m_file.entries[0]); }

int CSerialNumDlg::FormatSerial() {
    SerialEntry& bytes = m_file.entries[1];
    std::vector<uint8_t> encoded;
    if (!Encoding().Encode(GetText(), bytes.length, encoded))
        ResetText();
    bytes.data.fill(0);
    std::copy_n(encoded.begin(), std::min(encoded.size(), bytes.data.size()), bytes.data.begin());
    // Without an adjust field entry 2 is not used: it keeps what the file gave it.
    if (Encoding().GetAdjust() == SERIAL_ADJUST_NONE)
        return 1;
    SerialEntry& adjust = m_file.entries[2];
    adjust.data.fill(0);
    if (Encoding().GetAdjust() == SERIAL_ADJUST_INVERSE)
        for (size_t i = 0; i < bytes.length && i < adjust.data.size(); ++i)
            adjust.data[i] = static_cast<uint8_t>(~bytes.data[i]);
    return 1;
}

void CSerialNumDlg::ResetText() {
    SerialEntry& text = m_file.entries[0];
    text.data.fill(0);
    std::fill_n(text.data.begin(), std::min<size_t>(text.length, SerialEntry::kDataSize - 1), '0');
}

void CSerialNumDlg::AdvanceText() {
    const std::string next = Encoding().Advance(GetText());
    std::copy(next.begin(), next.end(), m_file.entries[0].data.begin());
    FormatSerial();
}

bool CSerialNumDlg::AdvanceSerial() {
    AdvanceText();
    return WriteSnoFile();
}

bool CSerialNumDlg::LockFile(CFileLock& lock, LockFor purpose) {
    // Another station takes its number in a moment, or, on a busy disk, in a while; the
    // windows paint meanwhile, a wait that lasts is said (Cancel of its progress ends it), and
    // whatever stops the run the wait belongs to ends it at once (its Abort, a signal, its
    // starter gone, the programmer lost: platform/StopRequest.h).
    IProgress* shown = nullptr;
    bool said = false;
    // Why the wait ended before the file was had: the user's Cancel, or the run's end.
    enum class Ended { Waiting, Cancelled, Stopped } ended = Ended::Waiting;
    const bool locked =
        lock.Lock(ResolveWindowsPath(m_fileName), kStuckMs, [&](const CFileLock::Wait& wait) {
            PumpMessages();
            if (WaitMustEnd()) {
                ended = Ended::Stopped;
                return false;
            }
            if (wait.waitedMs < kSayWaitAfterMs)
                return true;
            if (!said) {
                said = true;
                shown = SayWaiting();
            }
            if (shown && !shown->Advance(wait.heldMs)) {
                // A Cancel inside an operation or a script's run is that run's Abort.
                ended = AbortWatched() ? Ended::Stopped : Ended::Cancelled;
                return false;
            }
            return true;
        });
    const int error = errno;
    if (shown)
        shown->End();
    if (locked)
        return true;
    // A wait that was given up says so, not that the file stayed held.
    const bool saving = purpose == LockFor::Saving;
    if (ended == Ended::Stopped)
        WaitStopped();
    else if (ended == Ended::Cancelled)
        Refuse(saving ? IDS_CTRL_SNO_WAIT_CANCELLED_NOT_SAVED : IDS_CTRL_SNO_WAIT_CANCELLED,
               m_fileName);
    else if (error == EWOULDBLOCK && saving)
        Refuse(IDS_CTRL_SNO_BUSY_NOT_SAVED, m_fileName);
    else
        FileFailed(SnoStep::Open, error);
    return false;
}

void CSerialNumDlg::WaitStopped() {
    // The run tells its stop (or the programmer's loss) once, as every wait of it does: no box
    // here, which would wait for an answer nobody gives.
    if (const int signal = StopSignal())
        m_failure = ErrorTextFor(IDS_CTRL_SNO_WAIT_ENDED,
                                 Format("%s: %s", SignalName(signal), m_fileName.c_str()));
    else
        m_failure = LoadString(IDS_CTRL_SNO_WAIT_STOPPED) + m_fileName;
    EventLog().Write(m_failure, LOG_LINE);
}

IProgress* CSerialNumDlg::SayWaiting() const {
    Ui().Note(LoadString(IDS_CTRL_SNO_WAITING) + m_fileName);
    IProgress* progress = ProgressService();
    if (progress)
        progress->Begin(
            "Waiting for the serial number file " +
                std::filesystem::path(ResolveWindowsPath(m_fileName)).filename().string(),
            kStuckMs);
    return progress;
}

bool CSerialNumDlg::ReadLockedContents(const CFileLock& lock, SnoContents& into) {
    const std::optional<std::string> bytes = lock.Read();
    if (!bytes) {
        FileFailed(SnoStep::Read, errno);
        return false;
    }
    into = m_file;
    // The file was accepted when it was loaded (an old one to be converted at its first
    // write): what another station wrote since is taken as it stands, if it is still a
    // serial-number file.
    if (CSnoFile::Parse(*bytes, into) == CSnoFile::PARSE_INVALID) {
        NotSnoFile();
        return false;
    }
    CSnoFile::Convert(into);
    return true;
}

bool CSerialNumDlg::ReadLocked(const CFileLock& lock) {
    SnoContents read;
    if (!ReadLockedContents(lock, read))
        return false;
    m_file = read;
    FormatSerial();
    Unchanged();
    return true;
}

bool CSerialNumDlg::TakeSerial(Taken& taken, const std::function<void(const Taken&)>& taking) {
    // Under the file's lock from the read of the current number to the new file renamed in
    // place: two stations on one file never take the same number.
    CFileLock lock;
    SnoContents now;
    if (!LockFile(lock, LockFor::Taking) || !ReadLockedContents(lock, now))
        return false;
    // The window's edits not yet saved go with the number, over the file as it is now.
    const SnoContents edits = m_file;
    const SnoContents read = m_read;
    if (!ApplyEditsOver(now))
        return false;
    const SerialEntry& bytes = m_file.entries[1];
    const SerialEntry& adjust = m_file.entries[2];
    taken.text = GetText();
    taken.address = bytes.address;
    taken.length = bytes.length;
    taken.bytes = bytes.data;
    taken.adjustAddress = adjust.address;
    taken.adjustLength = GetAdjustLength();
    taken.adjustBytes = adjust.data;
    if (taking)
        taking(taken);
    AdvanceText();
    // Into the room made for it before the cycle's first device: a disk that filled up
    // meanwhile cannot refuse the number now that a device may hold the image.
    std::optional<CReplacementRoom> room;
    if (!m_rooms.empty()) {
        room = std::move(m_rooms.back());
        m_rooms.pop_back();
    }
    if (WriteContents(room ? &*room : nullptr))
        return true;
    // Nothing goes to the device: the number is still the next one.
    m_file = edits;
    m_read = read;
    return false;
}

bool CSerialNumDlg::CanTakeSerial() {
    m_rooms.clear();
    const std::string path = ResolveWindowsPath(m_fileName);
    bool takeable = MayWriteReplacing(path);
    if (!takeable)
        FileFailed(SnoStep::Open, errno);
    else
        takeable = CanReadAsTaken() && MakeRooms(path);
    if (!takeable) {
        m_rooms.clear();
        EventLog().Write("No serial number can be taken, nothing is programmed: " + m_failure,
                         LOG_LINE);
    }
    return takeable;
}

bool CSerialNumDlg::CanReadAsTaken() {
    // Each step says why it refused.
    CFileLock lock;
    SnoContents now;
    if (!LockFile(lock, LockFor::Taking) || !ReadLockedContents(lock, now))
        return false;
    SnoContents merged;
    if (!MergeEdits(now, merged)) {
        Refuse(IDS_CTRL_SNO_FORM_CHANGED, m_fileName);
        return false;
    }
    return true;
}

bool CSerialNumDlg::MakeRooms(const std::string& path) {
    // A number for every socket of the programmer, at most.
    const int numbers = std::max(1, GetSocketCount(m_model));
    m_rooms.resize(static_cast<size_t>(numbers));
    for (CReplacementRoom& room : m_rooms)
        if (!room.Make(path, CSnoFile::kLargestFile)) {
            FileFailed(SnoStep::Write, errno);
            return false;
        }
    return true;
}

CSerialNumDlg::Returned CSerialNumDlg::ReturnSerial(const Taken& taken) {
    CFileLock lock;
    if (!LockFile(lock, LockFor::Taking) || !ReadLocked(lock))
        return Returned::FileFailed;
    // Only while the file still holds the number after it: once another station has taken
    // that one, handing this one out again could not be told from a repeat.
    if (GetText() != Encoding().Advance(taken.text))
        return Returned::TakenSince;
    SerialEntry& text = m_file.entries[0];
    text.data.fill(0);
    std::copy_n(taken.text.begin(), std::min(taken.text.size(), text.data.size() - 1),
                text.data.begin());
    FormatSerial();
    // A failed write has said so; the file keeps the number after it, which loses this one
    // but never repeats it.
    return WriteSnoFile() ? Returned::Again : Returned::FileFailed;
}

void CSerialNumDlg::UpdateLengths() {
    const CSerialEncoding encoding = Encoding();
    SerialEntry& bytes = m_file.entries[1];
    bytes.length = static_cast<uint16_t>(std::min<int>(bytes.length, encoding.GetMaxLength()));
    m_file.entries[2].length = static_cast<uint16_t>(encoding.GetAdjustLength(bytes.length));
    m_file.entries[0].length = static_cast<uint16_t>(encoding.GetTextLength(bytes.length));
}

// ---- Sockets -----------------------------------------------------------------------------------

void CSerialNumDlg::SetSocketSerial(int socket, const std::string& text) {
    if (socket >= 0 && socket < kSockets)
        m_socketSerial[static_cast<size_t>(socket)] = text;
}

const std::string& CSerialNumDlg::GetSocketSerial(int socket) const {
    static const std::string none;
    return socket >= 0 && socket < kSockets ? m_socketSerial[static_cast<size_t>(socket)] : none;
}

void CSerialNumDlg::ClearSocketSerials() {
    for (std::string& text : m_socketSerial)
        text.clear();
}

// ---- Edits -------------------------------------------------------------------------------------

void CSerialNumDlg::SetDescription(const std::string& text) {
    if (text == ShownText(m_read.description)) {
        m_file.description = m_read.description;
        return;
    }
    // Whole characters, as many as the file's field holds.
    m_file.description = Utf8Prefix(text, kDescriptionTyped, SnoContents::kDescriptionSize);
}

std::string CSerialNumDlg::ShownText(const std::string& description) {
    return IsUtf8(description) ? description : Latin1ToUtf8(description);
}

std::string CSerialNumDlg::DescriptionText() const { return ShownText(m_file.description); }

void CSerialNumDlg::SetLength(int bytes) {
    m_file.entries[1].length = static_cast<uint16_t>(std::clamp(bytes, 1, 32));
    UpdateLengths();
}

bool CSerialNumDlg::SameForm(const SnoContents& a, const SnoContents& b) {
    const CSerialEncoding x(a.settings);
    const CSerialEncoding y(b.settings);
    return x.GetFormat() == y.GetFormat() && x.IsWordWidth() == y.IsWordWidth() &&
           x.IsDecimal() == y.IsDecimal() && a.entries[1].length == b.entries[1].length;
}

unsigned CSerialNumDlg::ResetsBetween(const SnoContents& before, const SnoContents& after) {
    const CSerialEncoding x(before.settings);
    const CSerialEncoding y(after.settings);
    unsigned reset = 0;
    if (TextOf(before.entries[0]) != TextOf(after.entries[0]))
        reset |= RESET_NUMBER;
    if (x.IsMsFirst() != y.IsMsFirst())
        reset |= RESET_MS_FIRST;
    if (x.IsMsByteFirst() != y.IsMsByteFirst())
        reset |= RESET_MS_BYTE_FIRST;
    if (x.GetAdjust() != y.GetAdjust() || before.entryCount != after.entryCount)
        reset |= RESET_ADJUST;
    return reset;
}

void CSerialNumDlg::ChangeForm(const std::function<void()>& change) {
    // A new file is the window's whole: there is no file's form to come back to.
    const bool fromFile = m_loaded && !m_notSaved;
    if (fromFile && !m_beforeForm && SameForm(m_file, m_read))
        m_beforeForm = m_file;
    const SnoContents before = m_file;
    change();
    m_resetByForm |= ResetsBetween(before, m_file);
    if (!fromFile || !m_beforeForm || !SameForm(m_file, m_read))
        return;
    // The form is the file's again: what its changes reset is as it was before them, and
    // what was chosen since stays chosen.
    const SnoContents& was = *m_beforeForm;
    CSerialEncoding encoding(was.settings);
    const CSerialEncoding now = Encoding();
    if (!(m_resetByForm & RESET_MS_FIRST))
        encoding.SetMsFirst(now.IsMsFirst());
    if (!(m_resetByForm & RESET_MS_BYTE_FIRST))
        encoding.SetMsByteFirst(now.IsMsByteFirst());
    if (m_resetByForm & RESET_ADJUST)
        m_file.entryCount = was.entryCount;
    else
        encoding.SetAdjust(now.GetAdjust());
    m_file.settings = encoding.Word();
    if (m_resetByForm & RESET_NUMBER)
        m_file.entries[0].data = was.entries[0].data;
    m_beforeForm.reset();
    m_resetByForm = 0;
    UpdateLengths();
    FormatSerial();
}

void CSerialNumDlg::ChooseFormat(int format) {
    ChangeForm([this, format] { SetFormat(format); });
}

void CSerialNumDlg::SetFormat(int format) {
    CSerialEncoding encoding = Encoding();
    encoding.SetFormat(format);
    encoding.ApplyBaseRule();
    m_file.settings = encoding.Word();
    const bool evenOnly = format == SERIAL_PIC || encoding.IsUnicode();
    int length = GetSerialLength();
    if (evenOnly && length % 2)
        ++length;
    SetLength(length);
    encoding = Encoding();
    if (format == SERIAL_PIC) {
        encoding.SetWordWidth(true);
        encoding.SetAdjust(SERIAL_ADJUST_NONE);
    }
    if (!encoding.HasWordOrder(GetSerialLength()))
        encoding.SetMsByteFirst(false);
    if (encoding.IsUnicode()) {
        encoding.SetMsFirst(true);
        encoding.SetMsByteFirst(true);
    }
    m_file.settings = encoding.Word();
    UpdateLengths();
    ResetText();
    FormatSerial();
}

void CSerialNumDlg::ChooseWordWidth(bool word) {
    ChangeForm([this, word] { SetWordWidth(word); });
}

void CSerialNumDlg::SetWordWidth(bool word) {
    CSerialEncoding encoding = Encoding();
    encoding.SetWordWidth(word);
    m_file.settings = encoding.Word();
    if (word && GetSerialLength() % 2) {
        SetLength(GetSerialLength() + 1);
        ResetText();
    }
    encoding = Encoding();
    if (!encoding.HasWordOrder(GetSerialLength()))
        encoding.SetMsByteFirst(false);
    m_file.settings = encoding.Word();
    FormatSerial();
}

void CSerialNumDlg::ChooseDecimal(bool decimal) {
    ChangeForm([this, decimal] { SetDecimal(decimal); });
}

void CSerialNumDlg::SetDecimal(bool decimal) {
    CSerialEncoding encoding = Encoding();
    encoding.SetDecimal(decimal);
    m_file.settings = encoding.Word();
    UpdateLengths();
    ResetText();
    FormatSerial();
}

void CSerialNumDlg::ChooseLength(int bytes) {
    ChangeForm([this, bytes] { SetLengthResetting(bytes); });
}

void CSerialNumDlg::SetLengthResetting(int bytes) {
    SetLength(bytes);
    ResetText();
    CSerialEncoding encoding = Encoding();
    if (!encoding.HasWordOrder(GetSerialLength()))
        encoding.SetMsByteFirst(false);
    m_file.settings = encoding.Word();
    FormatSerial();
}

void CSerialNumDlg::ChooseMsFirst(bool on) {
    Chosen(RESET_MS_FIRST);
    CSerialEncoding encoding = Encoding();
    encoding.SetMsFirst(on);
    m_file.settings = encoding.Word();
    FormatSerial();
}

void CSerialNumDlg::ChooseMsByteFirst(bool on) {
    // "n/a" is no choice: the order a change of form cleared there is still put back.
    if (HasWordOrder())
        Chosen(RESET_MS_BYTE_FIRST);
    CSerialEncoding encoding = Encoding();
    encoding.SetMsByteFirst(on);
    m_file.settings = encoding.Word();
    FormatSerial();
}

void CSerialNumDlg::ChooseAdjust(int adjust) {
    Chosen(RESET_ADJUST);
    CSerialEncoding encoding = Encoding();
    encoding.SetAdjust(adjust);
    m_file.settings = encoding.Word();
    m_file.entryCount = adjust == SERIAL_ADJUST_NONE ? 2 : 3;
    UpdateLengths();
    FormatSerial();
}

bool CSerialNumDlg::EnterNextSerial(const std::string& typed) {
    const std::string text = Upper(typed);
    const int m = GetTextLength();
    if (!Encoding().IsTextValid(text, m))
        return false;
    const std::string padded = std::string(static_cast<size_t>(m) - text.size(), '0') + text;
    Chosen(RESET_NUMBER);
    SerialEntry& entry = m_file.entries[0];
    entry.data.fill(0);
    std::copy(padded.begin(), padded.end(), entry.data.begin());
    FormatSerial();
    return true;
}

bool CSerialNumDlg::AcceptNextSerial(const std::string& typed) {
    if (typed.find_first_not_of(" \t") == std::string::npos)
        return true;
    return EnterNextSerial(typed);
}

bool CSerialNumDlg::EnterAddress(int entry, const std::string& typed) {
    const std::string text = Upper(typed);
    if (text.empty() || text.size() > 8 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c); }))
        return false;
    const uint32_t value = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
    m_file.entries[static_cast<size_t>(entry)].address = IsWordWidth() ? value * 2 : value;
    return true;
}

std::string CSerialNumDlg::AddressText(int entry) const {
    uint32_t address = m_file.entries[static_cast<size_t>(entry)].address;
    if (IsWordWidth())
        address /= 2;
    char text[12];
    std::snprintf(text, sizeof text, "%08X", address);
    return text;
}

void CSerialNumDlg::SetAutoProgram(bool on) { m_file.mode = on ? 1 : 0; }

std::string CSerialNumDlg::SnoPath(const std::string& chosen) {
    const size_t slash = chosen.find_last_of("/\\");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.rfind('.');
    const size_t stem = dot == std::string::npos || dot < nameAt ? chosen.size() : dot;
    return chosen.substr(0, stem) + ".SNO";
}

// ---- File commands -----------------------------------------------------------------------------

void CSerialNumDlg::NewFile() {
    CloseFileImpl();
    InitNewFile();
    // All of a new file is the window's.
    m_loaded = m_notSaved = true;
}

bool CSerialNumDlg::OpenFile(const std::string& path) {
    // A file that does not load leaves the window and the station on the file they had, with
    // the window's edits.
    const std::string name = m_fileName;
    const SnoContents contents = m_file;
    const SnoContents read = m_read;
    const bool loaded = m_loaded;
    const bool notSaved = m_notSaved;
    m_fileName = path;
    if (!ReadSnoFile(false)) {
        m_fileName = name;
        m_file = contents;
        m_read = read;
        m_loaded = loaded;
        m_notSaved = notSaved;
        return false;
    }
    m_loaded = true;
    m_notSaved = false;
    Unchanged();
    SaveFileName(-1);
    return true;
}

bool CSerialNumDlg::SaveFile() {
    if (!WriteUnderLock(true))
        return false;
    SaveFileName(-1);
    return true;
}

bool CSerialNumDlg::SaveFileAs(const std::string& chosen) {
    const std::string path = SnoPath(chosen);
    // The file the window has open, whatever name reaches it (another spelling, a link, the
    // name the program maps the chosen one to): Save As is Save, the name kept. Judged by the
    // file, never by the text of its name.
    if (m_loaded && !m_notSaved &&
        SameFile(ResolveWindowsPath(m_fileName), ResolveWindowsPath(path)))
        return SaveFile();
    // Any other file chosen is replaced by this one: what the window did not change (the
    // number above all) as its own file holds it now, since other stations may have taken
    // numbers from it. One that could not be written is not the station's file: the window
    // stays on the file it had, with its edits.
    SnoContents contents;
    if (!CurrentContents(contents))
        return false;
    const std::string previous = m_fileName;
    const SnoContents edits = m_file;
    const SnoContents read = m_read;
    m_file = contents;
    FormatSerial();
    m_fileName = path;
    if (!WriteUnderLock(false)) {
        m_fileName = previous;
        m_file = edits;
        m_read = read;
        FormatSerial();
        return false;
    }
    SaveFileName(-1);
    return true;
}

bool CSerialNumDlg::CurrentContents(SnoContents& contents) {
    contents = m_file;
    // A new file, or one not saved since, is all the window's.
    if (!m_loaded || m_notSaved)
        return true;
    CFileLock lock;
    SnoContents now;
    if (!LockFile(lock, LockFor::Saving) || !ReadLockedContents(lock, now))
        return false;
    if (!MergeEdits(now, contents)) {
        Refuse(IDS_CTRL_SNO_FORM_CHANGED, m_fileName);
        return false;
    }
    return true;
}

void CSerialNumDlg::AbandonEdits() { Reload(); }

int CSerialNumDlg::ProgramNow() {
    if (!m_owner)
        return 0;
    if (!FitsDevice()) {
        ErrorBox(IDS_CTRL_NOT_AVAILABLE);
        return 0;
    }
    if (m_notSaved) {
        ErrorBox(IDS_SAVE_FIRST);
        return 0;
    }
    return m_owner->ProgramSerialNumber();
}

// ---- Scripts -----------------------------------------------------------------------------------

bool CSerialNumDlg::LoadFile(const std::string& path) {
    m_fileName = path;
    ReadNamedFile();
    return m_loaded;
}

int CSerialNumDlg::EditNextSerial() {
    if (!m_loaded) {
        ErrorBox(IDS_SELECT_SNO_FILE);
        return 0;
    }
    // The window shows the number the file holds now, and the file keeps its own number
    // unless one is typed: another station may take numbers meanwhile.
    {
        CFileLock lock;
        if (LockFile(lock, LockFor::Saving))
            ReadLocked(lock);
    }
    if (ISerialWindows* windows = GetSerialWindows())
        windows->RunNextSerial(*this);
    WriteUnderLock(true);
    return 1;
}

int CSerialNumDlg::GetNextSerial(std::string& text) const {
    if (!m_loaded) {
        ErrorBox(IDS_SELECT_SNO_FILE);
        return 0;
    }
    text = GetText();
    return 1;
}

int CSerialNumDlg::SetMode(int mode) {
    if (!m_loaded) {
        ErrorBox(IDS_SELECT_SNO_FILE);
        return 0;
    }
    // Only the mode changes in the file: another station may have taken numbers since.
    m_file.mode = static_cast<uint16_t>(mode);
    return WriteUnderLock(true) ? 1 : 0;
}

// ---- What the window shows ---------------------------------------------------------------------

std::string CSerialNumDlg::FileNameText() const {
    if (!m_loaded)
        return {};
    return m_notSaved ? "NOT SAVED" : m_fileName;
}

std::vector<CSerialNumDlg::LengthItem> CSerialNumDlg::LengthItems() const {
    const CSerialEncoding encoding = Encoding();
    const bool words = encoding.IsWordWidth();
    const bool evenOnly = words || encoding.IsUnicode();
    std::vector<LengthItem> items;
    for (int n = evenOnly ? 2 : 1; n <= encoding.GetMaxLength(); n += evenOnly ? 2 : 1)
        items.push_back({std::to_string(words ? n / 2 : n), n});
    return items;
}

const char* CSerialNumDlg::LengthUnit() const {
    if (Encoding().GetFormat() == SERIAL_NIBBLE)
        return "nibbles";
    return IsWordWidth() ? "words" : "bytes";
}

const char* CSerialNumDlg::OrderLabel() const {
    return IsWordWidth() || Encoding().IsUnicode() ? "Word Order:" : "Byte Order:";
}

std::string CSerialNumDlg::HintText() const {
    return "Up to " + std::to_string(GetTextLength()) + " " +
           (Encoding().IsDecimal() ? "decimal " : "hexadecimal ") + "characters";
}

bool CSerialNumDlg::OnOk() {
    if (m_loaded && m_notSaved) {
        if (MessageBoxId(IDS_ABANDON_NEW, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
            return false;
        AbandonEdits();
        return true;
    }
    // A file the window did not change is not written. A change goes into the file as it is
    // now: the number it shows may be one another station has taken since. A write that
    // failed keeps the window open with its edits.
    if (m_loaded && IsModified() && !WriteUnderLock(true))
        return false;
    if (m_loaded)
        SaveFileName(-1);
    return true;
}

bool CSerialNumDlg::OnCancel() {
    if (IsModified() &&
        MessageBoxId(IDS_ABANDON_CHANGES, MsgButtons::YesNo, MsgIcon::Question) != IDYES)
        return false;
    // What the window changed is not used by the next run.
    AbandonEdits();
    return true;
}
