#include "platform/Folders.h"

#include "platform/ForcedEnd.h"
#include "platform/LinuxStrings.h"
#include "platform/PrivateTempFolder.h"
#include "platform/UiServices.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

#ifndef QEL_BUILD_DATA_DIR
#define QEL_BUILD_DATA_DIR ""
#endif

namespace {

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string HomeBased(const char* xdgName, const char* homeSuffix) {
    const char* xdg = std::getenv(xdgName);
    if (xdg && *xdg)
        return xdg;
    return EnvOr("HOME", "/tmp") + homeSuffix;
}

std::string EnsureFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return WithSlash(path);
}

// Where files go while no private temporary folder could be made: nothing can be made in it.
constexpr const char* kNoTempFolder = "/dev/null/";

std::mutex g_tempMutex;

// Never destroyed: files may still be asked for while the program ends; the folder itself
// goes at exit.
CPrivateTempFolder& TempFolder() {
    static auto* folder = new CPrivateTempFolder;
    return *folder;
}

std::string TempBase() { return EnvOr("TMPDIR", "/tmp"); }

void RemoveTempFolderAtExit() {
    std::lock_guard lock(g_tempMutex);
    RemoveAtForcedEnd(Leftover::TempFolder, {});
    TempFolder().Remove();
}

// Makes the folder unless it is made; the mutex held. False with errno set.
bool MakeTempFolder() {
    CPrivateTempFolder& folder = TempFolder();
    if (folder.IsMade())
        return true;
    // Others' leftovers go first, which may free the space this folder needs; not again on
    // each retry after a failure.
    static bool failed = false;
    if (!failed)
        CPrivateTempFolder::RemoveAbandoned(TempBase());
    failed = !folder.Create(TempBase());
    if (failed)
        return false;
    // A program ended by force leaves nothing of it either.
    RemoveAtForcedEnd(Leftover::TempFolder, folder.Path());
    static const bool removedAtExit = std::atexit(RemoveTempFolderAtExit) == 0;
    (void)removedAtExit;
    return true;
}

// A folder of this user that nobody else may enter. A link is taken only where the system
// named the folder; one found in the shared temporary folder may be anybody's.
bool IsPrivateFolder(const std::string& path, bool followLink) {
    struct stat info {};
    const int found = followLink ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    return found == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// The runtime folder of its own that a session without one gets in the temporary folder.
std::string FallbackRuntimeFolder() {
    const std::string path = WithSlash(TempBase()) + "qel-runtime-" + std::to_string(::geteuid());
    ::mkdir(path.c_str(), 0700);
    // A folder of this user's from before, with others let in, is closed again; anything
    // else under that name is not used.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid())
        ::chmod(path.c_str(), 0700);
    return IsPrivateFolder(path, false) ? WithSlash(path) : std::string();
}

} // namespace

std::string GetRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg == '/' && IsPrivateFolder(xdg, true))
        return WithSlash(xdg);
    return FallbackRuntimeFolder();
}

bool KeepRuntimeFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // Where the system names the folder, a link it made is taken, as GetRuntimeFolder takes it.
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const bool named = xdg && WithSlash(xdg) == WithSlash(path);
    if (IsPrivateFolder(path, named))
        return true;
    errno = EACCES;
    return false;
}

std::string GetExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : WithSlash(exe.parent_path().string());
}

std::string GetProgramFolder() {
    if (const char* dir = std::getenv("QEL_DATA_DIR"); dir && *dir)
        return WithSlash(dir);
    std::error_code ec;
    fs::path installed = fs::path(GetExecutableFolder()) / ".." / "share" / "qel";
    if (fs::is_directory(installed, ec))
        return WithSlash(fs::weakly_canonical(installed, ec).string());
    return WithSlash(QEL_BUILD_DATA_DIR);
}

std::string GetStateFolder() {
    return EnsureFolder(
        EnvOr("QEL_STATE_DIR", HomeBased("XDG_STATE_HOME", "/.local/state") + "/qel"));
}

std::string NewSentFolder() {
    const std::string base = GetStateFolder() + "sent";
    std::error_code ec;
    fs::create_directories(base, ec);
    // A mail program has long read what it was given a week ago.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 7);
    for (const fs::directory_entry& entry : fs::directory_iterator(base, ec))
        if (entry.is_directory(ec) && entry.last_write_time(ec) < old)
            fs::remove_all(entry.path(), ec);
    std::string folder = base + "/XXXXXX";
    if (!::mkdtemp(folder.data()))
        return {};
    return WithSlash(folder);
}

std::string FindConfigFolder() {
    return WithSlash(
        EnvOr("QEL_CONFIG_DIR", HomeBased("XDG_CONFIG_HOME", "/.config") + "/kvx-electronics"));
}

std::string GetConfigFolder() { return EnsureFolder(FindConfigFolder()); }

std::string GetTempFolder() {
    std::lock_guard lock(g_tempMutex);
    return MakeTempFolder() ? WithSlash(TempFolder().Path()) : kNoTempFolder;
}

bool PrepareTempFolder() {
    std::unique_lock lock(g_tempMutex);
    if (MakeTempFolder())
        return true;
    const std::string reason = std::strerror(errno);
    lock.unlock();
    ErrorBoxText(IDS_TEMP_FOLDER_FAILED, WithSlash(TempBase()) + "qel-XXXXXX (" + reason + ")");
    return false;
}

void DropTempFolder() {
    std::lock_guard lock(g_tempMutex);
    RemoveAtForcedEnd(Leftover::TempFolder, {});
    TempFolder().Remove();
}
