#pragma once
// The object buffer: the data image of one object window. Any address of the 32-bit space
// can be read and written, but only a window of two equal halves is in memory, each holding
// one page. A page leaving the window goes to a swap file "kv%02x%04x.tmp" (file slot, page)
// in the private temporary folder, or is only marked blank when it holds no defined byte; a
// page never loaded comes from the reader, whose one parse of the source produces every page.
//
// Fuse maps (JEDEC) keep fuse n as bit (n mod 8) of window byte n / 8; the whole-file formats
// (JEDEC, POF, JAM/STAPL) are resident: their window sits at base 0 and is never paged out.
// A buffer without a source (a new buffer, a device read) pages like any other: its pages
// can only come back from their swap files, so nothing may discard them while it lives.

#include "buffer/ObjFileTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CObjFileRead;
class CObjFileWrite;
class IObjFileOwner;

class CObjFile {
public:
    static constexpr size_t kDescriptionSize = 2080;
    static constexpr size_t kHeaderSize = 512;
    static constexpr size_t kCreatorSize = 512;
    static constexpr size_t kDeviceNameSize = 32;
    static constexpr size_t kCommentSize = 512;

    static constexpr uint32_t kNoPage = 0xFFFFFFFF;
    static constexpr uint32_t kPageCount = 65536;
    static constexpr uint32_t kDataWindowSize = 0x20000;
    static constexpr uint32_t kJedecWindowSize = 0x80000;
    static constexpr uint32_t kNewPofWindowSize = 0x81000;
    // Larger sources are refused rather than allocated.
    static constexpr uint64_t kMaxWindowSize = 0x10000000;
    static constexpr uint32_t kFuseLimit = 0x400000;
    // What an address outside the window reads as.
    static constexpr uint8_t kOutsideByte = 0x55;
    // The swap file's bytes before the mask; never interpreted.
    static constexpr uint32_t kSwapReserved = 4;
    // What a dirty half holds: a page just parsed, which the source gives again, or one
    // written since (an edit, a device read), whose only copy it is.
    static constexpr int kHalfParsed = 1;
    static constexpr int kHalfEdited = 2;

    // Takes a file slot from the program's format table (message 434 when none is free).
    CObjFile();
    // Returns the file slot and discards the swap files.
    virtual ~CObjFile();
    CObjFile(const CObjFile&) = delete;
    CObjFile& operator=(const CObjFile&) = delete;

    // ---- Owner -----------------------------------------------------------------------------
    void SetDocument(IObjFileOwner* document) { m_pDocument = document; }
    IObjFileOwner* GetDocument() const { return m_pDocument; }
    // Marks the owning document modified (nothing without a document).
    void SetModified();

    // ---- Window ----------------------------------------------------------------------------
    // The window size for a format: a file's length matters for POF, JAM/STAPL, SVF and
    // XSVF; sizes are whole multiples of 16. 0 when the file is too big for any window.
    static uint64_t ChooseWindowSize(int format, bool fromFile, uint64_t fileLength);
    // Allocates the window and mask for a format (fill and mask cleared later by the first
    // load); every page starts not loaded. Refuses a source too big, with message 435.
    bool AllocWindow(int format, bool fromFile, uint64_t fileLength);
    // Releases the window and the mask.
    void FreeWindow();
    bool HasWindow() const { return m_pData != nullptr; }
    uint32_t GetWindowSize() const { return m_nWindowSize; }
    uint32_t GetHalfSize() const { return m_nWindowSize / 2; }
    // The highest page number this window's half size can reach (at most 65535).
    uint32_t GetLastPage() const;
    // The window, holding base 0. Its halves count as written: whatever the caller puts
    // through the pointer leaves with its page. False when the window cannot be moved to
    // base 0 (a swap file could not be written; its message was shown).
    bool GetWindow(uint8_t** data, uint32_t* size);
    uint8_t* GetData() { return m_pData.get(); }
    uint8_t* GetMask() { return m_pMask.get(); }
    // Every window byte 0; the mask stays.
    void ClearWindow();
    // Resident: the window holds base 0 for good and no page moves in or out.
    void MakeResident();
    bool IsResident() const { return m_bResident; }

