/*
 * Keeps a text report in a temporary file rather than in memory, with a sparse index of line
 * offsets through which GetLines finds the lines asked for. Text arrives by opening a file, which
 * is copied into the temporary one, or by OpenForAppend, then Append calls, then CloseAppend,
 * which rebuilds the index and updates the views. Saving copies the temporary file out. A failed
 * write or a reached line limit marks the report as not whole, and saving is then refused until
 * CreateTempFile starts it afresh.
 */
#include "app/RprtDoc.h"

#include "buffer/FileDialogs.h"
#include "buffer/FileIoStrings.h"
#include "buffer/FileParams.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include "app/AppMessages.h"
#include "platform/StringTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr uint32_t IDS_TOO_MANY_FILES = 434;
constexpr uint32_t IDS_TOO_BIG_TO_DISPLAY = 438;
constexpr uint32_t IDS_CANT_OPEN_REPORT_FILE = 407;
constexpr size_t kBlockSize = 1 << 16;

// Untitled reports are numbered through the run, as "Report1", "Report2"...
int g_untitledCount = 0;

// "/tmp/a.txt" gives "a.txt"; a path without a slash is returned as it is.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Each document uses up a number, even one that takes a file's name later. When no slot is free
// the object still exists, but without a temporary file, so the other methods test HasSlot before
// they touch it.
CRprtDoc::CRprtDoc() : m_title("Report" + std::to_string(++g_untitledCount)) {
    int slot = 0;
    if (!GetFileParams().AllocFileSlot(slot)) {
        ErrorBox(IDS_TOO_MANY_FILES);
        return;
    }
    m_slot = slot;
    // The slot number makes the name unique among the open reports: slot 26 gives "kvxrpt1a.t$$".
    m_tempPath = GetTempFolder() + Format("kvxrpt%02x.t$$", m_slot);
}

CRprtDoc::~CRprtDoc() {
    if (m_append)
        std::fclose(m_append);
    if (!HasSlot())
        return;
    // The file goes before the slot is freed: the next owner of the slot uses the same name, and
    // its file must not be the one removed.
    std::remove(m_tempPath.c_str());
    GetFileParams().FreeFileSlot(m_slot);
}

// ---- Document steps ------------------------------------------------------------------------

bool CRprtDoc::CreateTempFile() {
    m_lineCount = 0;
    m_index.assign(1, 0);
    m_notWhole.clear();
    m_full = false;
    if (!HasSlot())
        return false;
    std::FILE* file = std::fopen(m_tempPath.c_str(), "wb");
    if (!file)
        return false;
    return std::fclose(file) == 0;
}

bool CRprtDoc::OnNewDocument() {
    m_modified = false;
    return CreateTempFile();
}

