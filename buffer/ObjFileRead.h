#pragma once
// The base of every format reader. One reader belongs to each object buffer for the
// buffer's life: it keeps the source open, holds the per-file settings, works the buffer's
// page store and calls its format's parser, ParsePages, to produce the pages asked for.
// It also gives parsers buffered input, number readers with a running checksum, StoreByte
// (which applies the per-file settings to each byte on its way into the window) and the
// mapping of parse results to messages.
//
// Derived readers set their format in their constructor and override ParsePages. Parsing
// is reached only through ParseSource. The first page that must come from the source makes
// one parse produce every page at once (CollectPages): what the parser hands StoreByte or
// StoreRun goes to its page, whatever the order of the file, and every page is then held in
// memory by the reader (as many as fit), lives in its swap file or is blank, so the source is
// not parsed again until the pages are discarded. The swap files of pages that came from the
// source only save parsing it again: where the temporary folder has no room for them, those
// pages are produced again, as many at a time as memory holds; only edited pages (and those
// of a buffer without a source) must have their files. A reader whose parser writes its span
// into the window itself (a binary image, read where the span lies) turns this off and is
// asked for page pairs.

#include "buffer/ObjFileTypes.h"
#include "buffer/PageAssembler.h"
#include "buffer/PageTable.h"
#include "platform/FileUtil.h"
#include "platform/Progress.h"
#include "platform/ReadVersion.h"

#include <sys/types.h>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CObjFile;

class CObjFileRead {
public:
    static constexpr size_t kInputBufferSize = 4096;

    // Without a path: read state 3. With a path: opens it (read state 0, or 2 when it
    // cannot be opened). Every page of the buffer becomes not loaded, the edit flag is
    // cleared and the range reset.
    CObjFileRead(CObjFile* buffer, const char* path);
    // Discards the swap files, then closes the source.
    virtual ~CObjFileRead();
    CObjFileRead(const CObjFileRead&) = delete;
    CObjFileRead& operator=(const CObjFileRead&) = delete;

    // ---- Source file ---------------------------------------------------------------------------
    // Opens the path for reading (held against other editors while the edit lock is set);
    // read state 0 on success, 2 on failure.
    bool OpenSource(const char* path);
    void CloseSource();
    bool IsSourceOpen() const { return m_nFd >= 0; }
    // Holds the source against other editors; FALSE when another one holds it. The lock is
    // taken on the file the pages came from, never on whatever its name holds by then.
    bool ReopenForEdit();
    // Drops the edit lock; the source stays the file it is (one the lock kept from opening is
    // opened shared).
    bool Reopen();
    // The file its name holds now becomes the source, as a new open makes it: the one read so
    // far (replaced by a rename, perhaps) goes with its edit lock, asked for again when the
    // window is edited. Read state 0, or 2 when the name cannot be opened.
    bool ReopenFromName();
    // The name leads to the file the pages came from, and that file still holds what was read
    // of it: false when another file took the name (a save through a new file renamed over it)
    // or the source was written since (its size or modification time moved, or its change time
    // and the bytes read). A name that leads to no file any more changes nothing: the window
    // keeps what it read.
    bool IsSourceCurrent();
    bool IsEditLocked() const { return m_bEditLock != 0; }
    // The source's length in bytes; 0 without an open source.
    uint64_t GetLength() const;
    // Clears the buffer's range, the range-known and the information-composed flags.
    void ResetRange();