    // ---- Bytes and fuses -------------------------------------------------------------------
    // The byte at an address, loading its page pair first; 0x55 outside the window (the
    // defined flag then untouched).
    uint8_t GetByte(uint32_t address, int* defined = nullptr);
    // Stores a byte and its defined bit inside the window; always marks the document modified.
    // 0 when the byte could not be stored: outside a resident window, or its page could not be
    // brought in because the window could not make room for it (a page file that could not be
    // written or read back). The page store shows nothing of it then: the caller stops at that
    // byte and says so, with NotKeptWhy, rather than going on to a result with bytes missing.
    [[nodiscard]] int SetByte(uint32_t address, uint8_t value, int defined);
    // Brings the address's page into the window as SetByte does before it stores: false when
    // the window cannot hold it (NotKeptWhy says why), the page store showing nothing. For a
    // writer that reads the byte first (to keep its old value).
    [[nodiscard]] bool MakeWritable(uint32_t address);
    // Why the last byte SetByte refused was not kept: the page file that failed, with the
    // system's reason, or the window it lies outside.
    const std::string& NotKeptWhy() const { return m_sNotKept; }
    void SetFuse(uint32_t n, int value);
    int GetFuse(uint32_t n) const;

    // ---- Address range ---------------------------------------------------------------------
    void IncludeRange(uint32_t low, uint32_t high);
    uint32_t SetRange(uint32_t low, uint32_t high);
    void ClearRange() { m_bRangeValid = 0; }
    uint32_t GetLowAddress() const { return m_nLowAddress; }
    uint32_t GetHighAddress() const { return m_nHighAddress; }
    int IsRangeValid() const { return m_bRangeValid; }
    // With 0 the reader works the range out again at the next access.
    void SetRangeKnown(int known);

    // ---- Texts (every setter and append is bounded by the field) ----------------------------
    char* GetDescription() { return m_szDescription; }
    char* GetHeaderText() { return m_szHeader; }
    char* GetCreatorText() { return m_szCreator; }
    char* GetDeviceNameText() { return m_szDeviceName; }
    char* GetCommentText() { return m_szComment; }
    void ClearDescription() { m_szDescription[0] = 0; }
    void AppendDescription(uint32_t id);
    // Appends the text only when the whole of it fits; otherwise drops it.
    void AppendDescriptionText(const char* text);
    // The first min(n, 128) bytes as characters (ending early at a zero byte), then "...".
    void AppendDescriptionBytes(const uint8_t* bytes, size_t n);
    void AppendDescriptionIdBytes(uint32_t id, const uint8_t* bytes, size_t n);
    void SetDescription(const char* text);
    void SetHeaderText(const char* text);
    void SetCreatorText(const char* text);
    void SetDeviceNameText(const char* text);
    void SetCommentText(const char* text);

    // ---- Format ----------------------------------------------------------------------------
    // Stores the code and the base format (20 for the POF variants 21 and 22).
    void SetFormat(int code);
    void SetFormatCode(int code) { m_nFormat = code; }
    int GetFormat() const { return m_nFormat; }
    int GetBaseFormat() const { return m_nBaseFormat; }
    // The reader's format code; 0 without a reader.
    int GetReaderFormat() const;
    // The reader's source path; empty without a reader.
    const char* GetPathName() const;
    // The buffer was read from a file (or saved to one) and can produce its pages again from it.
    bool HasSource() const;
    // Its file was not loaded whole (a read, format or checksum error, or the file could not be
    // opened): the buffer holds only what came before the failure.
    bool IsLoadFailed() const;
    // How many loads have failed to give what was asked of them; a device operation that sees
    // it grow while it takes the file's bytes has taken fill in their place.
    uint64_t GetLoadFailures() const;

    // ---- Per-file settings (held by the reader) and data width ------------------------------
    void SetByteSelect(int value);
    int GetByteSelect() const;
    void SetPolarity(int value);
    int GetPolarity() const;
    void SetFileAddress(uint32_t value);
    uint32_t GetFileAddress() const;
    void SetFillMode(int value);
    int GetFillMode() const;
    void SetFillValue(uint16_t value);
    uint16_t GetFillValue() const;
    void SetDataWidth(int width) { m_nDataWidth = width; }
    int GetDataWidth() const { return m_nDataWidth; }

