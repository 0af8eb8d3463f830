#pragma once
// Each test process runs in its own folder: settings, state and temporary files never touch
// the user's, and never another test's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How long a test waits on the real clock for what comes in a moment (another thread, a child
// process, a window, a tool) before it fails: two minutes, which a machine loaded many times
// over never needs. A wait that is met ends at once, so only a failing test waits this long.
constexpr int kPatienceMs = 120000;

// Polls the condition every millisecond until it holds or the patience runs out, without
// dispatching any events; whether it holds.
bool WaitPatiently(const std::function<bool()>& condition);

// Makes the process's scratch folder under $TMPDIR and points the settings, state and
// temporary folders into it; false when it cannot be made. The test mains call it first.
bool EnterScratchFolder();
// Removes the scratch folder with everything in it.
void LeaveScratchFolder();
// The process's scratch folder (with a trailing '/'), made by the test main.
const std::string& TestScratchFolder();
// A fresh empty sub-folder of the scratch folder.
std::string MakeTestFolder(const std::string& name);
// Reads a whole file; empty when it cannot be read.
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
// n bytes of a repeatable pseudo-random pattern: data that shows shifted, dropped or doubled
// bytes, unlike a counting pattern.
std::vector<uint8_t> TestPattern(size_t n, uint32_t seed);

// The temporary file a writer (WriteFileReplacing) of the file at path would leave if killed,
// as its writer would name it, made here with the given text and its last change `age`
// seconds ago. writer 0 stands for a process that has ended.
std::string MakeWritersTemporary(const std::string& path, int writer, long age,
                                 const std::string& text = "half written");

// Starts the settings afresh, as a new test process would: the settings file is removed and
// the store forgets what it held. A test that needs its settings read back from the file
// calls ReloadSettings instead.
void ResetSettings();

// The data files built with the program: the sample database and the transform files.
std::string BuiltDataFolder();

// Points the data folder (QEL_DATA_DIR) at a folder for the object's lifetime, then puts
// back what was there, so no test leaves its data folder to the tests after it.
class CScopedDataDir {
public:
    explicit CScopedDataDir(const std::string& folder);
    ~CScopedDataDir();
    CScopedDataDir(const CScopedDataDir&) = delete;
    CScopedDataDir& operator=(const CScopedDataDir&) = delete;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};
