#include "buffer/ObjFileRead.h"

#include "buffer/BufferStrings.h"
#include "buffer/FileParams.h"
#include "buffer/ObjFile.h"
#include "buffer/ObjFileOwner.h"
#include "buffer/PageAssembler.h"
#include "buffer/PageTable.h"
#include "buffer/SwapFile.h"
#include "formats/FormatTable.h"
#include "platform/CurrentDevice.h"
#include "platform/FileUtil.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr uint32_t kFormatMismatch = 142;
constexpr uint32_t kCannotOpen = 407;

struct ResultMessage {
    int result;
    uint32_t message; // 0: none
    uint32_t cause;   // what the file held that stopped the parse, after its path; 0: none
};

constexpr ResultMessage kResultMessages[] = {
    {PARSE_OK, 0, 0},
    {PARSE_EOF_IN_BINARY, kFormatMismatch, IDS_CAUSE_ENDS_IN_RECORD},
    {PARSE_COUNT_EXHAUSTED, kFormatMismatch, IDS_CAUSE_RECORD_TOO_SHORT},
    {PARSE_NOT_HEX, kFormatMismatch, IDS_CAUSE_NOT_HEX},
    {PARSE_TOO_BIG, 435, 0},
    {PARSE_CANNOT_OPEN, kCannotOpen, 0},
    {PARSE_BAD_CHECKSUM, kFormatMismatch, IDS_CAUSE_BAD_CHECKSUM},
    {PARSE_NOT_THIS_FORMAT, kFormatMismatch, IDS_CAUSE_NOT_THIS_FORMAT},
    {PARSE_FORMAT_RULE, kFormatMismatch, IDS_CAUSE_FORMAT_RULE},
    {PARSE_OVERLAYS, 401, 0},
    {PARSE_RELOCATABLE, 403, 0},
    {PARSE_TOO_MANY_FUSES, 144, 0},
    {PARSE_NO_DATA, 0, 0},
    {PARSE_ILLEGAL_SETTINGS, 153, 0},
    {PARSE_PAGES_KEPT, 0, 0},
    {PARSE_STOPPED, 0, 0},
    {PARSE_PAST_ADDRESS_SPACE, IDS_PAST_ADDRESS_SPACE, 0},
    {PARSE_NOT_TEXT, kFormatMismatch, IDS_CAUSE_NOT_TEXT},
    {PARSE_NUMBER_PAST_BYTE, kFormatMismatch, IDS_CAUSE_NUMBER_PAST_BYTE},
    {PARSE_READ_FAILED, IDS_CANT_READ_FILE, 0},
};

const ResultMessage* RowOfResult(int result) {
    for (const ResultMessage& row : kResultMessages)
        if (row.result == result)
            return &row;
    return nullptr;
}

// Exchanges the bytes of every pair and the two mask bits of every pair.
void SwapPairs(uint8_t* data, uint8_t* mask, uint32_t size) {
    for (uint32_t i = 0; i + 1 < size; i += 2)
        std::swap(data[i], data[i + 1]);
    for (uint32_t j = 0; j < size / 8; ++j)
        mask[j] = static_cast<uint8_t>(((mask[j] & 0xAA) >> 1) + ((mask[j] & 0x55) << 1));
}

} // namespace

bool CObjFileRead::s_bPairsOnly = false;
CObjFileRead::SourceRead CObjFileRead::s_sourceRead;

namespace {
// The system's read: a source's reads never take the hook of the other files' reads.
ssize_t SystemRead(int fd, void* data, size_t size) { return ::read(fd, data, size); }
const RawRead kSystemRead = SystemRead;
} // namespace

void CObjFileRead::SetPairsOnly(bool pairs) { s_bPairsOnly = pairs; }

void CObjFileRead::SetSourceReadHook(SourceRead read) { s_sourceRead = std::move(read); }

CObjFileRead::CObjFileRead(CObjFile* buffer, const char* path) : m_pBuffer(buffer) {
    if (path && *path) {
        m_sPath = path;
        OpenShared(path, false);
        m_nReadState = IsSourceOpen() ? READ_OPEN : READ_CANNOT_OPEN;
    }
    // Swap files left by a previous reader of this buffer carry its slot: remove them.
    ForgetPages();
    buffer->m_nHalfPage[0] = buffer->m_nHalfPage[1] = CObjFile::kNoPage;
    buffer->m_bHalfDirty[0] = buffer->m_bHalfDirty[1] = 0;
    buffer->m_bResident = false;
    buffer->m_bEdit = 0;
    ResetRange();
}

CObjFileRead::~CObjFileRead() {
    DiscardSwappedPages();
    if (m_nFd >= 0)
        ::close(m_nFd);
}

// ---- Source file -----------------------------------------------------------------------------

void CObjFileRead::OpenShared(const char* path, bool denyWrite) {
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    m_nOpenError = ENOENT;
    ClearInput();
    if (!path || !*path)
        return;
    // Only a regular file is a source: a folder, a device or a pipe would read as nothing, or
    // without end, or hold the open until someone writes it.
    int fd = OpenRegularFile(path);
    if (fd < 0) {
        m_nOpenError = errno;
        return;
    }
    // Holding a file for editing is an exclusive advisory lock: another editor that asks
    // for it fails, readers that do not ask are never refused.
    if (denyWrite && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_nOpenError = errno;
        ::close(fd);
        return;
    }
    m_nFd = fd;
    m_nOpenError = 0;
}

bool CObjFileRead::OpenSource(const char* path) {
    OpenShared(path, m_bEditLock != 0);
    m_nReadState = IsSourceOpen() ? READ_OPEN : READ_CANNOT_OPEN;
    return IsSourceOpen();
}

void CObjFileRead::CloseSource() {
    if (m_nReadState == READ_NO_SOURCE)
        return;
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    ClearInput();
}

bool CObjFileRead::ReopenForEdit() {
    if (m_nReadState == READ_NO_SOURCE || m_bEditLock)
        return true;
    // The open source itself: opened again by its name, it could be another file than the one
    // the window shows.
    if (m_nFd < 0 || ::flock(m_nFd, LOCK_EX | LOCK_NB) != 0)
        return false;
    m_bEditLock = 1;
    return true;
}

