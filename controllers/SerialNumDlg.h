#pragma once
// The serial-numbering model embedded in the Vireo, Halcyon and Garnet controllers: the
// serial-number control file (".sno") of the model or of a favourite, read, edited, and
// rewritten after every number handed out, so numbering goes on from one run to the next.
// Entry 0 holds the next number as text, entry 1 the bytes it becomes in the device, entry 2
// the adjust field. The "Serial Numbering" and "Next Serial Number" windows edit it.

#include "controllers/SerialEncoding.h"
#include "controllers/SnoFile.h"
#include "platform/ReplacementRoom.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CDeviceTypeDlg;

// What the model asks of the controller that embeds it.
class ISerialNumberOwner {
public:
    virtual ~ISerialNumberOwner() = default;
    // The controller's selected device.
    virtual const CDeviceTypeDlg& SerialDevice() const = 0;
    // Runs the serial-number operation now: 1 when it ran.
    virtual int ProgramSerialNumber() = 0;
};

// The windows of serial numbering, installed by the program (scripted in tests).
class ISerialWindows {
public:
    virtual ~ISerialWindows() = default;
    // "Serial Numbering" on the model; the model's rules run its buttons.
    virtual void RunSerialNumbering(class CSerialNumDlg& model) = 0;
    // "Next Serial Number": true when OK stored a number.
    virtual bool RunNextSerial(class CSerialNumDlg& model) = 0;
};

// Installs the windows; returns the previous ones. Null: no window opens.
ISerialWindows* SetSerialWindows(ISerialWindows* windows);
ISerialWindows* GetSerialWindows();

class CSerialNumDlg {
public:
    static constexpr int kSockets = 16;
    static constexpr size_t kDescriptionTyped = 30;

    CSerialNumDlg();

