#pragma once
// The frame every device operation of every controller follows. Command side: the checks in
// their fixed order (connection mode, device type, permission, the object window worked on,
// the file's width, serial numbers, format and special settings), then the operation report
// built and run, again while Repeat or the next device of a set asks for it. Body side: the
// result rule, the two ways a body judges a block transfer, and the last report.
//
// The frame holds what every controller's bodies share (the running report, its title, the
// target document, the script flags, the repeat requests) and is the report's runner: it
// hands the report's timer to its controller's dispatch.

#include "controllers/OperationReport.h"
#include "link/HostStatusRecord.h"

#include <cstdint>
#include <memory>
#include <string>

class CDeviceTypeDlg;
class CHostProt;
class CObjDoc;
class CObjFile;
class IReportDocument;

// What a body knows of its window besides the bytes, taken with them (COperationFrame::TakeFacts).
struct WindowFacts {
    // The address range its reader found (the buffer's own without a reader); rangeValid when
    // there is one.
    uint32_t low = 0;
    uint32_t high = 0;
    bool rangeValid = false;
    // The buffer's highest address, whatever the reader found.
    uint32_t bufferHigh = 0;
    // The buffer's format, its reader's format and variant (0 without a reader).
    int format = 0;
    int readerFormat = 0;
    int formatVariant = 0;
    int dataWidth = 0;
    uint32_t windowSize = 0;
    uint32_t fuseCount = 0;
    uint16_t fuseChecksum = 0;
    // The reader's fill value; hasFill without a reader is false.
    uint16_t fill = 0;
    bool hasFill = false;
};

// What the frame asks of its controller.
class IFrameController {
public:
    virtual ~IFrameController() = default;
    // The body of an operation code; 0 closes the report.
    virtual int RunOperation(int operationCode) = 0;
    // The report closes: the Vireo and Halcyon send "HI" here.
    virtual void OnReportClosing() {}
    // The device sits in the Vireo's JTAG/ISP adapter.
    virtual bool UsesJtagAdapter() const { return false; }
    virtual CDeviceTypeDlg& DeviceModel() = 0;
    // The controller's protocol object; null for the Pelican, which has none.
    virtual CHostProt* Protocol() = 0;
    // How many steps that work on the devices (operations, transfers, special functions) its
    // protocol has started, for the program's life; 0 without one.
    virtual uint64_t DeviceSteps();
    // What the report is told of the programmer: its model code and family.
    virtual int ReportModel() const = 0;
    virtual int ReportFamily() const = 0;
    // The gang report's master/split setting; -1 for the single-site families.
    virtual int MasterSplit() const { return -1; }
    // Serial numbering applies to the next Program, and with 16-bit numbers.
    virtual bool SerialNumberingActive() const { return false; }
    virtual bool SerialNumbersWordWidth() const { return false; }
    // The numbers of the cycle about to start can be taken from the serial-number file (and
    // room on the disk is kept for the file's new copies: CSerialNumDlg::CanTakeSerial).
    virtual bool SerialNumberTakeable() { return true; }
    // The command's cycles are over: the room kept for numbers not taken is given back.
    virtual void SerialNumberingDone() {}
    // A file of this reader format (and POF variant) may go to a device requiring fileKind:
    // the frame's format table, unless the family keeps one of its own.
    virtual bool AcceptsFormat(int fileKind, int readerFormat, int formatVariant) const;
};

// The connection modes a command runs in.
enum FrameModes : int {
    FRAME_ANY_MODE = 0,       // its caller checked (the append started from its dialog)
    FRAME_ONLINE_OR_DEMO = 1, // Vireo, Halcyon, Pelican
    FRAME_ONLINE_ONLY = 2,    // Garnet
};

// Whether the connection mode in force is one of the modes.
bool ConnectionModeAllows(int modes);

// What the device must allow.
enum FramePermission : int {
    PERMIT_ANY = 0,
    PERMIT_READ = 1,   // not marked "no read": 140
    PERMIT_ERASE = 2,  // erasable: 140
    PERMIT_WRITE = 3,  // not read-only: 120
    PERMIT_APPEND = 4, // not marked "no append": 140; then not read-only: 120
    PERMIT_MANUAL = 5, // not marked "no manual programming": 140; then not read-only: 120
};

// The object window the command works on.
enum FrameTarget : int {
    TARGET_NONE = 0,
    TARGET_WINDOW = 1, // the active object window, asking to open one (kind 0)
    // The same, without reading the start of a file opened for it.
    TARGET_WINDOW_UNREAD = 2,
};

