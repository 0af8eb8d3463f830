#include "platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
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

std::string g_tempFolder;

void RemoveTempFolder() {
    if (!g_tempFolder.empty()) {
        std::error_code ec;
        fs::remove_all(g_tempFolder, ec);
    }
}

} // namespace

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

std::string GetConfigFolder() {
    return EnsureFolder(
        EnvOr("QEL_CONFIG_DIR", HomeBased("XDG_CONFIG_HOME", "/.config") + "/kvx-electronics"));
}

std::string GetTempFolder() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::string base = WithSlash(EnvOr("TMPDIR", "/tmp")) + "qel-XXXXXX";
        // mkdtemp creates the folder with mode 0700: only this user sees the swap pages.
        if (char* made = mkdtemp(base.data())) {
            g_tempFolder = made;
            std::atexit(RemoveTempFolder);
        } else {
            g_tempFolder = EnvOr("TMPDIR", "/tmp");
        }
    });
    return WithSlash(g_tempFolder);
}