    void SetModel(int model) { m_model = model; }
    void SetFamily(int family) { m_family = family; }
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }
    void SetOwner(ISerialNumberOwner* owner) { m_owner = owner; }
    ISerialNumberOwner* GetOwner() const { return m_owner; }

    // ---- The file's name: "Filename" of "Serial Numbering", of the model (-1) or a favourite
    // Reads the name; false when it is empty. A name that differs from the one held drops the
    // file in memory.
    bool LoadFileName(int slot);
    void SaveFileName(int slot) const;
    // The name, and the file it names read at once, its failure reported now: the settings
    // are loaded at start, from a favourite and when a script ends. False when no file is
    // named.
    bool LoadFavourite(int slot);
    int SaveFavourite(int slot) const {
        SaveFileName(slot);
        return 1;
    }
    const std::string& GetFileName() const { return m_fileName; }
    // Names the control file without reading it: nothing is loaded until it is read.
    void SetFileName(const std::string& path);

    // ---- The file ------------------------------------------------------------------------------
    // Reads the file named in the registry again; unsaved edits are gone. 1.
    int Reload();
    // Reads the named file: false after its message (the file name is then forgotten when the
    // file is not a control file or its conversion was declined). Anything but a regular file
    // (a folder, a FIFO) cannot be opened; a file with other names (hard links) or that the
    // user may not write is refused, since no number could be taken from it.
    bool ReadSnoFile() { return ReadSnoFile(true); }
    // Writes the whole model into the file through a temporary file renamed over it (where a
    // link at the name leads): false after a message that says why.
    bool WriteSnoFile() { return WriteContents(nullptr); }
    void InitNewFile();
    // The name forgotten (also in the registry), nothing loaded. 1.
    int CloseFileImpl();

    // ---- Serial numbering applies to the next Program ------------------------------------------
    // A file is loaded with "Auto Program:" on, and the selected device of the family takes
    // serial numbers of the file's width. Only reads the state: the programmer bar asks it
    // while it paints.
    bool IsActive() const;
    // The file's width fits the selected device, which takes serial numbers.
    bool FitsDevice() const;

    // ---- The number ----------------------------------------------------------------------------
    // Entries 1 and 2 rebuilt from the text; a decimal Binary number too large for its bytes
    // starts again at zero. 1.
    int FormatSerial();
    // The next number, its bytes, and the file written: false when the write failed (the
    // number in memory has advanced all the same).
    bool AdvanceSerial();
    // What the last message about the file said (why it could not be opened, read, written or
    // locked), for the event log of a run.
    const std::string& LastFailure() const { return m_failure; }
    // A number handed out to a device: its text and its entries' bytes and addresses, kept
    // while the model already holds the number after it.
    struct Taken {
        std::string text;
        uint32_t address = 0;
        int length = 0;
        std::array<uint8_t, SerialEntry::kDataSize> bytes{};
        uint32_t adjustAddress = 0;
        int adjustLength = 0;
        std::array<uint8_t, SerialEntry::kDataSize> adjustBytes{};
    };
    // Hands out the next number: under the file's lock, the number is read from the file as
    // it is now (another station may share it), the model advances and the file is written
    // before any of the number's bytes go to a device, so a crash at any moment after can
    // lose the number but never hand it out twice. taking is called with the number between
    // its read and the file's write, so that what it records (the event log) is there
    // whatever ends the program after. Edits of the window not yet saved go into the file
    // with it. False after a message, with nothing handed out, when the file could not be
    // locked (its holder stuck, or the wait stopped), read or written.
    bool TakeSerial(Taken& taken, const std::function<void(const Taken&)>& taking = {});
    // Whether the numbers of a programming cycle can be taken, asked before any device of the
    // cycle is worked on: the file one of one name that the user may write, in a folder where
    // its new copy can be made, its lock to be had, the file read under it as a take reads it
    // (a control file still, whose number fits the encoding the window's edits give), and room
    // on the disk made for the new copy of every number the cycle may take (one a socket of
    // the programmer): a take then cannot fail for a full disk. False after the message a take
    // would give; the event log says why nothing is programmed.
    bool CanTakeSerial();
    // The room the last CanTakeSerial made and the cycle did not use is given back.
    void ReleaseRooms() { m_rooms.clear(); }
    // What became of a number given back.
    enum class Returned {
        Again,      // the file holds it again: the next device gets it
        TakenSince, // another station took the number after it: it is not handed out again
        FileFailed, // the file could not be locked, read or written (the message said so)
    };
    // The programmer refused the number before any of its bytes went out: it is handed out
    // again, and the file written back, unless another station took the next one meanwhile.
    Returned ReturnSerial(const Taken& taken);
    void UpdateLengths();
    int GetMaxSerialLength() const { return Encoding().GetMaxLength(); }
    bool HasWordOrder() const { return Encoding().HasWordOrder(GetSerialLength()); }
    int IsWordWidth() const { return Encoding().IsWordWidth() ? 1 : 0; }
    int GetAdjustLength() const { return Encoding().GetAdjustLength(GetSerialLength()); }
    static int HexDigitValue(char c) { return CSerialEncoding::DigitValue(c); }
    int GetSerialLength() const { return m_file.entries[1].length; }
    uint32_t GetSerialAddress() const { return m_file.entries[1].address; }
    const uint8_t* GetSerialBytes() const { return m_file.entries[1].data.data(); }
    uint32_t GetAdjustAddress() const { return m_file.entries[2].address; }
    const uint8_t* GetAdjustBytes() const { return m_file.entries[2].data.data(); }
    // The characters of the number's text, no more than its field holds: a file may give a
    // length its format does not allow.
    int GetTextLength() const {
        return std::min(Encoding().GetTextLength(GetSerialLength()),
                        static_cast<int>(SerialEntry::kDataSize - 1));
    }
    std::string GetText() const;

    // ---- The numbers each socket received in this run
    // --------------------------------------------
    // The number a socket received in this run.
    void SetSocketSerial(int socket, const std::string& text);
    const std::string& GetSocketSerial(int socket) const;
    void ClearSocketSerials();

    // ---- State ---------------------------------------------------------------------------------
    bool IsLoaded() const { return m_loaded; }
    bool IsNotSaved() const { return m_notSaved; }
    // A new file, or a field whose value differs from the file as it was read or last
    // written: a value put back as it was is no change.
    bool IsModified() const { return m_notSaved || Changed() != 0; }
    int GetMode() const { return m_file.mode; }
    CSerialEncoding Encoding() const { return CSerialEncoding(m_file.settings); }
    const SnoContents& Contents() const { return m_file; }

    // ---- Edits of the "Serial Numbering" window ------------------------------------------------
    // The description as typed (UTF-8): at most 30 characters kept. The text the window showed
    // of the file's description, typed back, keeps the file's own bytes: a description the
    // edit cannot hold as it is (all 32 bytes, or one in another character set) is no change.
    void SetDescription(const std::string& text);
    // The description as the window shows it: its text, or, where its bytes are not UTF-8,
    // their Latin-1 characters.
    std::string DescriptionText() const;
    void ChooseFormat(int format);
    void ChooseWordWidth(bool word);
    void ChooseDecimal(bool decimal);
    void ChooseLength(int bytes);
    void ChooseMsFirst(bool on);
    void ChooseMsByteFirst(bool on);
    void ChooseAdjust(int adjust);
    // The next number as typed: right-aligned, zero-filled. False (nothing stored) when it
    // holds a character the base does not allow or is longer than the text.
    bool EnterNextSerial(const std::string& typed);
    // OK of "Next Serial Number": an entry left empty keeps the number; anything else as
    // EnterNextSerial.
    bool AcceptNextSerial(const std::string& typed);
    // A device address typed in device units (words for word width): up to 8 hexadecimal
    // digits. False (nothing stored) otherwise.
    bool EnterSerialAddress(const std::string& typed) { return EnterAddress(1, typed); }
    bool EnterAdjustAddress(const std::string& typed) { return EnterAddress(2, typed); }
    // A device address in device units, as the window shows it.
    std::string AddressText(int entry) const;
    void SetAutoProgram(bool on);
    // "Save As": the chosen path with its last component's extension made ".SNO".
    static std::string SnoPath(const std::string& chosen);

    // ---- The window's file commands ------------------------------------------------------------
    void NewFile();
    // Opens a chosen file: its name kept and read. False when it did not load.
    bool OpenFile(const std::string& path);
    // Writes the file under its name (as the window's OK does), and the name to the registry.
    bool SaveFile();
    bool SaveFileAs(const std::string& chosen);
    // Cancel of the window: the edits are dropped, the file read again.
    void AbandonEdits();
    // "Program Serial Number": refused (140) for a device that takes no serial numbers of the
    // file's width, and (418) for a file never saved; else the owner's operation. 1 when it
    // ran.
    int ProgramNow();

    // ---- What the "Serial Numbering" window shows
    // ------------------------------------------------ "NOT SAVED" for a new file, else the file's
    // name.
    std::string FileNameText() const;
    // The lengths the format offers, in bytes, each with its text (words for word width).
    struct LengthItem {
        std::string text;
        int bytes;
    };
    std::vector<LengthItem> LengthItems() const;
    // "nibbles", "words" or "bytes".
    const char* LengthUnit() const;
    // "Word Order:" for word width or a Unicode format, else "Byte Order:".
    const char* OrderLabel() const;
    // "Up to 4 hexadecimal characters": what the next number may hold.
    std::string HintText() const;
    // OK: a file never saved asks whether to abandon it (No keeps the window open); a loaded
    // file that the window changed is written and named in the registry. The window's writes
    // (OK, Save, Save As onto the file itself, however it is named) go into the file as it is
    // now, under its lock, and change only the fields edited in the window since the file was
    // read or written: another station may have taken numbers or switched Auto Program while
    // the window was open. True when the window closes.
    bool OnOk();
    // Cancel: after a change asks whether to abandon it (No keeps the window open); the edits
    // are then dropped and the file read again. True when the window closes.
    bool OnCancel();

    // ---- Scripts -------------------------------------------------------------------------------
    bool LoadFile(const std::string& path);
    int CloseFile() { return CloseFileImpl(); }
    // The "Next Serial Number" window on the number the file holds now, then the file
    // written; it keeps its own number unless one was typed. 0 without a loaded file.
    int EditNextSerial();
    int GetNextSerial(std::string& text) const;
    bool IsFileLoaded() const { return m_loaded; }
    // "Auto Program:" set in the file as it is now, nothing else changed. 0 without a loaded
    // file, and after its message when the file could not be written.
    int SetMode(int mode);