    // ---- Data access ---------------------------------------------------------------------------
    // Makes count bytes from the address present and gives pointers to the first byte and to
    // the mask byte holding its bit (bit (address - window base) mod 8). Returns the read
    // state; on 1 or 2 nothing is given.
    int GetData(uint32_t address, uint32_t count, uint8_t** data, uint8_t** mask);
    // The buffer's range after parsing once; 1 without a valid range (high not given).
    int GetAddressRange(uint32_t* low, uint32_t* high);
    // Sets every view's display mode; any status but 1 also plays "SystemExclamation".
    void ReportResult(int status);
    // The message a parse result shows; 0 for results that show none.
    static uint32_t MessageForResult(int result);
    // The read state a parse result leaves.
    static int ReadStateForResult(int result);
    // Reader formats 19, 20 and 23 parse the whole file into a resident window.
    static bool IsWholeFileFormat(int format);
    // For a whole-file reader: parses once and makes the window resident at base 0.
    int LoadWholeFile();
    // For a parser whose data starting at start run past address 0xFFFFFFFF: notes where,
    // for the message, and gives PARSE_PAST_ADDRESS_SPACE.
    int PastAddressSpace(uint64_t start);
    // For a parser: the parse under way met data from this file address on. The file
    // information warns of a file address offset only where data lie below it.
    void NoteDataAt(uint64_t fileAddress) { m_nLowestData = std::min(m_nLowestData, fileAddress); }
    // Whether the file address offset leaves out data of the file, as far as the parse under way
    // noted them (when it noted none, an offset is taken to leave some out).
    bool OffsetHidesData() const {
        return m_nFileAddress != 0 &&
               (m_nLowestData == UINT64_MAX || m_nLowestData < m_nFileAddress);
    }
    // While a title is given, parses show how much of the source they have read in the
    // platform's progress window and stop when the user asks there: the parse then ends as at
    // the end of the file and gives PARSE_STOPPED, as does every parse after it until the
    // title is taken away (empty). Opening a file asks for it; later parses run silently.
    void ShowLoadProgress(const std::string& title);
    // The user stopped a parse while the progress was shown.
    bool WasLoadStopped() const { return m_bLoadStopped; }

    // A source file that holds nothing at all (0 bytes) becomes a buffer without source, as a
    // new one is: its pages start as fill and what is written stays. False, changing nothing,
    // for any other source, so that a file whose data failed to read is never taken for empty.
    bool TakeEmptySource();

    // ---- Page store ----------------------------------------------------------------------------
    // Makes the window hold the page pair from address (a multiple of the half size).
    int LoadPages(uint32_t address);
    // LoadPages for a byte taken from the buffer: where the parse fails it says so as GetData
    // would, once, instead of leaving fill in the file's place without a word.
    void LoadPagesForByte(uint32_t address);
    // Parses the source once and puts every byte into its page: pages holding data are held
    // in memory or go to their swap files, the others become blank. Only pages not loaded
    // from firstPage to lastPage are produced. The parse result.
    int CollectPages(uint32_t firstPage = 0, uint32_t lastPage = UINT32_MAX);
    // The parse under way is CollectPages' pass: StoreByte and StoreRun take every byte.
    bool IsCollecting() const { return m_bCollecting; }
    // Whether the first page a parse produces brings every page at once.
    bool IsOnePass() const { return m_bOnePass; }
    // Readers made from now on produce their pages pair by pair, each parse storing only the
    // pair asked for, as a binary image does: tests and the fuzz targets hold the one pass to
    // that slower, simpler way.
    static void SetPairsOnly(bool pairs);
    // A page that holds no defined byte for certain, known without bringing it in: blank,
    // or never loaded in a buffer without a source.
    bool IsPageEmpty(uint32_t page) const;
    // Writes a half out (back to memory when the page is held, else to its swap file), or
    // marks its page blank. A page the source gives again needs no file: when its file cannot
    // be written it is simply not loaded, to be parsed again when it is needed. One the source
    // does not give (edited, or without a source) must be kept: false, with a message, when
    // its swap file cannot be written even after the files of parsed pages made room; the
    // half then keeps its page and stays dirty.
    bool SavePage(int half);
    // The page's contents exist nowhere but in the page store: it was edited, or the buffer
    // has no source.
    bool IsOnlyCopy(uint32_t page) const;
    // Brings a held or swapped page back into a half; false, with a message, when its swap
    // file cannot be opened or is short: the half then holds no page and the page stays
    // swapped. A page written under an older fill gets the current fill in its undefined bytes
    // and is dirty.
    bool RestorePage(int half, uint32_t page);
    // Deletes every swap file; every page not loaded, nothing in the window, range cleared.
    void DiscardSwappedPages();
    // The 16-bit fill word for unloaded and blank bytes, by the fill mode.
    uint16_t GetFillValue() const;
    // Gives every undefined byte the current fill word, without touching a defined one: at
    // once in the window, and in each swapped page when it is next read back. A buffer
    // without a source takes a fill or width change this way, since nothing can re-read it.
    void RefillUndefined();
    void ClearMask();

