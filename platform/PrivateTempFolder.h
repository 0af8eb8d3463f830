#pragma once
// A process's private temporary folder: "qel-XXXXXX" under a base folder, made by mkdtemp
// (mode 0700), with a lock file inside that the process holds locked (flock) from the moment
// the folder is made until it is removed. The lock, not a process id (which the system hands
// out again), tells whether the owner still runs: a process that is killed loses its lock with
// its life, and the next program to start removes the folder it left.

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

private:
    std::string m_path;
    int m_lockFd = -1;
};
