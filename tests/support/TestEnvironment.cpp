/*
 * Gives a test process a private place on disk and the helpers that work in it. EnterScratchFolder
 * has to succeed before the rest is of use: it makes the folder, keeps its name in g_scratch and
 * redirects environment variables into it, which child processes then inherit. MakeTestFolder
 * builds on that name, and LeaveScratchFolder deletes the whole tree at the end. The other helpers
 * wait, read and write files, make repeatable data and reset settings.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

// Empty until EnterScratchFolder has made the folder; from then on it ends in '/', so names are
// appended directly.
std::string g_scratch;

bool EnterScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qeltest-XXXXXX";
    // mkdtemp replaces the six X characters inside the string itself, so pattern holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data()))
        return false;
    g_scratch = pattern + "/";
    for (const char* sub : {"config", "state", "tmp", "runtime", "home"})
        fs::create_directories(g_scratch + sub);
    // What Qt keeps of its own (the file dialog's history, caches) goes to a home of the
    // test's, never to the user's.
    const std::string home = g_scratch + "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
    setenv("QEL_CONFIG_DIR", (g_scratch + "config").c_str(), 1);
    setenv("QEL_STATE_DIR", (g_scratch + "state").c_str(), 1);
    setenv("TMPDIR", (g_scratch + "tmp").c_str(), 1);
    // A program a test starts is never one instance with the user's own running program.
    fs::permissions(g_scratch + "runtime", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (g_scratch + "runtime").c_str(), 1);
    return true;
}

void LeaveScratchFolder() {
    std::error_code ec;
    fs::remove_all(g_scratch, ec);
}

const std::string& TestScratchFolder() { return g_scratch; }

bool WaitPatiently(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    // The condition is tested before the clock, so one that already holds returns without any
    // sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::string MakeTestFolder(const std::string& name) {
    fs::path path = fs::path(g_scratch) / name;
    // A name used a second time loses its earlier contents, which is what makes the folder empty
    // on each call.
    fs::remove_all(path);
    fs::create_directories(path);
    return path.string() + "/";
}

std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string MakeWritersTemporary(const std::string& path, int writer, long age,
                                 const std::string& text) {
    if (writer == 0) {
        // A process that ran and has ended.
        const pid_t child = ::fork();
        // _exit skips the exit handlers and the flushing of buffers the child copied from the test
        // process; waitpid then reaps it, so its number no longer names even a zombie.
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        writer = child;
    }
    const fs::path file(path);
    // For /d/a.hex and writer 42 this gives /d/.a.hex.qel-tmp-42-a1B2c3, beside the file itself.
    const std::string temporary =
        (file.parent_path() /
         ("." + file.filename().string() + ".qel-tmp-" + std::to_string(writer) + "-a1B2c3"))
            .string();
    WriteFileText(temporary, text);
    // Set after the text is written, since writing would move the change time back to now.
    const timespec when[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
    ::utimensat(AT_FDCWD, temporary.c_str(), when, 0);
    return temporary;
}

std::vector<uint8_t> TestPattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> data(n);
    uint32_t x = seed;
    for (uint8_t& b : data) {
        // The low bits of such a generator repeat quickly (the lowest just alternates), so bits 16
        // to 23 are taken: seed 1 gives x = 0x41C67EA6 and the byte 0xC6.
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return data;
}

void ResetSettings() {
    std::error_code ec;
    // The file goes first, or the reload would read the old values back; with the error code, a
    // file that is not there does not throw.
    fs::remove(SettingsFilePath(), ec);
    ReloadSettings();
}

std::string BuiltDataFolder() { return QEL_TEST_BUILT_DATA_DIR; }

CScopedDataDir::CScopedDataDir(const std::string& folder) {
    // The value is copied because setenv may invalidate the pointer; the flag tells a variable
    // that was unset from one that was empty.
    if (const char* previous = std::getenv("QEL_DATA_DIR")) {
        m_hadPrevious = true;
        m_previous = previous;
    }
    setenv("QEL_DATA_DIR", folder.c_str(), 1);
}

CScopedDataDir::~CScopedDataDir() {
    if (m_hadPrevious)
        setenv("QEL_DATA_DIR", m_previous.c_str(), 1);
    else
        unsetenv("QEL_DATA_DIR");
}
