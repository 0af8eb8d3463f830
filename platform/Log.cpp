#include "platform/Log.h"

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/LinuxStrings.h"
#include "platform/Profile.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/Version.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

CLog::ActiveFileSource g_activeFile;
CLog::TimeSource g_time;
CLog* g_log = nullptr;

// The kernel's version in the shape of the platform's version words.
void OsVersion(unsigned& major, unsigned& minor, unsigned& build) {
    major = minor = build = 0;
    utsname names{};
    if (uname(&names) == 0)
        std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
}

} // namespace

CLog::CLog() {
    m_enabled = 1;
    if (GetProfileInt("Settings", "Logging", 1) != 0)
        Open(1);
    else
        m_enabled = 0;
}

void CLog::SetActiveFileSource(ActiveFileSource source) { g_activeFile = std::move(source); }
void CLog::SetTimeSource(TimeSource source) { g_time = std::move(source); }

std::string CLog::TextFor(const std::string& message, int mode) {
    switch (mode) {
    case LOG_CONTINUE: return " " + message;
    case LOG_BLOCK: return message;
    case LOG_TRIMMED: return std::string(TrimRight(message)) + "\r\n";
    case LOG_CONTINUE_TRIMMED: return " " + std::string(TrimRight(message)) + "\r\n";
    default: return message + "\r\n";
    }
}

std::string CLog::DateLine(std::time_t when) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    localtime_r(&when, &local);
    return Format("%s %s %2d %02d:%02d:%02d %d", days[local.tm_wday % 7], months[local.tm_mon % 12],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
}

std::string CLog::FilePath() { return GetStateFolder() + "qel_log.txt"; }

void CLog::Open(int on) {
    m_enabled = on;
    if (!on)
        return;
    m_logPath = FilePath();
    int fd = ::open(m_logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_enabled = 0;
        return;
    }
    std::time_t now = g_time ? g_time() : std::time(nullptr);
    unsigned major, minor, build;
    OsVersion(major, minor, build);
    const std::string head = "-----\r\nOSTRAVIX Release " + VersionText(GetProgramVersion()) +
                             "\r\n" + DateLine(now) + "\r\n";
    const std::string winver = Format("Winver = %08x\r\n", (major & 0xFF) << 8 | (minor & 0xFF));
    const std::string osver = Format("Osver = %08x\r\n", build & 0xFFFF);
    for (const std::string* part : {&head, &winver, &osver})
        if (!WriteAll(fd, part->data(), part->size()))
            break;
    ::close(fd);
}

void CLog::Write(const std::string& message, int mode) {
    if (!m_enabled)
        return;
    Append(m_quiet ? std::string("...\r\n") : TextFor(message, mode));
}

void CLog::LogCurrentFile() {
    std::string title, settings;
    if (g_activeFile && g_activeFile(title, settings)) {
        Write("File: " + title, LOG_LINE);
        Write(settings, LOG_BLOCK);
    } else {
        Write("<no file>", LOG_LINE);
    }
}

void CLog::TrimIfLong() {
    struct stat info {};
    if (::stat(m_logPath.c_str(), &info) != 0 || info.st_size <= kTrimThreshold ||
        info.st_size < m_trimAgainAt)
        return;
    if (Trim()) {
        m_trimAgainAt = 0;
        m_trimFailureSaid = false;
        return;
    }
    const int error = errno;
    m_trimAgainAt = info.st_size + (kTrimThreshold - kTrimKeepFrom);
    if (m_trimFailureSaid)
        return;
    // Said before the box: a box is logged too, and its write must not say it again.
    m_trimFailureSaid = true;
    ErrorBoxText(IDS_LOG_NOT_TRIMMED, m_logPath + " (" + FileErrorText(error) + ")");
}

// Keeps the newest part of a long log. The tail replaces the log as any file is replaced, so a
// failure at any step leaves the whole old log in place, and a log reached through a link
// stays a link.
bool CLog::Trim() {
    const std::optional<std::string> text = ReadRegularFile(m_logPath);
    if (!text)
        return false;
    if (text->size() <= static_cast<size_t>(kTrimKeepFrom))
        return true;
    // The kept part starts with a whole line: the one after the line the cut falls in (a log
    // without a line end past the cut is cut there all the same).
    const size_t lineEnd = text->find('\n', static_cast<size_t>(kTrimKeepFrom) - 1);
    const size_t keepFrom =
        lineEnd != std::string::npos ? lineEnd + 1 : static_cast<size_t>(kTrimKeepFrom);
    return WriteFileReplacing(m_logPath, std::string_view(*text).substr(keepFrom));
}

void CLog::Append(const std::string& text) {
    // The log is not created here: a log deleted while the program runs stays away.
    if (::access(m_logPath.c_str(), W_OK) != 0)
        return;
    TrimIfLong();
    int fd = ::open(m_logPath.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    // A line a failed write cut and could not take back is ended first: every record starts
    // on a line of its own.
    const std::string record = m_lineCut ? "\r\n" + text : text;
    // A record that cannot be written whole (a full disk) is taken back: the log holds whole
    // lines only, never part of a record that a later one would be joined to.
    if (WriteAll(fd, record.data(), record.size()))
        m_lineCut = false;
    else
        m_lineCut = !(sized && ::ftruncate(fd, before.st_size) == 0);
    ::close(fd);
}

CLog& EventLog() {
    static CLog disabled{CLog::DisabledTag{}};
    return g_log ? *g_log : disabled;
}

void SetEventLog(CLog* log) { g_log = log; }