    // ---- Storing -------------------------------------------------------------------------------
    // A parser that writes the window itself, for a byte already defined there: when its value
    // differs from the one now given, the file information says that the file gives an address
    // two values.
    void NoteRewrite(uint8_t held, uint8_t given) {
        m_bValuesDiffer = m_bValuesDiffer || held != given;
    }
    // One data byte at a file address through offset, polarity and byte select into the
    // wanted halves of the window.
    void StoreByte(uint8_t value, uint32_t fileAddress, bool wantFirst, bool wantSecond);
    // count bytes at consecutive file addresses, each as StoreByte. The one pass's usual run
    // (every byte as it stands, none below the file address offset) goes to the page store in
    // line: it is what nearly every record of a file comes to.
    void StoreRun(const uint8_t* bytes, uint32_t count, uint32_t fileAddress, bool wantFirst,
                  bool wantSecond) {
        if (m_bCollecting && m_nPolarity != POLARITY_INVERTED && m_nByteSelect != BYTESEL_ODD &&
            m_nByteSelect != BYTESEL_EVEN && fileAddress >= m_nFileAddress) {
            m_pPages->Store(fileAddress - m_nFileAddress, bytes, count);
            return;
        }
        StoreRunAny(bytes, count, fileAddress, wantFirst, wantSecond);
    }
    // Swaps byte pairs (and their mask bits) of the fresh halves when the byte order asks.
    void FixByteOrder(bool firstFresh, bool secondFresh);
    // Widens the range just recorded to every place its bytes reach once pairs are swapped.
    void CoverSwappedPairs();
    // Whether FixByteOrder swaps this buffer's pairs.
    bool WillSwapByteOrder() const;

    // ---- Input ---------------------------------------------------------------------------------
    // The next byte of the source, or -1 at end of file. A read that fails also gives -1 and is
    // kept: the parse under way then fails, whatever it made of the bytes before.
    int ReadChar();
    // Up to count bytes, the buffered ones first; the number delivered, short at the end of the
    // file or where a read failed (kept as for ReadChar).
    size_t ReadBlock(void* data, size_t count);
    // For a parser whose source held fewer bytes than its length said: the parse fails as after
    // a failed read.
    void NoteSourceEndedEarly();
    // For a look at the source outside a parse (the format probe): when one of its reads
    // failed, the failure is shown as a parse's would be, the read state becomes 1 and the
    // answer is true.
    bool ReportFailedRead();
    // What follows "Can't open file: " for a source that could not be opened with the error:
    // the path, and the system's reason.
    static std::string CannotOpenDetail(const std::string& path, int error);
    // Tests: every read of a reader's source goes through this function while one is set (an
    // empty one restores the system's read), so that a read can fail at a chosen call.
    using SourceRead = std::function<ssize_t(int fd, void* data, size_t size)>;
    static void SetSourceReadHook(SourceRead read);
    void ClearInput();
    bool SeekTo(uint64_t position);
    // The position of the next byte ReadChar delivers.
    uint64_t GetPosition() const;

    // Number readers; each returns a ParseResult.
    int ReadHexByte(uint8_t& value);
    int ReadHexWord(uint16_t& value);
    int ReadBinByte(uint8_t& value);
    int ReadBinWord(uint16_t& value);
    int ReadBinLE(int bytes, uint32_t& value);
    int ReadBin24(uint32_t& value);
    int ReadBin32(uint32_t& value);
    int ReadCountedByte(uint8_t& value, int& count);
    int ReadCountedWord(uint16_t& value, int& count);
    void ResetChecksum() { m_nChecksum = 0; }
    uint32_t GetChecksum() const { return m_nChecksum; }
    int CheckChecksum() const { return m_nChecksum != 0 ? PARSE_BAD_CHECKSUM : PARSE_OK; }

