#pragma once
// A text report (a file comparison, the device list, a controller's report, a text file opened
// as a report). Its text can run to millions of lines, so it never lives in memory: it is kept
// in a temporary file "kvxrpt%02x.t$$" named after a file slot, with the file position of every
// 256th line, and a view asks for exactly the lines it draws.

#include "buffer/DocServices.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class IRprtView {
public:
    virtual ~IRprtView() = default;
    virtual void OnUpdate() = 0;
};

class CRprtDoc : public IReportDocument {
public:
    static constexpr uint32_t kMaxLines = 0xFFFFFF;
    static constexpr uint32_t kIndexStep = 256;
    // From this many lines on a report shows only after a warning, and a file does not open.
    static constexpr uint32_t kDisplayLimit = 1048576;

    // Takes a file slot of the format table (shared with the object buffers' page files); with
    // none free it says so (message 434) and the document can be neither made nor opened.
    CRprtDoc();
    // Deletes the temporary file and returns the slot it holds.
    ~CRprtDoc() override;
    CRprtDoc(const CRprtDoc&) = delete;
    CRprtDoc& operator=(const CRprtDoc&) = delete;

    bool HasSlot() const { return m_slot >= 0; }

    // ---- Document steps --------------------------------------------------------------------
    // An empty report; false without a slot or when its file cannot be made.
    bool OnNewDocument();
    // The file's text becomes the report's; false when it cannot be copied, or holds too many
    // lines to show (message 438).
    bool OnOpenDocument(const std::string& path);
    // OnOpenDocument, then the path becomes the document's.
    bool OpenFile(const std::string& path);
    // Writes the text to the path through a temporary file renamed over it; false (the old
    // file kept) when that fails, or when the report is not whole.
    bool OnSaveDocument(const std::string& path);
    // Writes the text, what was appended so far included, to the path through a new copy
    // renamed over it (a file of other names takes it under this name alone); false with errno
    // set, the old file kept.
    bool WriteCopy(const std::string& path);
    void OnCloseDocument();
    // Offers to save a changed report: false when the user cancels or the save fails.
    bool SaveModified();
    // Saves to the path, or asks for a name without one; with replace the saved file becomes
    // the document's path.
    bool DoSave(const std::string& path, bool replace);
    bool OnFileSave();
    bool OnFileSaveAs();

    // ---- Appending (IReportDocument) ---------------------------------------------------------
    bool OpenForAppend() override;
    // Refused (false, nothing written) when the report would pass 16777215 lines, and when a
    // write fails (after its message, once): the producer stops, and the report is not whole.
    bool Append(const std::string& text, uint32_t lines) override;
    uint64_t LinesLeft() const override { return kMaxLines - m_lineCount; }
    // Closes the text, indexes it, marks the report changed and redraws its views.
    void CloseAppend() override;

    // ---- Reading -------------------------------------------------------------------------------
    uint32_t GetLineCount() const { return m_lineCount; }
    // Lines first to first + n - 1 without their line ends; lines past the end are empty.
    std::vector<std::string> GetLines(uint32_t first, uint32_t n) const;
    // Counts the lines of the file and indexes every 256th; false (after message 438) from
    // kDisplayLimit lines on.
    bool BuildIndex();
    // Makes the temporary file empty; false when it cannot be made.
    bool CreateTempFile();
    // Where line 256 k begins in the temporary file.
    const std::vector<uint64_t>& GetIndex() const { return m_index; }

    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool IsModified() const { return m_modified; }
    // All of the report's text reached its file: no write of it failed.
    bool IsWhole() const { return m_notWhole.empty(); }
    // A report not whole is never given out as if it were: its save, send or print (doing:
    // "saved", "sent", "printed") is refused with a message that says why. True when whole,
    // what was appended so far included.
    bool RefuseIfNotWhole(const char* doing);
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::string& GetTempPath() const { return m_tempPath; }

    void AddView(IRprtView* view);
    void RemoveView(IRprtView* view);
    void UpdateAllViews();

private:
    // Shows the write failure once; later appends are refused without a message, and the
    // report is not whole.
    void WriteFailed();
    // The same for lines past the most a report holds.
    void LineLimitReached();
    // Writes out what stdio holds of the lines appended so far: the report is whole.
    bool FlushPending();

    int m_slot = -1;
    std::string m_tempPath;
    std::FILE* m_append = nullptr;
    // Why the text could not all be written; empty while the report is whole.
    std::string m_notWhole;
    // It is not whole because lines past the most a report holds were left out.
    bool m_full = false;
    uint32_t m_lineCount = 0;
    std::vector<uint64_t> m_index{0};
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    std::vector<IRprtView*> m_views;
};