bool CObjFileRead::Reopen() {
    if (m_bEditLock && m_nFd >= 0)
        ::flock(m_nFd, LOCK_UN);
    m_bEditLock = 0;
    // A source the edit lock kept from opening is opened shared.
    if (m_nFd < 0 && m_nReadState != READ_NO_SOURCE)
        OpenShared(m_sPath.c_str(), false);
    return true;
}

bool CObjFileRead::ReopenFromName() {
    m_bEditLock = 0;
    return OpenSource(m_sPath.c_str());
}

bool CObjFileRead::IsSourceCurrent() {
    if (m_nReadState == READ_NO_SOURCE || m_sPath.empty())
        return true;
    struct stat named {};
    if (::stat(m_sPath.c_str(), &named) != 0)
        return true;
    struct stat open {};
    if (m_nFd < 0 || ::fstat(m_nFd, &open) != 0 || open.st_dev != named.st_dev ||
        open.st_ino != named.st_ino)
        return false;
    // Nothing read since the pages were discarded: the next parse reads it as it is.
    return !m_bStamped || m_Stamp.Check(m_nFd) == 0;
}

uint64_t CObjFileRead::GetLength() const {
    struct stat st {};
    if (m_nFd < 0 || ::fstat(m_nFd, &st) != 0)
        return 0;
    return static_cast<uint64_t>(st.st_size);
}

bool CObjFileRead::TakeEmptySource() {
    if (m_nReadState != READ_ERROR || !IsSourceOpen() || GetLength() != 0)
        return false;
    m_nReadState = READ_NO_SOURCE;
    m_bRangeKnown = 1;
    return true;
}

void CObjFileRead::ResetRange() {
    m_pBuffer->ClearRange();
    m_bRangeKnown = 0;
    m_bInfoComposed = 0;
}

void CObjFileRead::SetSourcePath(const char* path) { m_sPath = path ? path : ""; }

// ---- Data access -----------------------------------------------------------------------------

uint32_t CObjFileRead::MessageForResult(int result) {
    const ResultMessage* row = RowOfResult(result);
    return row ? row->message : kFormatMismatch;
}

int CObjFileRead::ReadStateForResult(int result) {
    return result == PARSE_CANNOT_OPEN ? READ_CANNOT_OPEN : READ_ERROR;
}

bool CObjFileRead::IsWholeFileFormat(int format) { return CFormatTable::IsWholeFile(format); }

void CObjFileRead::ShowLoadProgress(const std::string& title) {
    m_sLoadTitle = title;
    if (title.empty())
        m_bLoadStopped = false;
}

bool CObjFileRead::StampSource(FileIdentity& stamp) const {
    const std::optional<FileIdentity> identity = m_nFd >= 0 ? IdentityOf(m_nFd) : std::nullopt;
    if (identity)
        stamp = *identity;
    return identity.has_value();
}

int CObjFileRead::ParseSource(int firstPage, int secondPage) {
    ++m_nParseCount;
    if (!IsSourceOpen())
        return PARSE_CANNOT_OPEN;
    m_nLowestData = UINT64_MAX;
    m_bComposing = false;
    m_bValuesDiffer = false;
    // A parse of the whole file fills the whole window anew: it starts a version of its own.
    if (firstPage < 0 && secondPage < 0)
        m_bStamped = false;
    // Pages were read from one version of the file: the rest come from that version, or not at
    // all, never from what another program wrote over it since.
    const bool continuing = m_bStamped;
    if (continuing && !VersionHolds())
        return PARSE_VERSION_LOST;
    m_nReadError = 0;
    if (!m_bStamped) {
        FileIdentity opened;
        m_bStamped = StampSource(opened);
        m_Stamp.Start(opened);
    }
    // A file of no byte holds nothing of any format: every format says so in the same words,
    // rather than that no record matched it or that it ended too soon.
    if (SourceIsEmpty())
        return ParseEmptySource();
    int result = PARSE_OK;
    if (m_sLoadTitle.empty()) {
        result = ParsePages(firstPage, secondPage);
    } else {
        if (m_bLoadStopped)
            return PARSE_STOPPED;
        CProgressRun run(ProgressService(), m_sLoadTitle, GetLength());
        m_nSourceRead = 0;
        m_pLoadRun = &run;
        result = ParsePages(firstPage, secondPage);
        m_pLoadRun = nullptr;
        m_bLoadStopped = run.Stopped();
        if (m_bLoadStopped)
            return PARSE_STOPPED;
    }
    // A file written while it was read gives bytes of two versions (or a record cut where the
    // writer stood): none of it is the file. Its identity shows it, also to a later parse of
    // pages that must come from the version the first one read.
    if (m_bStamped && m_nReadError == 0)
        m_nReadError = m_Stamp.Check(m_nFd);
    // Written into while this parse read it: what it read is of no one version.
    if (continuing && m_nReadError == kFileChanged) {
        m_bVersionLost = true;
        return PARSE_VERSION_LOST;
    }
    // Whatever the parser made of the bytes before a failed read, it did not see the whole
    // file: taking that for the file would lose the rest without a word.
    if (m_nReadError != 0)
        return PARSE_READ_FAILED;
    // The one pass knows the values its pages took once they are all in.
    if (!m_bCollecting && result == PARSE_OK)
        TellValuesDiffer();
    return result;
}

bool CObjFileRead::SourceIsEmpty() const {
    // A size of 0 is not enough: the kernel's own files give bytes under it, or fail.
    uint8_t byte = 0;
    return GetLength() == 0 && ::pread(m_nFd, &byte, 1, 0) == 0;
}

int CObjFileRead::ParseEmptySource() {
    if (StartComposing()) {
        m_pBuffer->AppendDescription(IDS_INFO_FILE_IS_EMPTY);
        ReportResult(2);
        SetInfoComposed(1);
    }
    return PARSE_NO_DATA;
}

void CObjFileRead::TellValuesDiffer() {
    if (!m_bComposing || !m_bValuesDiffer)
        return;
    m_bComposing = false;
    m_pBuffer->AppendDescription(IDS_INFO_VALUES_DIFFER);
    ReportResult(2);
}

bool CObjFileRead::VersionHolds() {
    if (!m_bVersionLost && m_bStamped && IsSourceOpen() && m_Stamp.Check(m_nFd) == kFileChanged)
        m_bVersionLost = true;
    return !m_bVersionLost;
}