// The file checks, as bits.
enum FrameFileCheck : unsigned {
    CHECK_WIDTH = 1,
    CHECK_SERIAL_WIDTH = 2,
    CHECK_FORMAT = 4,
    CHECK_SPECIALS = 8,
    // The cycle takes a serial number when numbering is active: whatever would refuse it is
    // found before any device is worked on.
    CHECK_SERIAL_NUMBER = 16,
    // The file holds bytes for the programmer's RAM: data, or a POF of the packet that holds
    // data (not a fuse map, a JTAG program or vector file).
    CHECK_RAM_DATA = 32,
    // The file is a JAM/STAPL program, or an XSVF file: what the players play, whatever device
    // is selected.
    CHECK_JAM = 64,
    CHECK_XSVF = 128,
};

// One command of a controller, as a row of its command table.
struct FrameCommand {
    int code;       // OperationCode
    uint32_t title; // report title id
    int modes = FRAME_ONLINE_OR_DEMO;
    bool needsType = true;
    int permission = PERMIT_ANY;
    int target = TARGET_NONE;
    // FrameFileCheck bits. Each take of its window checks them again (but the serial numbers'
    // and the special settings'): a file saved over meanwhile must still be one the device
    // takes.
    unsigned fileChecks = 0;
    bool showsFileName = false;
    // Program and the players: Repeat is offered, and the command runs again while Repeat or
    // the next device of a set asks for it.
    bool repeats = false;
    // Its body takes the bytes of the target window found before it (a download into the
    // programmer's RAM); a command that finds its window (target) takes them too.
    bool takesFile = false;

    // The body takes the bytes of the frame's target window.
    bool TakesWindow() const { return target != TARGET_NONE || takesFile; }
};

class COperationFrame : public IOperationRunner {
public:
    explicit COperationFrame(IFrameController& controller) : m_controller(controller) {}

    // ---- Command side ------------------------------------------------------------------------
    // Runs the command's checks, then its report. 1 when the report was shown, 0 when a check
    // stopped it (its message, or in the wrong mode a beep, already given) or a stop was
    // requested meanwhile (platform/StopRequest.h).
    int RunCommand(const FrameCommand& command);
    // The checks alone, for commands that open a dialog before their report: the connection
    // mode, the device type and what the device allows. False when one stopped the command.
    bool CheckCommand(const FrameCommand& command) { return CheckDevice(command); }
    // The command's file checks on the target window, for a command that found it and asks
    // before its report (its message shown when one fails). Each take checks them again.
    bool CheckTargetFile(const FrameCommand& command);
    // Finds the object window an operation works on. Kinds 0, 1, 2 take the active object
    // window; without one, kind 2 fails, kind 0 asks whether to open a file (message 415), and
    // kinds 0, 1 and 3 run File > Open and take what it opened. Stores the target.
    int GetTargetObjectFile(int kind);
    // For a body that needs a window before its first exchange (a special operation that
    // programs bytes of the window): kind 0's window, taken as every road takes one
    // (TakeWindow). 1, or 0 after its message.
    int TakeTargetObjectFile();
    // A file of this reader format (and POF variant) may go to a device requiring fileKind.
    static bool IsFormatCompatible(int fileKind, int readerFormat, int formatVariant);
    // The report's file line: the path of the file the operation takes, marked when it was
    // not loaded whole; "Unsaved File" for a window without a file.
    static std::string FileLine(CObjDoc& document);
    // For its lifetime the commands take the window only as the version of its file it holds
    // now: one that finds it changed (another program saved over the file, or the window read
    // it again) sends nothing from it, after one message. An operation made of several
    // commands (the EPROM-index append: the block's record, then the block) holds its file so.
    class CHoldVersion {
    public:
        CHoldVersion(COperationFrame& frame, CObjDoc& document);
        ~CHoldVersion();
        CHoldVersion(const CHoldVersion&) = delete;
        CHoldVersion& operator=(const CHoldVersion&) = delete;

    private:
        COperationFrame& m_frame;
    };
    // The window still holds the version a CHoldVersion holds of it (or none is held): false
    // after the message that says the file changed.
    bool HoldsVersion(CObjDoc& document);