    // ---- Reader and writer -----------------------------------------------------------------
    CObjFileRead* GetReader() const { return m_pReader.get(); }
    CObjFileWrite* GetWriter() const { return m_pWriter.get(); }
    // Takes ownership; a previous reader is deleted first (its swap files discarded).
    void AttachReader(std::unique_ptr<CObjFileRead> reader);
    void AttachWriter(std::unique_ptr<CObjFileWrite> writer);
    // Deletes the reader and releases the window and mask with it.
    void DeleteReader();
    void DeleteWriter();
    void SetSourcePath(const char* path);
    void SetOutputPath(const char* path);

    // Forwarded to the writer; 0 without one.
    int BeginFuses();
    int BeginData(uint32_t low, uint32_t high);
    int WriteFuses();
    int WriteData(const uint8_t* data, const uint8_t* mask, uint32_t count);
    int End();

    // ---- Saving through the writer -----------------------------------------------------------
    // Writer format 19 or 20 saves fuses, every other one data.
    int WriteTo(const char* path);
    // Hands the writer the range in chunks that each lie inside one window load, each with a
    // mask whose bit 0 is the chunk's first byte. 0, without touching anything at the path,
    // when there is nothing to save or the buffer's file could not be read (with a message),
    // when BeginData fails, or when a chunk cannot be read; 1 otherwise.
    int SaveData(const char* path);
    int SaveFuses(const char* path);

    // ---- File input and output with the format factories (defined with them, in
    //      buffer/ObjFileIo.cpp) ----------------------------------------------------------------
    // A file opened by Autoselect whose start could not be read is not loaded: its reader (of
    // the format its extension names) is left in read state 1, the failure shown, and the
    // format waits to be found when the file is read again (DetectFormatAgain).
    void Open(int format, const char* path);
    // Autoselect could not look at the file's start: its format is still to be found.
    bool IsFormatUndetected() const { return m_bFormatUndetected; }
    // Opens the file by Autoselect again, keeping the per-file settings and the save format.
    void DetectFormatAgain();
    void InitNew();
    // Reads the source again in another format. A buffer without a source keeps its data: the
    // format becomes the one it is saved in (between data formats only).
    void ChangeFormat(int format);
    void CreateWriter();
    // Writes the buffer to a temporary file beside the path, then puts it in the path's place,
    // the old file kept as the backup: there is a whole file at the path at every instant, and
    // the saved one reaches the disk before it takes the name. 1 on success.
    int Save(const char* path);
    // The last save failed because another program put its file at the name while it was
    // written (that file was kept, and the save said so).
    bool LastSaveOvertaken() const { return m_saveOvertaken; }
    // A save may write at the path: it is no name of a format only read (Holtek OTP, SVF), does
    // not lead to a file of such a name, and is no name of the file such a window read. Otherwise
    // says why (naming the file it leads to, or the other name) and what to do instead.
    bool MayWriteAt(const std::string& path) const;

    // The companions of a save to a path: the file written first ("prog.$QP" for "prog.hex")
    // and the backup that keeps the old file ("prog.BAK"). A path that is itself one of them
    // (by name, or as the same file where the file system ignores case) gets a temporary
    // name of its own, or no backup. A symbolic link at the path is saved through: the file
    // it leads to is the one replaced, and the companions are named after it, beside it.
    struct SaveCompanions {
        std::string target; // the file replaced: the path, or where its link leads
        std::string temporary;
        std::string backup; // empty: none
    };
    static SaveCompanions CompanionsOf(const std::string& path);
    // Tests: called at the last steps of a save, to stop it there as a kill would.
    enum class SaveStep {
        Written,  // the new file is whole on disk under its temporary name
        BackedUp, // the old file is also the backup; next, the new one takes its name
    };
    // What a save says when the window could not give its bytes from address on, and why.
    static std::string NotSavedWholeText(uint32_t address, const std::string& why);
    static void SetSaveStepHook(std::function<void(SaveStep)> hook);