void CObjFileRead::NoteVersionLost() {
    ++m_nLoadFailures;
    m_sPageFailure = LoadString(IDS_VERSION_LOST);
}

void CObjFileRead::DropPages(const std::vector<uint32_t>& pages) {
    CObjFile& buffer = *m_pBuffer;
    auto& table = *buffer.m_pPageTable;
    for (const uint32_t page : pages) {
        if (table[page] == PAGE_SWAPPED)
            ::unlink(buffer.GetSwapFilePath(page).c_str());
        else if (table[page] == PAGE_HELD && m_pPages)
            m_pPages->Release(page);
        table[page] = PAGE_NOT_LOADED;
        m_EditedPages.reset(page);
        m_StaleFillPages.erase(page);
    }
}

int CObjFileRead::ParsePages(int, int) { return PARSE_NOT_THIS_FORMAT; }

int CObjFileRead::LoadWholeFile() {
    int result = PARSE_OK;
    if (m_nReadState == READ_ERROR || m_nReadState == READ_CANNOT_OPEN)
        return result;
    if (!m_bRangeKnown && m_nReadState != READ_NO_SOURCE)
        result = ParseSource(-1, -1);
    m_bRangeKnown = 1;
    m_pBuffer->MakeResident();
    if (result != PARSE_OK && result != PARSE_PAGES_KEPT)
        ReportParseFailure(result);
    return result;
}

std::string CObjFileRead::CannotOpenDetail(const std::string& path, int error) {
    if (error == 0)
        return path;
    return path + " (" + FileErrorText(error) + ")";
}

std::string CObjFileRead::SourceErrorText(int error) const { return FileErrorText(error); }

void CObjFileRead::ReportParseFailure(int result) {
    ++m_nLoadFailures;
    m_nFailure = result;
    std::string text;
    if (result == PARSE_CANNOT_OPEN)
        text = ErrorTextFor(kCannotOpen, CannotOpenDetail(m_sPath, m_nOpenError));
    else if (result == PARSE_READ_FAILED)
        text =
            ErrorTextFor(IDS_CANT_READ_FILE, m_sPath + " (" + SourceErrorText(m_nReadError) + ")");
    else if (result == PARSE_PAST_ADDRESS_SPACE)
        text = ErrorTextFor(IDS_PAST_ADDRESS_SPACE,
                            Format("%08llX in ", static_cast<unsigned long long>(m_nPastAddress)) +
                                m_sPath);
    else if (uint32_t message = MessageForResult(result);
             message == kFormatMismatch && m_bFoundByContents)
        text = Format(LoadString(IDS_CONTENTS_NOT_READ).c_str(),
                      LoadString(CFileParams::GetFormatNameId(m_nFormat)).c_str()) +
               FailureDetail(IDS_CONTENTS_NOT_READ, result);
    else if (message != 0)
        text = ErrorTextFor(message, FailureDetail(message, result));
    m_nReadState = ReadStateForResult(result);
    if (text.empty())
        return;
    // Held (a repaint under way): said once, by whoever held it, when it may be.
    if (m_bParseMessagesHeld) {
        if (m_sHeldMessage.empty())
            m_sHeldMessage = text;
        return;
    }
    ErrorBoxFormatted(text);
}

std::string CObjFileRead::FailureDetail(uint32_t message, int result) const {
    // The file is named after the message, which may end a sentence of its own.
    const std::string text = LoadString(message);
    std::string detail = (!text.empty() && text.back() == '.' ? " " : ": ") + m_sPath;
    const ResultMessage* row = RowOfResult(result);
    if (row && row->cause)
        detail += " (" + LoadString(row->cause) + ")";
    return detail;
}

int CObjFileRead::PastAddressSpace(uint64_t start) {
    m_nPastAddress = start;
    return PARSE_PAST_ADDRESS_SPACE;
}

int CObjFileRead::GetData(uint32_t address, uint32_t count, uint8_t** data, uint8_t** mask) {
    if (m_nReadState == READ_ERROR || m_nReadState == READ_CANNOT_OPEN)
        return m_nReadState;
    CObjFile& buffer = *m_pBuffer;
    if (!buffer.HasWindow())
        return READ_ERROR;
    uint32_t size = buffer.GetWindowSize();
    if (IsWholeFileFormat(m_nFormat)) {
        LoadWholeFile();
        if (m_nReadState == READ_ERROR || m_nReadState == READ_CANNOT_OPEN)
            return m_nReadState;
        if (CFormatTable::IsKind(m_nFormat, FormatKind::FuseMap)) {
            if (address / 8 >= size)
                return READ_ERROR;
            if (data)
                *data = buffer.GetData() + address / 8;
            if (mask)
                *mask = nullptr;
            return m_nReadState;
        }
    } else {
        if (count == 0)
            count = 1;
        uint64_t last = std::min<uint64_t>(uint64_t{address} + count - 1, 0xFFFFFFFFu);
        auto holds = [&] {
            int64_t first = buffer.WindowOffset(address);
            int64_t end = buffer.WindowOffset(static_cast<uint32_t>(last));
            return first >= 0 && end >= 0 && uint64_t(end - first) == last - address;
        };
        if (!buffer.IsResident() && (!m_bRangeKnown || !holds())) {
            uint32_t half = buffer.GetHalfSize();
            int result = LoadPages(address / half * half);
            if (result == PARSE_PAGES_KEPT)
                return READ_ERROR; // reported; nothing changes in the reader's state
            // Pages of the lost version cannot be had; the rest of the window still holds.
            if (result == PARSE_VERSION_LOST) {
                NoteVersionLost();
            } else if (result != PARSE_OK) {
                ReportParseFailure(result);
                return m_nReadState;
            }
        }
        // A request larger than one window load, or pages that could not be restored.
        if (!holds())
            return READ_ERROR;
        int64_t k = buffer.WindowOffset(address);
        if (data)
            *data = buffer.GetData() + k;
        if (mask)
            *mask = buffer.GetMask() + k / 8;
        return m_nReadState;
    }
    // The resident whole-file window at base 0.
    if (uint64_t{address} + std::max<uint32_t>(count, 1) > size)
        return READ_ERROR;
    if (data)
        *data = buffer.GetData() + address;
    if (mask)
        *mask = buffer.GetMask() + address / 8;
    return m_nReadState;
}