    // ---- Accessors -----------------------------------------------------------------------------
    CObjFile* GetBuffer() const { return m_pBuffer; }
    uint8_t* GetDataBuffer() const;
    uint8_t* GetMaskBuffer() const;
    char* GetDescription() const;
    char* GetHeaderText() const;
    char* GetCreatorText() const;
    char* GetDeviceNameText() const;
    char* GetCommentText() const;
    int GetDataWidth() const;
    uint32_t GetWindowBase() const { return m_nWindowBase; }
    void SetWindowBase(uint32_t base) { m_nWindowBase = base; }
    int IsRangeKnown() const { return m_bRangeKnown; }
    void SetRangeKnown(int known) { m_bRangeKnown = known; }
    int GetRecordsFound() const { return m_bRecordsFound; }
    void SetRecordsFound(int found) { m_bRecordsFound = found; }
    int IsInfoComposed() const { return m_bInfoComposed; }
    void SetInfoComposed(int composed) { m_bInfoComposed = composed; }
    int GetFormat() const { return m_nFormat; }
    int GetFormatVariant() const { return m_nFormatVariant; }
    void SetFormatVariant(int variant) { m_nFormatVariant = variant; }
    // The format was found from the file's contents, not chosen (a name that lists no format):
    // a refusal says what the contents appeared to be, never that a selected type mismatched.
    void SetFoundByContents(bool found) { m_bFoundByContents = found; }
    int GetReadState() const { return m_nReadState; }
    void SetReadState(int state) { m_nReadState = state; }
    // The file was not loaded whole: a parse failed (its message shown) or the source could not
    // be opened. Until the file is read again the window holds only what came before the failure.
    bool IsLoadFailed() const {
        return m_nReadState == READ_ERROR || m_nReadState == READ_CANNOT_OPEN;
    }
    // Another program wrote into the source after pages were read from it: the pages the window
    // has not read cannot come from the version the others came from. Until the file is read
    // again their loads fail without a box (GetPageFailure says why) and every page the window
    // holds is its only copy.
    bool IsVersionLost() const { return m_bVersionLost; }
    // The load failed because the file holds no usable data (its information says why): all
    // of it was read.
    bool HoldsNoData() const { return m_nReadState == READ_ERROR && m_nFailure == PARSE_NO_DATA; }
    // Every time a load could not give what was asked of it (a parse that failed, a page file
    // that could not be written or read back), counted for the reader's life: bytes taken while
    // the count grew are partly fill, not the file's.
    uint64_t GetLoadFailures() const { return m_nLoadFailures; }
    // While held, a page file that cannot be read back shows no message of its own (it is
    // still counted): a command that walks many pages says once what it could not read,
    // rather than a box for every page. Returns whether they were held before.
    bool HoldPageReadMessages(bool held) { return std::exchange(m_bPageMessagesHeld, held); }
    // While held, a page file that cannot be written shows no message of its own either: a
    // byte written while the window could not make room for its page is not kept, and the one
    // who wrote it says so, with what it was doing (GetPageFailure).
    bool HoldPageWriteMessages(bool held) { return std::exchange(m_bPageWriteMessagesHeld, held); }
    // While held, a parse that fails shows no box either (a repaint must raise none): its message
    // is kept, to be said once outside (TakeHeldMessage). Returns whether they were held before.
    bool HoldParseMessages(bool held) { return std::exchange(m_bParseMessagesHeld, held); }
    // The message a held parse failure kept, once; empty when none.
    std::string TakeHeldMessage() { return std::exchange(m_sHeldMessage, std::string()); }
    // The last page file that could not be written or read back, with why: the text its
    // message shows; empty while none failed.
    const std::string& GetPageFailure() const { return m_sPageFailure; }
    const char* GetPath() const { return m_sPath.c_str(); }
    // Paths are kept whole: a cut path would name another file.
    void SetSourcePath(const char* path);

    int GetByteSelect() const { return m_nByteSelect; }
    void SetByteSelect(int value) { m_nByteSelect = value; }
    int GetPolarity() const { return m_nPolarity; }
    void SetPolarity(int value) { m_nPolarity = value; }
    uint32_t GetFileAddress() const { return m_nFileAddress; }
    void SetFileAddress(uint32_t value) { m_nFileAddress = value; }
    int GetFillMode() const { return m_nFillMode; }
    void SetFillMode(int value) { m_nFillMode = value; }
    uint16_t GetFillValue16() const { return static_cast<uint16_t>(m_nFillValue); }
    void SetFillValue(uint16_t value) { m_nFillValue = value; }

