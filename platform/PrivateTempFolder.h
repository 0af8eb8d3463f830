#pragma once
// A process's private temporary folder: "qel-XXXXXX" under a base folder, made by mkdtemp
// (mode 0700), with a lock file inside that the process holds locked (flock) from the moment
// the folder is made until it is removed. The lock, not a process id (which the system hands
// out again), tells whether the owner still runs: a process that is killed loses its lock with
// its life, and the next program to start removes the folder it left.
//
// The lock is made as "owner.lock.new", locked, and only then named "owner.lock". A process
// killed before that leaves an empty folder or one holding only "owner.lock.new"; the sweep
// removes those too. A folder being made at that moment may go with them: its maker then finds
// its lock file gone or held and starts again with a new folder, so a folder is never removed
// once its lock has its name and its owner runs.

#include <functional>
#include <string>

class CPrivateTempFolder {
public:
    CPrivateTempFolder() = default;
    ~CPrivateTempFolder();
    CPrivateTempFolder(const CPrivateTempFolder&) = delete;
    CPrivateTempFolder& operator=(const CPrivateTempFolder&) = delete;

    // Makes the folder under base and takes its lock; false with errno set when it cannot.
    bool Create(const std::string& base);
    // Removes the folder with everything in it, then lets the lock go.
    void Remove();
    bool IsMade() const { return !m_path.empty(); }
    // The folder, without a trailing '/'; empty until made.
    const std::string& Path() const { return m_path; }

    // Removes the folders under base that this user's processes made and left behind when
    // they ended; the folders of running processes, of other users and of other names stay.
    // The number removed.
    static int RemoveAbandoned(const std::string& base);

    // The steps of Create after which a test may act, as another process would at that moment.
    enum class Step { FolderMade, LockFileMade, LockTaken };
    using StepHook = std::function<void(Step, const std::string& folder)>;
    static void SetStepHook(StepHook hook);

private:
    // One attempt at making the folder: false with errno set, and swept when a sweep took
    // the folder while it was being made.
    bool TryCreate(const std::string& base, bool& swept);

    std::string m_path;
    int m_lockFd = -1;
};