int CObjFileRead::GetAddressRange(uint32_t* low, uint32_t* high) {
    if (m_nReadState == READ_ERROR || m_nReadState == READ_CANNOT_OPEN)
        return m_nReadState;
    if (!m_bRangeKnown) {
        uint8_t* data = nullptr;
        uint8_t* mask = nullptr;
        int state = GetData(0, 1, &data, &mask);
        if (state == READ_ERROR || state == READ_CANNOT_OPEN)
            return state;
    }
    if (low)
        *low = m_pBuffer->GetLowAddress();
    if (!m_pBuffer->IsRangeValid())
        return READ_ERROR;
    if (high)
        *high = m_pBuffer->GetHighAddress();
    return m_nReadState;
}

void CObjFileRead::ReportResult(int status) {
    if (IObjFileOwner* owner = m_pBuffer->GetDocument())
        owner->SetDisplayMode(status);
    if (status != 1)
        PlayNamedSound("SystemExclamation");
}

void CObjFileRead::LoadPagesForByte(uint32_t address) {
    const bool whole = !IsLoadFailed();
    const int result = LoadPages(address);
    // Pages kept in the window have been reported where they stayed; pages of a lost version
    // are said by whoever took them.
    if (result == PARSE_VERSION_LOST)
        NoteVersionLost();
    else if (whole && result != PARSE_OK && result != PARSE_PAGES_KEPT)
        ReportParseFailure(result);
}

bool CObjFileRead::StartComposing() {
    if (IsInfoComposed())
        return false;
    m_pBuffer->ClearDescription();
    ReportResult(1);
    m_bComposing = true;
    return true;
}

// ---- Page store ------------------------------------------------------------------------------

int CObjFileRead::LoadPages(uint32_t address) {
    CObjFile& buffer = *m_pBuffer;
    if (!buffer.HasWindow() || buffer.IsResident())
        return PARSE_OK;
    const uint32_t half = buffer.GetHalfSize();
    const uint32_t lastPage = buffer.GetLastPage();
    const uint32_t first = address / half;
    if (first > lastPage)
        return PARSE_OK;
    const uint32_t second = first < lastPage ? first + 1 : CObjFile::kNoPage;
    if (first == buffer.m_nHalfPage[0] &&
        (second == CObjFile::kNoPage || second == buffer.m_nHalfPage[1]))
        return PARSE_OK;

    bool kept = false;
    for (int h = 0; h < 2; ++h) {
        if (buffer.m_nHalfPage[h] == CObjFile::kNoPage)
            continue;
        if (buffer.m_bHalfDirty[h] && !SavePage(h)) {
            kept = true;
            continue;
        }
        buffer.m_nHalfPage[h] = CObjFile::kNoPage;
        buffer.m_bHalfDirty[h] = 0;
    }
    if (kept) {
        // A half that did leave shows fill until its next page arrives.
        for (int h = 0; h < 2; ++h)
            if (buffer.m_nHalfPage[h] == CObjFile::kNoPage)
                FillHalf(h);
        return PARSE_PAGES_KEPT;
    }

    ++m_nLoadCount;
    const uint32_t pages[2] = {first, second};
    bool parse[2] = {false, false};
    bool fresh[2] = {false, false};
    auto& table = *buffer.m_pPageTable;
    int result = PARSE_OK;
    auto fromSource = [&](uint32_t page) {
        return page != CObjFile::kNoPage && table[page] == PAGE_NOT_LOADED;
    };
    if ((fromSource(first) || fromSource(second)) && m_bOnePass && m_nReadState != READ_NO_SOURCE &&
        IsSourceOpen())
        result = m_bCollected ? CollectAgain(first) : CollectPages();
    // A half comes back whole from memory or its swap file; any other starts as fill.
    for (int h = 0; h < 2; ++h) {
        if (pages[h] == CObjFile::kNoPage) {
            FillHalf(h);
            continue;
        }
        switch (table[pages[h]]) {
        case PAGE_HELD:
        case PAGE_SWAPPED:
            if (!RestorePage(h, pages[h]))
                FillHalf(h);
            break;
        case PAGE_BLANK:
            FillHalf(h);
            buffer.m_nHalfPage[h] = pages[h];
            buffer.m_bHalfDirty[h] = 0;
            fresh[h] = true;
            break;
        default:
            FillHalf(h);
            fresh[h] = parse[h] = true;
            break;
        }
    }
    m_nWindowBase = address;
    // Pages no pass could keep, or every page of a reader that parses by pairs.
    if ((parse[0] || parse[1]) && m_nReadState != READ_NO_SOURCE) {
        int paired = ParseSource(parse[0] ? static_cast<int>(first) : -1,
                                 parse[1] ? static_cast<int>(second) : -1);
        if (result == PARSE_OK)
            result = paired;
    }
    FixByteOrder(fresh[0], fresh[1]);
    // Parsed halves leave through a swap file (or as blank) rather than being parsed again,
    // where there is room for the file.
    // A half whose page could not come from the window's version holds none: its fill is no
    // page's.
    for (int h = 0; h < 2; ++h)
        if (parse[h] && result != PARSE_VERSION_LOST) {
            buffer.m_nHalfPage[h] = pages[h];
            buffer.m_bHalfDirty[h] = CObjFile::kHalfParsed;
        }
    if (!m_bRangeKnown)
        CoverSwappedPairs();
    m_bRangeKnown = 1;
    return result;
}

void CObjFileRead::CoverSwappedPairs() {
    // The parsers record where the file puts its bytes; exchanged in pairs, a byte at an even
    // top or an odd bottom lands one place outside that.
    CObjFile& buffer = *m_pBuffer;
    if (!WillSwapByteOrder() || !buffer.IsRangeValid())
        return;
    buffer.SetRange(buffer.GetLowAddress() & ~1u, buffer.GetHighAddress() | 1u);
}