    // How the page store has worked so far: parses of the source, page-pair loads, swap
    // files written and swap files read back.
    uint64_t GetParseCount() const { return m_nParseCount; }
    uint64_t GetPageLoadCount() const { return m_nLoadCount; }
    uint64_t GetSwapWriteCount() const { return m_nSwapWrites; }
    uint64_t GetSwapReadCount() const { return m_nSwapReads; }

protected:
    // Sets the format and its variant together; derived constructors call it.
    void SetFormat(int format) { m_nFormat = m_nFormatVariant = format; }

    // The start of a parse that may compose the file information: when it is not composed
    // yet, it is cleared and the views show the parse under way. Whether this parse composes it.
    bool StartComposing();

    // The one way into the parser: pages (or -1) to produce, (-1, -1) for a whole file.
    int ParseSource(int firstPage, int secondPage);
    // Whether the source holds no byte at all.
    bool SourceIsEmpty() const;
    // The parse of a file of no byte: the file information says it is empty; no data.
    int ParseEmptySource();

    // The format's parser: the window base is set, the window filled and its mask cleared.
    // Reads the whole source from its start and hands each data byte to StoreByte, calling
    // CObjFile::IncludeRange for its data while the range is not known. The base answers 7.
    // In CollectPages' pass it is asked for pages 0 and 1, and StoreByte keeps every byte.
    virtual int ParsePages(int firstPage, int secondPage);
    // For a parser that stores its span straight into the window: pages come one pair a parse.
    void ProducePagesByPair() { m_bOnePass = false; }

private:
    // StoreRun for any other run.
    void StoreRunAny(const uint8_t* bytes, uint32_t count, uint32_t fileAddress, bool wantFirst,
                     bool wantSecond);
    void OpenShared(const char* path, bool denyWrite);
    // One read of the source, retried when interrupted; a failure is kept in m_nReadError.
    ssize_t ReadSource(void* data, size_t size);
    // Why the source could not be opened or read, for the message.
    std::string SourceErrorText(int error) const;
    // Removes every swap file of the buffer and marks every page not loaded.
    void ForgetPages();
    // After the one pass, pages not loaded come from another pass that produces as many of
    // them as memory holds, around the pair from firstPage, rather than a pair a parse.
    int CollectAgain(uint32_t firstPage);
    // A page's swap file; for the only copy of a page that finds no room, the files of parsed
    // pages go one by one until it fits. False with errno set.
    bool WriteSwapFile(uint32_t page, const uint8_t* mask, const uint8_t* data, bool onlyCopy);
    // Removes the swap file of a page the source gives again (never except's, nor a page in
    // the window); it is not loaded afterwards. False when there is none.
    bool DropParsedPageFile(uint32_t except);
    // Shows a failed parse's message once and sets the read state it leaves.
    void ReportParseFailure(int result);
    // After a parse that composed the file information: when the file gave an address two
    // different values, the information says so.
    void TellValuesDiffer();
    // The source still holds the version pages were read from (or none were read yet); false,
    // and from then on always, once another program wrote into it.
    bool VersionHolds();
    // A load that met the lost version: counted as a failure, said by GetPageFailure.
    void NoteVersionLost();
    // Pages a failed pass had produced go back to not loaded, their bytes with them.
    void DropPages(const std::vector<uint32_t>& pages);
    // What follows a failed parse's message: the source's path and, where the result tells it,
    // what in the file stopped the parse.
    std::string FailureDetail(uint32_t message, int result) const;
    // Fill words over an even-sized span of the window.
    void FillSpan(uint32_t start, uint32_t size, uint16_t fill);
    // One half of the window back to fill, with its mask cleared.
    void FillHalf(int half);
    // Before more bytes are read from the source: false once the user stopped the load.
    bool LoadGoesOn() { return !m_pLoadRun || m_pLoadRun->At(m_nSourceRead); }
    // Shows the message of a swap file once per page until it is read back again; a write
    // that failed with error says why.
    void ReportSwapFailure(uint32_t id, uint32_t page, int error = 0);
    // The fill word into the undefined bytes of a span of the window, high byte at even
    // addresses (the order the window holds after any byte-order step).
    void FillUndefinedSpan(uint32_t start, uint32_t size, uint16_t fill);

