#pragma once
// The object document: owns one object buffer and ties its life to the new, open, save,
// reload and close commands; writes what it does to the event log, applies the Current File
// settings and notices when another program changes the file on disk. It has no window: the
// application shell puts it in one and attaches its views.

#include "buffer/CurrentFileSettings.h"
#include "buffer/ObjFile.h"
#include "buffer/ObjFileOwner.h"

#include <cstdint>
#include <string>
#include <vector>

class IObjDocView;

class CObjDoc : public IObjFileOwner {
public:
    CObjDoc();
    ~CObjDoc() override;
    CObjDoc(const CObjDoc&) = delete;
    CObjDoc& operator=(const CObjDoc&) = delete;

    CObjFile& GetObjFile() { return m_ObjFile; }

    // ---- Document state ------------------------------------------------------------------------
    void SetModifiedFlag(bool modified = true) override { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }
    void SetDisplayMode(int mode) override;
    const std::string& GetPathName() const { return m_strPathName; }
    // The path, and the title from its file name.
    void SetPathName(const std::string& path);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    // The buffer holds only part of what was read into it: a device read that broke off.
    bool IsIncomplete() const { return m_incomplete; }
    void SetIncomplete() { m_incomplete = true; }
    void AddView(IObjDocView* view);
    void RemoveView(IObjDocView* view);
    void UpdateAllViews();

    // ---- Commands
    // -------------------------------------------------------------------------------- A new buffer
    // (File > New, or the buffer of a device read or upload); it becomes the current document of
    // the family's controller.
    bool OnNewDocument();
    // Opens the file in the default open format and parses it now, so a reading error shows
    // at once. False when the file cannot be opened (message 407 with the path).
    bool OnOpenDocument(const char* path);
    // OnOpenDocument, then the path becomes the document's.
    bool OpenFile(const char* path);
    // Saves the buffer; a failure leaves the modified flag and every file as they were.
    bool OnSaveDocument(const char* path);
    void OnCloseDocument();
    // Offers to save a changed document: false when the user cancels or the save fails.
    bool SaveModified();
    // Saves to the path, or asks for a name when there is none or the save format changed;
    // with replace the saved file becomes the document's path.
    bool DoSave(const char* path, bool replace);
    // File > Save: to the document's path when it can be read and written, else asks.
    bool OnFileSave();
    // File > Save As.
    bool OnFileSaveAs();

    // ---- Current File settings
    // ------------------------------------------------------------------- Runs the shell's settings
    // sheet on the document, applies it on OK, logs the settings.
    void OnSettingsCurrentFile();
    void EditCurrentFileSettings() { OnSettingsCurrentFile(); }
    // The values the sheet opens with.
    CurrentFileSettings GetCurrentFileSettings();
    // Applies the values of a sheet closed with OK: a changed format or per-file setting reads
    // the file again with it.
    void ApplyCurrentFileSettings(const CurrentFileSettings& values);
    // The settings block of the event log.
    std::string FileSettingsText();
    void LogFileSettings();

    // ---- The file on disk ----------------------------------------------------------------------
    // True when the file was modified on disk after the time recorded; with store the new
    // time is recorded.
    bool IsFileChangedOnDisk(bool store);
    // Reads the file again from disk at the next access; the modified flag is cleared.
    bool ReloadFile();
    // The file is opened once more (handed over by a second start, chosen in File > Open)
    // while its window holds only part of it: it may have been mended, so it is read again
    // from its name now, logged as an open; changes made in the window go only when the user
    // agrees. False when the window is left as it was.
    bool OpenedAgain();

private:
    // Discards the pages so the file is read again; a reading error shown before no longer
    // holds the file back. A buffer without a source keeps its bytes and its range.
    void RereadFile();
    bool PromptSaveName(std::string& name, bool replace);
    std::string SuggestedName(bool replace) const;
    void ForgetInControllers();

    CObjFile m_ObjFile;
    // The file's last-modified time in nanoseconds when opened or last saved; 0 when unknown.
    int64_t m_nFileTime = 0;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_incomplete = false;
    bool m_bModified = false;
    std::vector<IObjDocView*> m_Views;
};