int CObjFileRead::CollectPages(uint32_t firstPage, uint32_t lastPage) {
    CObjFile& buffer = *m_pBuffer;
    // A pass after the first produces the pages not loaded: should the file change under it,
    // they go back to not loaded.
    std::vector<uint32_t> produced;
    if (m_bStamped) {
        const auto& table = *buffer.m_pPageTable;
        const uint32_t last = std::min(lastPage, buffer.GetLastPage());
        for (uint32_t page = firstPage; page <= last && page < table.size(); ++page)
            if (table[page] == PAGE_NOT_LOADED)
                produced.push_back(page);
    }
    m_bCollected = true;
    m_nCollectedFrom = firstPage;
    m_pPages = std::make_unique<CPageAssembler>(buffer, *buffer.m_pPageTable, GetFillValue(),
                                                WillSwapByteOrder(), firstPage, lastPage);
    m_bCollecting = true;
    m_nWindowBase = 0;
    int result = ParseSource(0, buffer.GetLastPage() > 0 ? 1 : -1);
    m_bCollecting = false;
    // Whatever was read before a failure stays, as it would in the window; never bytes of a
    // file written into meanwhile.
    m_pPages->Finish();
    if (result == PARSE_VERSION_LOST)
        DropPages(produced);
    if (result == PARSE_OK) {
        m_bValuesDiffer = m_bValuesDiffer || m_pPages->ValuesDiffer();
        TellValuesDiffer();
    }
    m_nSwapWrites += m_pPages->GetFilesWritten();
    if (m_pPages->GetHeldCount() == 0)
        m_pPages.reset();
    return result;
}

int CObjFileRead::CollectAgain(uint32_t firstPage) {
    // The pages held now cannot be given again by a file written into since.
    if (!VersionHolds())
        return PARSE_VERSION_LOST;
    CObjFile& buffer = *m_pBuffer;
    auto& table = *buffer.m_pPageTable;
    const uint32_t halfSize = buffer.GetHalfSize();
    const uint32_t maskBytes = halfSize / 8;
    // The pass fills the memory the held pages take now: those the source gives again let it
    // go; an edited one goes to its swap file first. While one cannot, the memory stays as it
    // is and pages come a pair at a time.
    if (m_pPages) {
        bool kept = true;
        std::unique_ptr<uint8_t[]> image;
        ForEachPageIn(table, PAGE_HELD, [&](uint32_t page) {
            if (!kept || !IsOnlyCopy(page))
                return;
            if (!image)
                image = std::make_unique<uint8_t[]>(maskBytes + halfSize);
            m_pPages->CopyOut(page, image.get(), image.get() + maskBytes);
            kept = WriteSwapFile(page, image.get(), image.get() + maskBytes, true);
            if (!kept)
                return;
            ++m_nSwapWrites;
            m_pPages->Release(page);
            table[page] = PAGE_SWAPPED;
        });
        if (!kept)
            return PARSE_OK;
        ForEachPageIn(table, PAGE_HELD, [&](uint32_t page) {
            table[page] = PAGE_NOT_LOADED;
            m_StaleFillPages.erase(page);
        });
        m_pPages.reset();
    }
    // As many pages as memory holds whole: the pair asked for, then on in the way the pages
    // are being walked (down when this pair lies below the pages of the last pass, else up),
    // then the other way when there are fewer that way.
    const uint32_t room = std::max<uint32_t>(CPageAssembler::GetLimits().pagesInMemory, 1);
    const uint32_t lastPage = buffer.GetLastPage();
    auto wanted = [&](uint32_t page) { return table[page] == PAGE_NOT_LOADED ? 1u : 0u; };
    uint32_t low = firstPage;
    uint32_t high = std::min(lastPage, firstPage + 1);
    uint32_t count = wanted(low) + (high != low ? wanted(high) : 0);
    auto up = [&] {
        while (high < lastPage && count < room)
            count += wanted(++high);
    };
    auto down = [&] {
        while (low > 0 && count < room)
            count += wanted(--low);
    };
    if (firstPage < m_nCollectedFrom) {
        down();
        up();
    } else {
        up();
        down();
    }
    return CollectPages(low, high);
}

bool CObjFileRead::IsPageEmpty(uint32_t page) const {
    const CObjFile& buffer = *m_pBuffer;
    if (buffer.m_bResident || page == buffer.m_nHalfPage[0] || page == buffer.m_nHalfPage[1])
        return false;
    switch (buffer.GetPageState(page)) {
    case PAGE_BLANK: return true;
    case PAGE_NOT_LOADED: return m_nReadState == READ_NO_SOURCE;
    default: return false;
    }
}

void CObjFileRead::ReportSwapFailure(uint32_t id, uint32_t page, int error) {
    ++m_nLoadFailures;
    std::string detail = m_pBuffer->GetSwapFilePath(page);
    if (error != 0)
        detail += " (" + FileErrorText(error) + ")";
    m_sPageFailure = LoadString(id) + detail;
    // A page that could not be written keeps its only copy in memory: said, by the page store
    // or by whoever wrote the byte that found no room.
    const bool held =
        id == IDS_PAGE_FILE_WRITE_FAILED ? m_bPageWriteMessagesHeld : m_bPageMessagesHeld;
    if (!held && m_ReportedSwapPages.insert(page).second)
        ErrorBoxText(id, detail);
}

bool CObjFileRead::SavePage(int half) {
    CObjFile& buffer = *m_pBuffer;
    const uint32_t page = buffer.m_nHalfPage[half];
    if (page == CObjFile::kNoPage)
        return true;
    const uint32_t halfSize = buffer.GetHalfSize();
    const uint32_t maskBytes = buffer.GetWindowSize() / 16;
    const uint8_t* mask = buffer.GetMask() + half * maskBytes;
    const uint8_t* data = buffer.GetData() + half * halfSize;
    auto& table = *buffer.m_pPageTable;
    const std::string path = buffer.GetSwapFilePath(page);

    bool defined = std::any_of(mask, mask + maskBytes, [](uint8_t m) { return m != 0; });
    const bool held = table[page] == PAGE_HELD;
    const bool onlyCopy = buffer.m_bHalfDirty[half] == CObjFile::kHalfEdited || IsOnlyCopy(page);
    if (!defined) {
        if (table[page] == PAGE_SWAPPED)
            ::unlink(path.c_str());
        if (held)
            m_pPages->Release(page);
        table[page] = PAGE_BLANK;
        m_EditedPages.reset(page);
    } else if (held && m_pPages->TakeBack(page, mask, data)) {
        // A page held in memory stays there, with the half's contents.
        m_EditedPages[page] = onlyCopy;
    } else if (WriteSwapFile(page, mask, data, onlyCopy)) {
        table[page] = PAGE_SWAPPED;
        m_EditedPages[page] = onlyCopy;
        ++m_nSwapWrites;
    } else if (!onlyCopy) {
        // The source gives the page again when it is needed.
        table[page] = PAGE_NOT_LOADED;
    } else {
        // The half keeps its page and stays dirty: the edits live on in memory.
        const int error = errno;
        table[page] = PAGE_NOT_LOADED;
        ReportSwapFailure(IDS_PAGE_FILE_WRITE_FAILED, page, error);
        return false;
    }
    m_ReportedSwapPages.erase(page);
    m_StaleFillPages.erase(page);
    buffer.m_nHalfPage[half] = CObjFile::kNoPage;
    buffer.m_bHalfDirty[half] = 0;
    return true;
}