private:
    // The fields of the file the window may change, each written only when its value changed
    // here.
    enum EditedField : unsigned {
        EDITED_DESCRIPTION = 1,
        EDITED_MODE = 2,
        // The settings word, the lengths and the entry count.
        EDITED_ENCODING = 4,
        EDITED_ADDRESS = 8,
        EDITED_ADJUST_ADDRESS = 16,
        // The next number: typed, made zeros by a change of its form, or a new file's.
        EDITED_NUMBER = 32,
        EDITED_ALL = 63,
    };
    enum class SnoStep { Open, Read, Write };
    // What a wait for the file's lock was for, which its message says when it ran out.
    enum class LockFor { Taking, Saving };

    // The fields whose values differ from the file as it was read or last written
    // (EditedField); all of a new file.
    unsigned Changed() const;
    // The file as it is now is what the model holds: nothing is changed.
    void Unchanged() {
        m_read = m_file;
        m_beforeForm.reset();
        m_resetByForm = 0;
    }
    // What a change of the number's form may reset besides the form itself.
    enum FormReset : unsigned {
        RESET_NUMBER = 1,
        RESET_MS_FIRST = 2,
        RESET_MS_BYTE_FIRST = 4,
        RESET_ADJUST = 8,
    };
    // A change of the number's form (Stored as, Data Width, Displayed as, Length): the values
    // it resets are put back as they were before the form left the file's, once the form is
    // the file's again, so a field put back as the file holds it is no change at all.
    void ChangeForm(const std::function<void()>& change);
    // The number's form: its format, width, base and length.
    static bool SameForm(const SnoContents& a, const SnoContents& b);
    static unsigned ResetsBetween(const SnoContents& before, const SnoContents& after);
    // A value chosen in the window is the window's own, no longer one a change of form reset.
    void Chosen(FormReset value) { m_resetByForm &= ~static_cast<unsigned>(value); }
    // The file's lock, waited for while its holder gets on with its work; false after a
    // message when the holder is stuck, or the wait was stopped.
    bool LockFile(class CFileLock& lock, LockFor purpose);
    // The wait for the lock was stopped: noted in the event log, no box.
    void WaitStopped();
    // A wait for the lock lasts: said as a line, and shown as the progress returned (begun;
    // null when there is none to show).
    class IProgress* SayWaiting() const;
    // The locked file read, as it is now (converted when old); false after a message.
    bool ReadLockedContents(const class CFileLock& lock, SnoContents& into);
    // The locked file read into the model, the edits dropped; false after a message.
    bool ReadLocked(const class CFileLock& lock);
    // Writes the model under the file's lock (a file not there is made). overFile: only the
    // fields edited here replace those of the file as it is now. False after a message.
    bool WriteUnderLock(bool overFile);
    // The file as it is now with the fields edited here over it, in merged. False when the
    // number that results does not fit the encoding that results (another station changed
    // the encoding meanwhile).
    bool MergeEdits(const SnoContents& now, SnoContents& merged) const;
    // What the window would write into another file: its edits over its own file as that holds
    // it now (read under its lock), or all of it for a file it has not saved. False after the
    // message why the file could not be read.
    bool CurrentContents(SnoContents& contents);
    // The model becomes MergeEdits of the file as it is now. False, after a message and with
    // the model as it was, when they do not fit.
    bool ApplyEditsOver(const SnoContents& now);
    // The whole model written into the file, through room made for it when there is some.
    bool WriteContents(CReplacementRoom* room);
    // The text of entry 0 advanced to the next number, and its bytes rebuilt.
    void AdvanceText();
    // Message 115 for a file that is no control file, said also for the event log.
    void NotSnoFile();
    // ReadSnoFile; forgetRefused: a file that is no control file, or whose conversion was
    // declined, is forgotten, also in the registry (not when the window only tries a file).
    bool ReadSnoFile(bool forgetRefused);
    // The file read under its lock as a take reads it, and the window's edits fit over it;
    // false after a message.
    bool CanReadAsTaken();
    // Room on the disk for a new copy of the file for every number the cycle may take; false
    // after a message.
    bool MakeRooms(const std::string& path);
    // A description's bytes as the window shows them.
    static std::string ShownText(const std::string& description);
    static std::string TextOf(const SerialEntry& text);
    // The message of a file that could not be opened, read, written or locked, with why.
    void FileFailed(SnoStep step, int error);
    void Refuse(uint32_t message, const std::string& text);
    bool EnterAddress(int entry, const std::string& typed);
    void ResetText();
    void SetLength(int bytes);
    // The changes of form as Stored as, Data Width, Displayed as and Length make them, with
    // what each resets.
    void SetFormat(int format);
    void SetWordWidth(bool word);
    void SetDecimal(bool decimal);
    void SetLengthResetting(int bytes);
    // The named file read afresh: loaded when it could be read.
    void ReadNamedFile();

    int m_model = 0;
    int m_family = 0;
    ISerialNumberOwner* m_owner = nullptr;
    std::string m_fileName;
    SnoContents m_file;
    bool m_loaded = false;
    bool m_notSaved = false;
    // The file as it was read or last written: a field is written only when it differs.
    SnoContents m_read;
    // The model as it was when the form last left the file's, and what changes of form have
    // reset since (FormReset).
    std::optional<SnoContents> m_beforeForm;
    unsigned m_resetByForm = 0;
    std::string m_failure;
    std::array<std::string, kSockets> m_socketSerial;
    // Room for the new copies of the file that the numbers of the cycle under way take.
    std::vector<CReplacementRoom> m_rooms;
};