    // ---- JEDEC and POF fields ------------------------------------------------------------------
    uint16_t GetFuseChecksum() const { return m_nFuseChecksum; }
    void SetFuseChecksum(uint16_t value) { m_nFuseChecksum = value; }
    uint16_t GetFileChecksum() const { return m_nFileChecksum; }
    void SetFileChecksum(uint16_t value) { m_nFileChecksum = value; }
    uint32_t GetFuseCount() const { return m_nFuseCount; }
    void SetFuseCount(uint32_t value) { m_nFuseCount = value; }
    uint32_t GetEBits() const { return m_nEBits; }
    void SetEBits(uint32_t value) { m_nEBits = value; }
    int GetUserSigBits() const { return m_bUserSig; }
    void SetUserSigBits(int value) { m_bUserSig = value; }
    int GetFuseMapFlag() const { return m_bSecurityFuse; }
    void SetFuseMapFlag(int value) { m_bSecurityFuse = value; }

    // ---- Edit flag (the special-function dialogs set it directly) -----------------------------
    int GetEditFlag() const { return m_bEdit; }
    void SetEditFlag(int value) { m_bEdit = value; }
    int32_t m_bEdit = 0;

    // ---- Page store state (worked by the reader's page store operations) ----------------------
    int GetFileSlot() const { return m_nFileSlot; }
    PageState GetPageState(uint32_t page) const;
    uint32_t GetHalfPage(int half) const { return m_nHalfPage[half & 1]; }
    // 0 clean, else kHalfParsed or kHalfEdited.
    int IsHalfDirty(int half) const { return m_bHalfDirty[half & 1]; }
    // "kv%02x%04x.tmp" in the temporary folder.
    std::string GetSwapFilePath(uint32_t page) const;

private:
    friend class CObjFileRead;

    bool m_saveOvertaken = false;

    // Makes the window hold the address's page when it can.
    void LoadFor(uint32_t address);
    // The page of an address; a shift for the usual power-of-two halves.
    uint32_t PageOf(uint32_t address) const {
        return m_nHalfShift >= 0 ? address >> m_nHalfShift : address / GetHalfSize();
    }
    // The window offset of an address, or -1 when the window does not hold it.
    int64_t WindowOffset(uint32_t address) const;
    // As WindowOffset, but also inside a window half that holds no page (reads show fill).
    int64_t ReadOffset(uint32_t address) const;
    // The bytes from address (up to high) that lie in pages holding no defined byte.
    uint64_t EmptyBytesFrom(uint32_t address, uint32_t high) const;
    // Why a save wrote nothing: the file could not be read, or there is no data.
    uint32_t SaveRefusal() const;
    // A save that could not have the window's bytes from address on says so, with why.
    void SayNotSavedWhole(uint32_t address) const;

    IObjFileOwner* m_pDocument = nullptr;
    char m_szDescription[kDescriptionSize] = {};
    char m_szHeader[kHeaderSize] = {};
    char m_szCreator[kCreatorSize] = {};
    char m_szDeviceName[kDeviceNameSize] = {};
    char m_szComment[kCommentSize] = {};
    std::unique_ptr<uint8_t[]> m_pData;
    std::unique_ptr<uint8_t[]> m_pMask;
    uint32_t m_nLowAddress = 0;
    uint32_t m_nHighAddress = 0;
    int m_bRangeValid = 0;
    uint16_t m_nFuseChecksum = 0;
    uint16_t m_nFileChecksum = 0;
    uint32_t m_nFuseCount = 0;
    uint32_t m_nEBits = 0;
    int m_bUserSig = 0;
    int m_bSecurityFuse = 0;
    std::unique_ptr<CObjFileRead> m_pReader;
    std::unique_ptr<CObjFileWrite> m_pWriter;
    int m_nDataWidth = WIDTH_BYTE;
    int m_nBaseFormat = FORMAT_NONE;
    int m_nFormat = FORMAT_NONE;
    uint32_t m_nHalfPage[2] = {kNoPage, kNoPage};
    int m_bHalfDirty[2] = {0, 0};
    int m_nFileSlot = 0;
    std::unique_ptr<std::array<uint8_t, kPageCount>> m_pPageTable;
    uint32_t m_nWindowSize = 0;
    int m_nHalfShift = -1;
    bool m_bResident = false;
    bool m_bFormatUndetected = false;
    std::string m_sNotKept;
};