    // ---- The window's bytes ------------------------------------------------------------------
    // The one way to the bytes of the window an operation works on (the target): controllers,
    // special functions and the players take them here, and have no other. Each take finds the
    // window (one closed meanwhile is said) and checks it at that moment: the file its name
    // holds now (read again first where another program changed it, or the window's changes
    // kept where the user says so), whole, of a format and width the command takes. Within one
    // body (and one held operation) the first take fixes the version: every later take is of
    // that version while it is still the file at the name, or takes nothing after one message,
    // as does every take after it in that body, which then never passes (its devices rejects
    // where anything had gone to them). False after the message; out holds nothing then.
    // defined, when given, gets 1 for each byte the file defines, else 0.
    [[nodiscard]] bool TakeBytes(uint32_t address, uint32_t count, uint8_t* out,
                                 uint8_t* defined = nullptr);
    // The target's facts (range, format, widths, fuse sums), taken as TakeBytes takes bytes.
    [[nodiscard]] bool TakeFacts(WindowFacts& facts);
    // A take of the running body was refused: nothing more goes out in it.
    bool TakeRefused() const { return m_takeRefused; }
    // Bytes into the target window as defined bytes (the device image the EPROM-index append
    // builds its record in, the special data a dialog edits): false, after the message that
    // names the command, at the first byte it could not keep.
    [[nodiscard]] bool StoreBytes(uint32_t address, const uint8_t* bytes, uint32_t count,
                                  const std::string& command);
    // The target's range reaches top, raised where it ended below: true when it was.
    bool RaiseTargetRange(uint32_t top);
    // The target's edit mode, and its views drawn again.
    bool TargetEditMode() const;
    void SetTargetEditMode(bool on);
    void UpdateTargetViews();
    // The comparison of the window the command took (source) with the window a body read from
    // the device (the target), into a new report window: the source taken as TakeBytes takes
    // it, whole, or nothing compared after one message. 1 when the report was written whole.
    int CompareWithRead(CObjDoc* source);
    // Last Report: the report of the status record the protocol holds (message 159 when no
    // operation has reported yet).
    int ShowLastReport();
    // Its body (operation code 12).
    int DoLastReport();

    // ---- Body side ---------------------------------------------------------------------------
    // The start of every body: a new body has seen no abort and no refusal yet.
    void BeginBody() {
        m_interruption = 0;
        m_interruptedSockets = 0;
        m_declined = false;
        WatchTargetFile();
    }
    // The body ends before its result because the operator answered a question so (Abort
    // when asked for a blank device, Cancel when asked to fill an empty socket): the device
    // was not done, but no step failed.
    void DeclinedByOperator() { m_declined = true; }
    // How many bodies a failed step stopped before their result (a refused or failed command,
    // a check that said stop, a corrupted transfer, a broken link), since the program started:
    // each was a failed operation, and each device it worked on counts as a reject.
    uint64_t StoppedOperations() const { return m_stoppedOperations; }
    // The last body was stopped so.
    bool LastOperationStopped() const { return m_lastStopped; }
    // Judges a block transfer of the device-data downloads and the verify passes: 1 go on, 0
    // stop (the message shown).
    int CheckTransferResult(int transferResult);
    // Judges a data download of programming and append: failures of the device become the
    // socket's code and the body goes on; the others stop as above.
    int CheckProgramTransferResult(int transferResult);
    // The message that stops a body for a transfer result every family judges alike (the
    // device absent, refusals, an abort); 101 for a result without one.
    static uint32_t TransferMessage(int transferResult);
    // The box of an operation its report's Abort broke off: "Aborted by user", or the signal
    // that is ending the program, which no user pressed.
    static void ShowAborted();
    // The text an abort shows, by the same rule.
    static std::string AbortedText();
    // The user aborted, or the programmer refused a step, during this body. A stop requested
    // meanwhile (the report's Abort, a signal, the program's end) is an abort, whether or not
    // a transfer heard it: no step starts after it, and the body never passes.
    bool WasInterrupted() const {
        HearStop();
        return m_interruption != 0;
    }
    // The target's file failed to give some of its bytes while this body took them: fill went
    // in their places, so the body never passes.
    bool FileFailedInBody() const;
    // Notes an abort or a refusal a body met in a transfer it judges itself: the devices from
    // `socket` on (a gang works its sockets in turn) were not done to the end.
    void NoteTransferResult(int transferResult, int socket = 0);
    // Since the interruption no socket is done to the end (the steps that finish every socket
    // were left out).
    void InterruptEverySocket() {
        if (WasInterrupted())
            m_interruptedSockets = kAllSockets;
    }
    // The status record as the operator must see it: a socket the interruption caught never
    // passes, whatever the programmer reports of it (a failure it found stays).
    void MarkInterruptedSockets(HostStatusRecord& status) const;
    // The end of a body: an interrupted body shows why (on socket 0 of a single-site report)
    // and never passes; then Finish and the result rule: 1 keeps the report open, 0 (a pass
    // while unattended) closes it.
    int FinishBody(bool statusOk);
    // The end of a body that closes its report at once (an upload of the RAM, which the new
    // window shows; a download into the RAM): the body came to its end, and what it made is
    // whole.
    void NoteBodyEnded() { m_finished = true; }
    // The result rule alone; it also notes whether the body passed.
    int ResultRule(bool statusOk) const;
    // The body of the last operation reached its result and passed: its status was good and
    // nothing interrupted it. False for a body that stopped before its result.
    bool LastOperationPassed() const { return m_passed; }
    // Notes the judgement of a body that keeps its report open whatever its result.
    void NoteResult(bool passed) const { m_passed = passed; }
    // The operator pressed Abort (or Esc where Esc aborts) in a report since the abort was
    // last forgotten: a script's run ends on it.
    bool OperatorAborted() const { return m_operatorAborted; }
    void ForgetOperatorAbort() { m_operatorAborted = false; }

