#pragma once
// The event log "qel_log.txt" in the state folder: a start block each time logging is switched
// on, a "> " line for every command, the settings of files and operations. The file is opened
// and closed around every write, so it is whole on disk between writes.

#include <ctime>
#include <functional>
#include <string>

enum LogWriteMode : int {
    LOG_LINE = 0,            // the message, then CR LF
    LOG_CONTINUE = 1,        // a blank and the message, no line end
    LOG_BLOCK = 2,           // the message unchanged
    LOG_TRIMMED = 3,         // the message without trailing white space, then CR LF
    LOG_CONTINUE_TRIMMED = 4 // a blank, the message without trailing white space, CR LF
};

class CLog {
public:
    struct DisabledTag {};

    // Reads "Settings"/"Logging" (default 1) and opens the log when it is not 0.
    CLog();
    // A log that stays off: what code logs to when no log is installed.
    explicit CLog(DisabledTag) {}
    virtual ~CLog() = default;

    // Switches logging; on: builds the paths, creates the file when missing and appends the
    // start block. A log that cannot be opened switches logging off for the run.
    void Open(int on);
    void Write(const std::string& message, int mode = LOG_LINE);
    // "File: <title>" and the active object file's settings, or "<no file>".
    void LogCurrentFile();
    // While quiet, "...\r\n" stands for every message.
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    bool IsEnabled() const { return m_enabled != 0; }
    const std::string& GetPath() const { return m_logPath; }
    // Where the log is written while logging is on.
    static std::string FilePath();

    // The file grows to this size before the oldest half is cut off. A log that cannot be cut
    // (its folder read-only) says why once, and is tried again each time it has grown by the
    // part a trim cuts.
    static constexpr long kTrimThreshold = 100000;
    static constexpr long kTrimKeepFrom = 50000;

    // The shell's view of the active object window: fills the document title and its settings
    // block; false when no object window is active.
    using ActiveFileSource = std::function<bool(std::string& title, std::string& settings)>;
    static void SetActiveFileSource(ActiveFileSource source);
    // Wall time for the start block (tests fix it).
    using TimeSource = std::function<std::time_t()>;
    static void SetTimeSource(TimeSource source);

    // The text a write of this message in this mode appends.
    static std::string TextFor(const std::string& message, int mode);
    // The start block's date line: "Www Mmm dd hh:mm:ss yyyy".
    static std::string DateLine(std::time_t when);

private:
    void Append(const std::string& text);
    void TrimIfLong();
    // Cuts the oldest part off; false with errno set when the log could not be read or
    // replaced.
    bool Trim();

    int m_enabled = 0;
    bool m_quiet = false;
    std::string m_logPath;
    // After a trim that failed, the size at which it is tried again: not at every write, which
    // would read the whole log each time.
    long m_trimAgainAt = 0;
    // Why the last trim failed was said; said again only after a trim that worked.
    bool m_trimFailureSaid = false;
    // The log ends in part of a record that could not be taken back.
    bool m_lineCut = false;
};

// The program's one log (installed by the main frame); a log that stays off when none is.
CLog& EventLog();
void SetEventLog(CLog* log);