bool CObjFileRead::IsOnlyCopy(uint32_t page) const {
    return m_nReadState == READ_NO_SOURCE || m_bVersionLost || m_EditedPages.test(page);
}

bool CObjFileRead::WriteSwapFile(uint32_t page, const uint8_t* mask, const uint8_t* data,
                                 bool onlyCopy) {
    const CObjFile& buffer = *m_pBuffer;
    const std::string path = buffer.GetSwapFilePath(page);
    const uint32_t halfSize = buffer.GetHalfSize();
    while (!CSwapFile::Write(path, mask, halfSize / 8, data, halfSize)) {
        // The room taken by pages the source gives again is given to one it does not.
        if (!onlyCopy || (errno != ENOSPC && errno != EDQUOT) || !DropParsedPageFile(page))
            return false;
    }
    return true;
}

bool CObjFileRead::DropParsedPageFile(uint32_t except) {
    const int error = errno;
    CObjFile& buffer = *m_pBuffer;
    auto& table = *buffer.m_pPageTable;
    for (uint32_t page = 0; page < table.size(); ++page) {
        if (table[page] != PAGE_SWAPPED || page == except || IsOnlyCopy(page) ||
            page == buffer.m_nHalfPage[0] || page == buffer.m_nHalfPage[1])
            continue;
        ::unlink(buffer.GetSwapFilePath(page).c_str());
        table[page] = PAGE_NOT_LOADED;
        m_StaleFillPages.erase(page);
        return true;
    }
    errno = error;
    return false;
}

bool CObjFileRead::RestorePage(int half, uint32_t page) {
    CObjFile& buffer = *m_pBuffer;
    const uint32_t halfSize = buffer.GetHalfSize();
    const uint32_t maskBytes = buffer.GetWindowSize() / 16;
    uint8_t* mask = buffer.GetMask() + half * maskBytes;
    uint8_t* data = buffer.GetData() + half * halfSize;
    buffer.m_nHalfPage[half] = CObjFile::kNoPage;

    if (buffer.GetPageState(page) == PAGE_HELD && m_pPages && m_pPages->Holds(page)) {
        m_pPages->CopyOut(page, mask, data);
    } else {
        const std::string path = buffer.GetSwapFilePath(page);
        switch (CSwapFile::Read(path, mask, maskBytes, data, halfSize)) {
        case CSwapFile::READ_MISSING: ReportSwapFailure(kCannotOpen, page); return false;
        case CSwapFile::READ_SHORT:
            // Show fill rather than a torn page; the file stays for the next attempt.
            FillHalf(half);
            ReportSwapFailure(IDS_PAGE_FILE_DAMAGED, page);
            return false;
        case CSwapFile::READ_WHOLE: ++m_nSwapReads; break;
        }
    }
    m_ReportedSwapPages.erase(page);
    buffer.m_nHalfPage[half] = page;
    buffer.m_bHalfDirty[half] = 0;
    if (m_StaleFillPages.erase(page)) {
        FillUndefinedSpan(half * halfSize, halfSize, GetFillValue());
        buffer.m_bHalfDirty[half] = CObjFile::kHalfParsed;
    }
    return true;
}

void CObjFileRead::ForgetPages() {
    CObjFile& buffer = *m_pBuffer;
    auto& table = *buffer.m_pPageTable;
    ForEachPageIn(table, PAGE_SWAPPED,
                  [&](uint32_t page) { ::unlink(buffer.GetSwapFilePath(page).c_str()); });
    table.fill(PAGE_NOT_LOADED);
    m_EditedPages.reset();
    // Nothing of the source is held any more: the next parse may read whatever it holds now.
    m_bStamped = false;
    m_bVersionLost = false;
}

void CObjFileRead::DiscardSwappedPages() {
    CObjFile& buffer = *m_pBuffer;
    ForgetPages();
    m_pPages.reset();
    m_ReportedSwapPages.clear();
    m_StaleFillPages.clear();
    m_bRangeKnown = 0;
    m_bCollected = false;
    buffer.m_nHalfPage[0] = buffer.m_nHalfPage[1] = CObjFile::kNoPage;
    buffer.m_bHalfDirty[0] = buffer.m_bHalfDirty[1] = 0;
    // A window filled from a device has nowhere else to come from: it stays. Windows with a
    // source are produced from it again.
    if (m_nReadState != READ_NO_SOURCE)
        buffer.m_bResident = false;
    buffer.m_bEdit = 0;
    buffer.ClearRange();
}

uint16_t CObjFileRead::GetFillValue() const {
    const int width = m_pBuffer->GetDataWidth();
    auto byWidth = [width](uint16_t v) {
        return width == WIDTH_WORD ? v : static_cast<uint16_t>((v & 0xFF) * 0x101);
    };
    switch (m_nFillMode) {
    // What a blank device reads as: the one answer the family's row gives.
    case FILL_AS_DEVICE: return byWidth(GetDeviceBlankValue());
    case FILL_CUSTOM: return byWidth(static_cast<uint16_t>(m_nFillValue));
    default: return 0;
    }
}