    // ---- What the bodies share -----------------------------------------------------------------
    COperationReport* Report() const { return m_report; }
    void SetReportTitle(uint32_t id);
    uint32_t GetReportTitle() const { return m_reportTitle; }
    // The target: a window of the shell, forgotten when it closes. Its bytes are taken only
    // through TakeBytes.
    CObjDoc* GetTargetDocument() const { return m_targetDocument; }
    void SetTargetDocument(CObjDoc* document) { m_targetDocument = document; }
    // A new untitled object document for a body's data (a read, an upload), in the selected
    // device's format, made the target; the buffer the body fills, null when the shell could
    // not make one.
    CObjFile* NewTargetBuffer(uint32_t size);
    // The window the running body made: shown with what it holds now (modified: a change the
    // user would lose on closing it), or closed.
    void ShowNewWindow(bool modified);
    void CloseNewWindow();
    // Closes a document a body made, which is then no longer the target.
    void CloseDocument(CObjDoc* document);
    // Stores bytes a body read from the device (or the programmer's RAM) into the window it
    // made for them, all defined. False, after the message that says why, at the first byte the
    // window could not keep: the body stops there as at a failed step, and its window is closed
    // when the body ends, never kept as part of the read.
    [[nodiscard]] bool StoreRead(CObjFile& buffer, uint32_t address, const uint8_t* bytes,
                                 uint32_t count);

    bool repeatRequested = false;
    bool nextDevicePending = false;
    // Set by a script statement: a body that passes closes its report by itself.
    bool unattended = false;
    // For a whole script: no Repeat, no interactive warnings.
    bool scriptRunning = false;
    // The special settings were looked at (or the question about them answered) since the
    // device was selected.
    bool specialsExamined = false;

    // The report closes: "HI" returns the programmer to idle, unless the programmer cannot be
    // brought back in step (its message has been shown already).
    void ReturnProgrammerToIdle();

