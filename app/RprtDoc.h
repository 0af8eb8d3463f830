#pragma once
// A text report (a file comparison, the device list, a text file opened as a report). Its
// text can run to millions of lines, so it lives in a temporary file "kvxrpt%02x.t$$" with
// the file position of every 256th line; a view asks for exactly the lines it draws.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class IRprtView {
public:
    virtual ~IRprtView() = default;
    virtual void OnUpdate() = 0;
};

class CRprtDoc {
public:
    static constexpr uint32_t kMaxLines = 0xFFFFFF;
    static constexpr uint32_t kIndexStep = 256;

    // Takes a file slot of the format table (shared with the object buffers' page files).
    CRprtDoc();
    // Deletes the temporary file and returns the slot.
    ~CRprtDoc();
    CRprtDoc(const CRprtDoc&) = delete;
    CRprtDoc& operator=(const CRprtDoc&) = delete;

    // Appending: open, add text holding some lines, close (the views then redraw).
    bool OpenForAppend();
    bool Append(const std::string& text);
    void CloseAppend();

    // A text file becomes the report's text.
    bool LoadFile(const std::string& path);
    // Writes the report's text to a file; false when it cannot be written.
    bool SaveFile(const std::string& path) const;

    uint32_t GetLineCount() const { return m_lineCount; }
    // Lines first to first + count - 1 (fewer at the end), each without its line end.
    std::vector<std::string> GetLines(uint32_t first, uint32_t count) const;

    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified) { m_modified = modified; }
    const std::string& GetTempPath() const { return m_tempPath; }

    void AddView(IRprtView* view);
    void RemoveView(IRprtView* view);
    void UpdateAllViews();

private:
    // Counts the lines of appended text and indexes every 256th line's start.
    void IndexText(const std::string& text, uint64_t startPosition);

    int m_slot = 0;
    std::string m_tempPath;
    std::FILE* m_append = nullptr;
    uint64_t m_size = 0;
    uint32_t m_lineCount = 0;
    // The last line appended has no line end yet.
    bool m_openLine = false;
    std::vector<uint64_t> m_index{0};
    std::string m_pathName;
    std::string m_title = "Report";
    bool m_modified = false;
    std::vector<IRprtView*> m_views;
};