void CObjFileRead::RefillUndefined() {
    CObjFile& buffer = *m_pBuffer;
    if (!buffer.HasWindow() || buffer.IsResident())
        return;
    FillUndefinedSpan(0, buffer.GetWindowSize(), GetFillValue());
    for (uint8_t state : {PAGE_SWAPPED, PAGE_HELD})
        ForEachPageIn(*buffer.m_pPageTable, state,
                      [&](uint32_t page) { m_StaleFillPages.insert(page); });
}

void CObjFileRead::FillUndefinedSpan(uint32_t start, uint32_t size, uint16_t fill) {
    uint8_t* data = m_pBuffer->GetData();
    const uint8_t* mask = m_pBuffer->GetMask();
    const uint8_t word[2] = {static_cast<uint8_t>(fill >> 8), static_cast<uint8_t>(fill)};
    for (uint32_t k = start; k < start + size; ++k)
        if (!(mask[k / 8] >> (k % 8) & 1))
            data[k] = word[k & 1];
}

void CObjFileRead::FillHalf(int half) {
    const uint32_t halfSize = m_pBuffer->GetHalfSize();
    FillSpan(half * halfSize, halfSize, GetFillValue());
    std::memset(m_pBuffer->GetMask() + half * (halfSize / 8), 0, halfSize / 8);
}

void CObjFileRead::FillSpan(uint32_t start, uint32_t size, uint16_t fill) {
    uint8_t* data = m_pBuffer->GetData();
    if (!data)
        return;
    data += start;
    // Written so that the byte-order step, when it runs, leaves every word high byte first.
    const bool swapped = WillSwapByteOrder();
    const uint8_t even = static_cast<uint8_t>(swapped ? fill : fill >> 8);
    const uint8_t odd = static_cast<uint8_t>(swapped ? fill >> 8 : fill);
    if (even == odd) {
        std::memset(data, even, size);
        return;
    }
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        data[i] = even;
        data[i + 1] = odd;
    }
}

void CObjFileRead::ClearMask() {
    if (uint8_t* mask = m_pBuffer->GetMask())
        std::memset(mask, 0, m_pBuffer->GetWindowSize() / 8);
}

// ---- Storing ---------------------------------------------------------------------------------

void CObjFileRead::StoreByte(uint8_t value, uint32_t fileAddress, bool wantFirst, bool wantSecond) {
    if (m_bCollecting) {
        StoreRun(&value, 1, fileAddress, true, true);
        return;
    }
    if (!wantFirst && !wantSecond)
        return;
    const uint64_t half = m_pBuffer->GetHalfSize();
    const uint64_t spanStart = m_nWindowBase + (wantFirst ? 0 : half);
    const uint64_t spanLength = wantFirst && wantSecond ? 2 * half : half;
    const uint64_t spanOffset = wantFirst ? 0 : half;
    if (fileAddress < m_nFileAddress || fileAddress - m_nFileAddress < spanStart)
        return;
    const uint32_t relative = fileAddress - m_nFileAddress;
    if (m_nPolarity == POLARITY_INVERTED)
        value ^= 0xFF;
    uint64_t address = relative;
    if (m_nByteSelect == BYTESEL_ODD || m_nByteSelect == BYTESEL_EVEN) {
        if ((relative & 1) != (m_nByteSelect == BYTESEL_ODD ? 1u : 0u))
            return;
        address = relative / 2;
    }
    if (address < spanStart || address >= spanStart + spanLength)
        return;
    const uint64_t k = spanOffset + (address - spanStart);
    uint8_t& held = m_pBuffer->GetData()[k];
    uint8_t& bits = m_pBuffer->GetMask()[k / 8];
    const auto bit = static_cast<uint8_t>(1u << (k % 8));
    if (bits & bit)
        NoteRewrite(held, value);
    held = value;
    bits |= bit;
}

void CObjFileRead::StoreRunAny(const uint8_t* bytes, uint32_t count, uint32_t fileAddress,
                               bool wantFirst, bool wantSecond) {
    if (!m_bCollecting) {
        for (uint32_t i = 0; i < count; ++i)
            StoreByte(bytes[i], fileAddress + i, wantFirst, wantSecond);
        return;
    }
    // Bytes below the file address offset are dropped; the rest move down by it.
    uint64_t from = fileAddress;
    if (from < m_nFileAddress) {
        uint64_t skip = std::min<uint64_t>(m_nFileAddress - from, count);
        bytes += skip;
        count -= static_cast<uint32_t>(skip);
        from = m_nFileAddress;
    }
    const uint64_t relative = from - m_nFileAddress;
    const uint8_t invert = m_nPolarity == POLARITY_INVERTED ? 0xFF : 0x00;
    if (m_nByteSelect == BYTESEL_ODD || m_nByteSelect == BYTESEL_EVEN) {
        const uint64_t parity = m_nByteSelect == BYTESEL_ODD ? 1 : 0;
        for (uint32_t i = 0; i < count; ++i) {
            if (((relative + i) & 1) != parity)
                continue;
            const uint8_t value = bytes[i] ^ invert;
            m_pPages->Store((relative + i) / 2, &value, 1);
        }
        return;
    }
    if (!invert) {
        m_pPages->Store(relative, bytes, count);
        return;
    }
    uint8_t inverted[256];
    for (uint32_t done = 0; done < count;) {
        uint32_t n = std::min<uint32_t>(count - done, sizeof inverted);
        for (uint32_t i = 0; i < n; ++i)
            inverted[i] = bytes[done + i] ^ 0xFF;
        m_pPages->Store(relative + done, inverted, n);
        done += n;
    }
}

bool CObjFileRead::WillSwapByteOrder() const {
    if (m_nReadState == READ_NO_SOURCE)
        return false;
    if (CFormatTable::IsOwnKind(m_nFormat))
        return false;
    const bool reversed = m_nByteSelect == BYTESEL_ALL_REVERSED;
    const bool wordIntelHex =
        m_nFormat == FORMAT_INTEL_HEX && m_pBuffer->GetDataWidth() == WIDTH_WORD;
    return reversed != wordIntelHex;
}

void CObjFileRead::FixByteOrder(bool firstFresh, bool secondFresh) {
    if ((!firstFresh && !secondFresh) || !WillSwapByteOrder())
        return;
    const uint32_t half = m_pBuffer->GetHalfSize();
    uint8_t* data = m_pBuffer->GetData();
    uint8_t* mask = m_pBuffer->GetMask();
    if (firstFresh && secondFresh)
        SwapPairs(data, mask, 2 * half);
    else if (firstFresh)
        SwapPairs(data, mask, half);
    else
        SwapPairs(data + half, mask + half / 8, half);
}