    CObjFile* m_pBuffer;
    int m_bRecordsFound = 0;
    int m_bInfoComposed = 0;
    int m_nFormat = FORMAT_NONE;
    int m_nFormatVariant = FORMAT_NONE;
    bool m_bFoundByContents = false;
    int m_nByteSelect = BYTESEL_ALL;
    int m_nPolarity = POLARITY_NORMAL;
    uint32_t m_nFileAddress = 0;
    int m_nFillMode = FILL_AS_DEVICE;
    int m_nFillValue = 0;
    int m_bRangeKnown = 0;
    uint32_t m_nWindowBase = 0;
    std::string m_sPath;
    // Filled by each read before any byte of it is used.
    uint8_t m_InputBuffer[kInputBufferSize];
    size_t m_nInputPos = 0;
    size_t m_nInputCount = 0;
    uint32_t m_nChecksum = 0;
    int m_nReadState = READ_NO_SOURCE;
    uint8_t m_bEditLock = 0;
    int m_nFd = -1;
    // Why the source could not be opened (errno); 0 when it is open.
    int m_nOpenError = 0;
    // The error of a read that failed in the parse under way (kFileEndedEarly when the source
    // ended before its length), kFileChanged when it was written while the pages were read; 0
    // while every read went well.
    int m_nReadError = 0;
    // The result of the last parse that failed.
    int m_nFailure = PARSE_OK;
    // The source's identity when the first parse since the pages were last
    // discarded began, and what the parses have read of it since: every page must come from
    // that one version of the file.
    bool m_bStamped = false;
    CReadVersion m_Stamp;
    bool m_bVersionLost = false;
    // The open source's identity; false when it cannot be had.
    bool StampSource(FileIdentity& stamp) const;
    static SourceRead s_sourceRead;
    // The bytes the parse under way has read so far: a parser that goes back over the file
    // moves the progress on, never back.
    uint64_t m_nSourceRead = 0;
    uint64_t m_nLoadFailures = 0;
    std::string m_sLoadTitle;
    // The progress of the parse under way, while a load title is given.
    CProgressRun* m_pLoadRun = nullptr;
    bool m_bLoadStopped = false;
    uint64_t m_nParseCount = 0;
    // Where data that run past the 32-bit space start (PARSE_PAST_ADDRESS_SPACE).
    uint64_t m_nPastAddress = 0;
    // The lowest file address of data the parse under way met (NoteDataAt).
    uint64_t m_nLowestData = UINT64_MAX;
    // The parse under way composes the file information; a byte it stored took the place of
    // one of another value.
    bool m_bComposing = false;
    bool m_bValuesDiffer = false;
    uint64_t m_nLoadCount = 0;
    uint64_t m_nSwapWrites = 0;
    uint64_t m_nSwapReads = 0;
    std::set<uint32_t> m_ReportedSwapPages;
    bool m_bPageMessagesHeld = false;
    bool m_bPageWriteMessagesHeld = false;
    bool m_bParseMessagesHeld = false;
    std::string m_sHeldMessage;
    std::string m_sPageFailure;
    // Pages come from one pass of the parser; that pass has run since the last discard.
    bool m_bOnePass = !s_bPairsOnly;
    static bool s_bPairsOnly;
    bool m_bCollected = false;
    bool m_bCollecting = false;
    // The first page the last pass produced.
    uint32_t m_nCollectedFrom = 0;
    // The pages of the one pass; after it, those it holds in memory.
    std::unique_ptr<CPageAssembler> m_pPages;
    // Swapped pages whose undefined bytes still hold a fill word changed since.
    std::set<uint32_t> m_StaleFillPages;
    // Pages written since they came from the source, held or swapped: their only copy.
    std::bitset<std::tuple_size_v<PageTable>> m_EditedPages;
};