    // ---- The report's runner -------------------------------------------------------------------
    // Runs the body; a window the body made and then broke off from (a link lost, a refusal,
    // an abort) is marked incomplete, and one that could not keep what was read is closed.
    int RunOperation(int operationCode) override;
    void OnReportOpened() override;
    void OnReportClosing() override { m_controller.OnReportClosing(); }
    void OnRepeatRequested() override { repeatRequested = true; }
    bool IsScriptRunning() const override { return scriptRunning; }
    bool UsesJtagAdapter() const override { return m_controller.UsesJtagAdapter(); }

private:
    // A window as one version of its file: its document and how often it had started over from
    // its file.
    struct WindowVersion {
        const CObjDoc* document = nullptr;
        uint64_t generation = 0;
    };
    static WindowVersion VersionOf(const CObjDoc& document);
    static bool IsVersion(const WindowVersion& version, const CObjDoc& document);
    // The one check every road takes before a window's bytes go to a device or the programmer's
    // RAM, at the command's door and again as each body starts (after the command's dialog, on
    // each Repeat, for each device of a set): the window holds the file its name holds now (a
    // file another program changed is read again, or the window's changes kept where the user
    // says so), the user agrees to a window that holds only part of its file, and every page it
    // may give can be had. A body that goes on with a version (the next device of a set, a
    // held version) takes only that one. False after one message: nothing is sent.
    bool TakeWindow(CObjDoc& document);
    // The window holds the version kept of it; false after one message.
    static bool KeepsVersion(const WindowVersion& version, CObjDoc& document);
    // The body's check of the command's window as it starts (TakeWindow), before the device
    // is worked on; its file line follows what the window now is.
    bool TakeWindowForBody();
    // The check of every take (TakeBytes): the window found, taken as TakeWindow takes it, or
    // as the version the body's first take fixed. Null after its message; within a body,
    // every take after a refusal is refused without one.
    CObjDoc* TakenWindow();
    bool TakesNow(CObjDoc& document);
    // What a file must be for the command (its file checks: width, format, RAM data); false
    // after the message.
    bool AcceptsWindow(CObjDoc& document, unsigned checks);
    // The report's file line says what the window is now (read again, no longer at its name).
    void FollowFileLine(CObjDoc& document);
    // A body whose window could not be taken: nothing was sent, the report closes.
    void NotStarted();
    // A body a failed step stopped after it had worked on the device: the report stays open with
    // why (the last error shown), and its devices count as rejects.
    void KeepStoppedReport(const std::string& why);
    // The object window of kind 0 (asking to open a file when there is none), its start read
    // when readStart, and only one the operation may take; null when there is none.
    CObjDoc* FindObjectWindow(int kind, bool readStart);
    // A window whose file was not loaded whole, or that holds a read that broke off, holds only
    // part of what it stands for: the user is asked first, and a script is refused (its
    // message shown).
    bool TakesDocument(CObjDoc& document);
    // A window whose file another program changed since it read it reads the file its name
    // holds now first (or keeps the changes the user chose to keep); false when a script cannot
    // take it.
    bool TakesCurrentFile(CObjDoc& document) const;
    // Every byte the window may give can be had: false, after one message, where a page cannot
    // be brought in; nothing has gone to the device.
    bool CanTakeWhole(CObjDoc& document) const;
    // The name a message gives the window's file.
    static std::string DocumentName(const CObjDoc& document);
    // The window found for a command (kind 0), its start read when readStart; the target.
    bool FindTargetWindow(bool readStart);
    // The report of a body the file failed while its bytes went out: why, and a reject.
    void ShowFileFailedInTransfer();
    // Notes the target's load failures as the body starts.
    void WatchTargetFile();
    // The checks of steps 2 to 5; false when one stopped the command.
    bool CheckDevice(const FrameCommand& command);
    bool CheckFile(const FrameCommand& command, CObjDoc* document);
    // A command whose cycle takes serial numbers (when numbering is active) can take them now;
    // false after the message why not.
    bool SerialNumbersTakeable(const FrameCommand& command);
    int RunReport(const FrameCommand& command, uint32_t title);
    // The socket code a device failure of a programming download becomes; 0 when it stops.
    int ProgramFailureCode(int transferResult) const;
    int StepRefusal();
    // A stop requested since the body began is taken as an abort of every socket.
    void HearStop() const;
    // Why the body did not pass (message why), in the report's status line and on socket 0 of
    // a single-site report; the result picture of a failure.
    void ShowInterruption(uint32_t why);
    // The result picture of a failure: its text on socket 0 of a single-site report, the
    // overall result failed.
    void ShowFailure(const std::string& text);
    // A body a failed step stopped: the devices it had not finished are rejects in the status
    // record, whatever the programmer reported of them before the step.
    void TakeStoppedBody();

    IFrameController& m_controller;
    COperationReport* m_report = nullptr;
    uint32_t m_reportTitle = 0;
    CObjDoc* m_targetDocument = nullptr;
    // The document the running body made, and whether the body came to its Finish.
    CObjDoc* m_newDocument = nullptr;
    bool m_finished = false;
    // A byte the body read could not be kept in its window.
    bool m_readNotKept = false;
    static constexpr uint16_t kAllSockets = 0xFFFF;
    // 0, or the transfer result (aborted or refused) that interrupted the body.
    mutable int m_interruption = 0;
    // The sockets it caught, bit n for socket n.
    mutable uint16_t m_interruptedSockets = 0;
    mutable bool m_passed = false;
    bool m_operatorAborted = false;
    bool m_declined = false;
    uint64_t m_stoppedOperations = 0;
    bool m_lastStopped = false;
    // The target the body started on and its load failures then.
    const CObjDoc* m_watchedDocument = nullptr;
    uint64_t m_loadFailuresAtStart = 0;
    // The command whose report runs.
    const FrameCommand* m_command = nullptr;
    // The run about to start is the next device of a set: it takes the version the set began on.
    bool m_continuesSet = false;
    // What TakeWindow found of a window's version, for the command under way: the user agreed
    // to take it (where it holds only part of its file), and every page could be had.
    WindowVersion m_accepted;
    WindowVersion m_whole;
    // The version the last device of a set took.
    WindowVersion m_setVersion;
    // The version a CHoldVersion holds, when document is set.
    WindowVersion m_held;
    // A body runs (RunOperation), and the version its first take fixed.
    bool m_inBody = false;
    WindowVersion m_taken;
    bool m_takeRefused = false;
    // What the refusal said.
    std::string m_refusal;
    // The file line the report shows.
    std::string m_fileLine;
};