// ---- Input -----------------------------------------------------------------------------------

ssize_t CObjFileRead::ReadSource(void* data, size_t size) {
    // An end met before the source's size is a failed read: the parse never takes the bytes
    // before it for the whole file.
    const off_t at = ::lseek(m_nFd, 0, SEEK_CUR);
    const ssize_t n =
        at < 0 ? -1 : ReadFileBytes(m_nFd, data, size, s_sourceRead ? s_sourceRead : kSystemRead);
    if (n < 0)
        m_nReadError = errno;
    else if (m_bStamped)
        m_Stamp.Took(at, data, static_cast<size_t>(n));
    return n;
}

int CObjFileRead::ReadChar() {
    if (m_nInputPos == m_nInputCount) {
        m_nInputPos = m_nInputCount = 0;
        // After a failed read nothing more is read: a later read that worked would deliver
        // bytes from beyond the ones lost.
        if (m_nFd < 0 || m_nReadError != 0 || !LoadGoesOn())
            return -1;
        const ssize_t n = ReadSource(m_InputBuffer, kInputBufferSize);
        if (n <= 0)
            return -1;
        m_nInputCount = static_cast<size_t>(n);
        m_nSourceRead += m_nInputCount;
    }
    return m_InputBuffer[m_nInputPos++];
}

size_t CObjFileRead::ReadBlock(void* data, size_t count) {
    auto* out = static_cast<uint8_t*>(data);
    size_t buffered = std::min(count, m_nInputCount - m_nInputPos);
    std::memcpy(out, m_InputBuffer + m_nInputPos, buffered);
    m_nInputPos += buffered;
    if (buffered == count || m_nFd < 0 || m_nReadError != 0 || !LoadGoesOn())
        return buffered;
    size_t got = buffered;
    while (got < count) {
        const ssize_t n = ReadSource(out + got, count - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    m_nSourceRead += got - buffered;
    return got;
}

void CObjFileRead::NoteSourceEndedEarly() {
    if (m_nReadError == 0)
        m_nReadError = kFileEndedEarly;
}

bool CObjFileRead::ReportFailedRead() {
    if (m_nReadError == 0)
        return false;
    ReportParseFailure(PARSE_READ_FAILED);
    return true;
}

void CObjFileRead::ClearInput() { m_nInputPos = m_nInputCount = 0; }

bool CObjFileRead::SeekTo(uint64_t position) {
    ClearInput();
    if (m_nFd < 0)
        return false;
    if (::lseek(m_nFd, static_cast<off_t>(position), SEEK_SET) < 0) {
        // Reading on from wherever the source stands would give bytes from the wrong place.
        if (m_nReadError == 0)
            m_nReadError = errno;
        return false;
    }
    return true;
}

uint64_t CObjFileRead::GetPosition() const {
    if (m_nFd < 0)
        return 0;
    off_t at = ::lseek(m_nFd, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<uint64_t>(at) - (m_nInputCount - m_nInputPos);
}

int CObjFileRead::ReadHexByte(uint8_t& value) {
    int high = HexDigitValue(ReadChar());
    if (high < 0)
        return PARSE_NOT_HEX;
    int low = HexDigitValue(ReadChar());
    if (low < 0)
        return PARSE_NOT_HEX;
    value = static_cast<uint8_t>(high * 16 + low);
    m_nChecksum += value;
    return PARSE_OK;
}

int CObjFileRead::ReadHexWord(uint16_t& value) {
    uint8_t high = 0;
    uint8_t low = 0;
    if (int r = ReadHexByte(high))
        return r;
    if (int r = ReadHexByte(low))
        return r;
    value = static_cast<uint16_t>(high << 8 | low);
    return PARSE_OK;
}

int CObjFileRead::ReadBinByte(uint8_t& value) {
    int c = ReadChar();
    if (c < 0)
        return PARSE_EOF_IN_BINARY;
    value = static_cast<uint8_t>(c);
    m_nChecksum = (m_nChecksum + value) & 0xFF;
    return PARSE_OK;
}

// A little-endian number of `bytes` bytes, each counted into the checksum.
int CObjFileRead::ReadBinLE(int bytes, uint32_t& value) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        uint8_t b = 0;
        if (int r = ReadBinByte(b))
            return r;
        v |= uint32_t{b} << (8 * i);
    }
    value = v;
    return PARSE_OK;
}

int CObjFileRead::ReadBinWord(uint16_t& value) {
    uint32_t v = 0;
    int r = ReadBinLE(2, v);
    value = static_cast<uint16_t>(v);
    return r;
}

int CObjFileRead::ReadBin24(uint32_t& value) { return ReadBinLE(3, value); }

int CObjFileRead::ReadBin32(uint32_t& value) { return ReadBinLE(4, value); }

int CObjFileRead::ReadCountedByte(uint8_t& value, int& count) {
    if (count <= 0)
        return PARSE_COUNT_EXHAUSTED;
    --count;
    return ReadBinByte(value);
}

int CObjFileRead::ReadCountedWord(uint16_t& value, int& count) {
    if (count < 2)
        return PARSE_COUNT_EXHAUSTED;
    count -= 2;
    return ReadBinWord(value);
}

// ---- Accessors -------------------------------------------------------------------------------

uint8_t* CObjFileRead::GetDataBuffer() const { return m_pBuffer->GetData(); }
uint8_t* CObjFileRead::GetMaskBuffer() const { return m_pBuffer->GetMask(); }
char* CObjFileRead::GetDescription() const { return m_pBuffer->GetDescription(); }
char* CObjFileRead::GetHeaderText() const { return m_pBuffer->GetHeaderText(); }
char* CObjFileRead::GetCreatorText() const { return m_pBuffer->GetCreatorText(); }
char* CObjFileRead::GetDeviceNameText() const { return m_pBuffer->GetDeviceNameText(); }
char* CObjFileRead::GetCommentText() const { return m_pBuffer->GetCommentText(); }
int CObjFileRead::GetDataWidth() const { return m_pBuffer->GetDataWidth(); }
