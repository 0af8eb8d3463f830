#pragma once
// The object document: owns one object buffer and ties its life to the new, open, save,
// reload and close commands; writes what it does to the event log, applies the Current File
// settings and notices when another program changes the file on disk. It has no window: the
// application shell puts it in one and attaches its views.

#include "buffer/CurrentFileSettings.h"
#include "buffer/ObjFile.h"
#include "buffer/ObjFileOwner.h"
#include "platform/FileUtil.h"

#include <cstdint>
#include <optional>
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
    // The file its name holds now is not the one the window read (another program saved over
    // it, by a rename or in place), and not the version the user chose to keep the window's
    // changes over.
    bool IsFileChangedOnDisk();
    // How the window follows a file another program changed: asking (message 463, or the
    // question when the window holds changes), or in a run nobody attends, where it is read
    // again with a line in the event log and refused when the window holds changes. Told: a
    // box has just said that the file changed (an operation refused it): a window without
    // changes reads it again with only the line, one with changes asks later, when the window
    // is taken again. Saving: as Ask, for a save of the window into another file; a name that
    // cannot be read now is noted without a box (the save keeps the window's bytes, as the box
    // would advise, and says itself whatever keeps it from doing so).
    enum class Follow { Ask, Unattended, Told, Saving };
    // Before the window's bytes go anywhere (a device, another file, the view): a window whose
    // file another program changed reads the file that bears its name now, or keeps its own
    // changes where the user says so. False when the bytes must not be taken (a run cannot
    // ask about changes it would lose).
    bool FollowFileOnDisk(Follow how);
    // Reads the file that bears the name now, from the next access; the modified flag is
    // cleared and the views forget what belonged to the old contents.
    bool ReloadFile();
    // The file is opened once more (handed over by a second start, chosen in File > Open):
    // where its window holds only part of it, or another program changed it since, it is read
    // again from its name now, logged as an open; changes made in the window go only when the
    // user agrees. False when the window is left as it was.
    bool OpenedAgain();
    // The window follows the file its name holds (false once the name held nothing it could
    // read, said once: the window keeps what it read, until a readable file is there again).
    bool FollowsItsName() const { return !m_unfollowed; }
    // Counts the times the window started over from its file (opened, read again): bytes taken
    // under one count are of one version of it.
    uint64_t GetReadGeneration() const { return m_readGeneration; }

private:
    // Discards the pages so the file is read again; a reading error shown before no longer
    // holds the file back. A buffer without a source keeps its bytes and its range.
    void RereadFile();
    bool PromptSaveName(std::string& name, bool replace);
    // The format the window's data is saved in: the save format, or the one a format only
    // read is saved in.
    int SaveFormat() const;
    std::string SuggestedName(bool replace) const;
    void ForgetInControllers();

    CObjFile m_ObjFile;
    // Asks before a save onto the window's own file writes over what another program saved
    // there since the window read it; false when the user says no.
    bool MaySaveOver(const std::string& name);
    // A window whose file changed under it can still give every byte it stands for (pages it had
    // not read may be gone): false after one message, nothing written to the name.
    bool CanSaveWhole();
    // The version of the file the user chose to keep the window's changes over: not asked
    // about again.
    std::optional<FileIdentity> m_keptOver;
    // A box about the file is up: what comes meanwhile (another focus) does not ask again.
    bool m_following = false;
    // The name held nothing the window could read (m_unfollowedAt: what it held then). The
    // window follows the name again once it holds something else.
    bool m_unfollowed = false;
    // What a name holds, as far as telling another thing there goes.
    struct NameState {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        unsigned type = 0;
        int64_t modified = 0;
        bool operator==(const NameState&) const = default;
    };
    static NameState StateAt(const std::string& path);
    NameState m_unfollowedAt;
    // Says why the name cannot be read (its errno), once, and stops following it.
    void StopFollowing(const std::string& path, int error, bool say = true);
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_incomplete = false;
    bool m_bModified = false;
    uint64_t m_readGeneration = 0;
    std::vector<IObjDocView*> m_Views;
};