bool CRprtDoc::OnOpenDocument(const std::string& path) {
    if (!CreateTempFile())
        return false;
    // The file is read as every whole file is: one that fails, ends early or changes while it
    // is read is not opened. A report file that cannot take it says so.
    const int in = OpenRegularFile(path);
    // Without O_CREAT this needs the file that CreateTempFile has just made.
    const int out = ::open(m_tempPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool written = true;
    const bool copied = in >= 0 && out >= 0 &&
                        ReadFileInBlocks(in, [out, &written](const char* bytes, size_t size) {
                            // Keeps apart the two ways the copy can fail: a false here means the
                            // report file took no more, and the message below then names that file
                            // instead of the one being read.
                            return written = WriteAll(out, bytes, size);
                        });
    // Taken before the closes, which may change errno.
    const int error = errno;
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ::close(out);
    if (!copied) {
        if (in >= 0 && (out < 0 || !written))
            ErrorBoxText(IDS_APP_REPORT_WRITE_FAILED,
                         m_tempPath + " (" + FileErrorText(error) + ")");
        else
            ErrorBoxText(IDS_CANT_OPEN_REPORT_FILE, path + " (" + FileErrorText(error) + ")");
        return false;
    }
    m_modified = false;
    return BuildIndex();
}

// The path and title change only after a successful open, so a failed one leaves the old name.
bool CRprtDoc::OpenFile(const std::string& path) {
    if (!OnOpenDocument(path))
        return false;
    SetPathName(path);
    return true;
}

bool CRprtDoc::FlushPending() {
    // Lines stdio still holds that do not reach the file leave the report short of them.
    if (m_append && std::fflush(m_append) != 0)
        WriteFailed();
    return IsWhole();
}

bool CRprtDoc::WriteCopy(const std::string& path) {
    // What the report has taken so far is in its file before the file is read.
    if (!FlushPending()) {
        errno = EIO;
        return false;
    }
    const int in = HasSlot() ? OpenRegularFile(m_tempPath) : -1;
    if (in < 0)
        return false;
    // Read as every whole file is: a read that fails or ends early is no copy. The old file
    // stays as it was until the new copy is whole; a link is written through to its file.
    ReplaceOptions options;
    options.thisNameOnly = true;
    const bool copied = WriteFileReplacingWith(
        path,
        [in](int out) {
            return ReadFileInBlocks(
                in, [out](const char* bytes, size_t size) { return WriteAll(out, bytes, size); });
        },
        options);
    const int error = errno;
    ::close(in);
    // DoSave shows errno as the reason, so the close must not replace it.
    errno = error;
    return copied;
}

bool CRprtDoc::OnSaveDocument(const std::string& path) {
    if (!IsWhole()) {
        errno = EIO;
        return false;
    }
    if (!WriteCopy(path))
        return false;
    m_modified = false;
    return true;
}

// True means the report is whole and the caller may go on; false means the user has been told why
// not. The word in doing is put into that message, as "saved" is by DoSave.
bool CRprtDoc::RefuseIfNotWhole(const char* doing) {
    if (FlushPending())
        return true;
    if (m_full)
        ErrorBoxFormatted(Format(LoadString(IDS_APP_REPORT_FULL_NOT_GIVEN).c_str(), m_title.c_str(),
                                 kMaxLines, doing));
    else
        ErrorBoxFormatted(Format(LoadString(IDS_APP_REPORT_NOT_WHOLE).c_str(), m_title.c_str(),
                                 m_notWhole.c_str(), doing));
    return false;
}

// The slot is kept until the destructor. Clearing m_append keeps the destructor from closing the
// stream a second time.
void CRprtDoc::OnCloseDocument() {
    if (m_append) {
        std::fclose(m_append);
        m_append = nullptr;
    }
    if (HasSlot())
        std::remove(m_tempPath.c_str());
}

bool CRprtDoc::SaveModified() {
    if (!m_modified)
        return true;
    return FileDialogs::SaveChangesFirst(!m_pathName.empty() ? m_pathName : m_title,
                                         [this] { return OnFileSave(); });
}

// An empty path asks the user for a name. With replace the report takes the new name as its own;
// without it a copy is written and the report keeps its path and title.
bool CRprtDoc::DoSave(const std::string& path, bool replace) {
    if (!RefuseIfNotWhole("saved"))
        return false;
    std::string name = path;
    if (name.empty()) {
        name = m_pathName;
        // An untitled "Report2" is offered as "Report2.txt"; the title is cut at the first
        // character of the set.
        if (replace && name.empty())
            name = m_title.substr(0, m_title.find_first_of(" #%;/\\")) + ".txt";
        if (!FileDialogs::DoPromptFileName(name, replace ? IDS_SAVE_AS_TITLE : IDS_SAVE_COPY_TITLE,
                                           FORMAT_REPORT, nullptr))
            return false;
    }
    {
        CWaitCursor wait;
        // Cleared so that an error left from earlier work is not shown as the reason of this
        // failure.
        errno = 0;
        if (!OnSaveDocument(name)) {
            ErrorBoxText(IDS_APP_REPORT_WRITE_FAILED, name + " (" + FileErrorText(errno) + ")");
            return false;
        }
    }
    if (replace)
        SetPathName(name);
    return true;
}

bool CRprtDoc::OnFileSave() {
    // A report without a path, or whose file cannot be written, goes through the prompt instead.
    const bool writable = !m_pathName.empty() && ::access(m_pathName.c_str(), W_OK) == 0;
    return DoSave(writable ? m_pathName : std::string(), true);
}

bool CRprtDoc::OnFileSaveAs() { return DoSave({}, true); }

// ---- Appending -----------------------------------------------------------------------------

bool CRprtDoc::OpenForAppend() {
    // A stream already open is kept, so a repeated call does no harm.
    if (m_append)
        return true;
    if (!HasSlot())
        return false;
    m_append = std::fopen(m_tempPath.c_str(), "ab");
    if (!m_append)
        WriteFailed();
    return m_append != nullptr;
}

void CRprtDoc::WriteFailed() {
    // Just the first failure is told and recorded; later ones would repeat the box for each line
    // appended.
    if (!IsWhole())
        return;
    m_notWhole = FileErrorText(errno != 0 ? errno : EIO);
    ErrorBoxText(IDS_APP_REPORT_WRITE_FAILED, m_tempPath + " (" + m_notWhole + ")");
}

void CRprtDoc::LineLimitReached() {
    if (!IsWhole())
        return;
    m_full = true;
    m_notWhole = Format(LoadString(IDS_APP_REPORT_FULL).c_str(), m_title.c_str(), kMaxLines);
    ErrorBoxFormatted(m_notWhole);
}

// The caller says how many lines the text holds; it is not counted here. With 10 lines left, a
// text of 12 is refused whole and marks the report full, yet a later text of 3 is still taken.
bool CRprtDoc::Append(const std::string& text, uint32_t lines) {
    // After a failed write nothing more is taken; lines that still fit a full report are.
    if (!m_append || (!IsWhole() && !m_full))
        return false;
    // Lines left out would leave a report that reads as if it were all there.
    if (static_cast<uint64_t>(m_lineCount) + lines > kMaxLines) {
        LineLimitReached();
        return false;
    }
    if (std::fwrite(text.data(), 1, text.size(), m_append) != text.size() ||
        std::ferror(m_append)) {
        WriteFailed();
        return false;
    }
    m_lineCount += lines;
    return true;
}

void CRprtDoc::CloseAppend() {
    if (m_append) {
        // What stdio still held may only now turn out not to fit.
        if (std::fclose(m_append) != 0)
            WriteFailed();
        m_append = nullptr;
    }
    // Appending has moved the line count but not the index. Both are rebuilt from the closed file
    // before the views are told, as their reads go through the index.
    BuildIndex();
    m_modified = true;
    UpdateAllViews();
}

// ---- Reading -------------------------------------------------------------------------------

bool CRprtDoc::BuildIndex() {
    m_lineCount = 0;
    m_index.assign(1, 0);
    if (std::FILE* file = HasSlot() ? std::fopen(m_tempPath.c_str(), "rb") : nullptr) {
        std::vector<char> block(kBlockSize);
        uint64_t position = 0;
        bool openLine = false;
        size_t got = 0;
        while (m_lineCount < kMaxLines && (got = std::fread(block.data(), 1, block.size(), file))) {
            for (size_t i = 0; i < got && m_lineCount < kMaxLines; ++i) {
                // Outlives the block, so after the loop it tells whether the last byte read was a
                // line end: "a\nb" and "a\nb\n" both count two lines.
                openLine = block[i] != '\n';
                if (openLine)
                    continue;
                if (++m_lineCount % kIndexStep == 0)
                    m_index.push_back(position + i + 1);
            }
            position += got;
        }
        // A last line without its line end is a line too.
        if (openLine && m_lineCount < kMaxLines && ++m_lineCount % kIndexStep == 0)
            m_index.push_back(position);
        std::fclose(file);
    }
    if (m_lineCount >= kDisplayLimit) {
        ErrorBox(IDS_TOO_BIG_TO_DISPLAY);
        return false;
    }
    return true;
}

std::vector<std::string> CRprtDoc::GetLines(uint32_t first, uint32_t n) const {
    std::vector<std::string> lines(n);
    const size_t entry = first / kIndexStep;
    if (n == 0 || first >= m_lineCount || entry >= m_index.size())
        return lines;
    std::ifstream in(m_tempPath, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(m_index[entry]));
    std::string skipped;
    for (uint32_t k = 0; k < first % kIndexStep && std::getline(in, skipped); ++k) {
    }
    for (std::string& line : lines) {
        if (!std::getline(in, line))
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    return lines;
}

void CRprtDoc::SetPathName(const std::string& path) {
    m_pathName = path;
    m_title = FileNameOf(path);
}

// The pointer is kept as given and not deleted here, so a view must be removed before it is
// destroyed.
void CRprtDoc::AddView(IRprtView* view) { m_views.push_back(view); }

void CRprtDoc::RemoveView(IRprtView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CRprtDoc::UpdateAllViews() {
    // OnUpdate must not add or remove views: that would invalidate the iteration.
    for (IRprtView* view : m_views)
        view->OnUpdate();
}
