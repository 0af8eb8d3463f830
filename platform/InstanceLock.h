#pragma once
// The lock by which a program runs once for each user: a file in the user's runtime folder,
// held with a lock of the kernel's on its open file (F_OFD_SETLK). The kernel lets go of it
// when its holder ends, however it ends (kill -9 included), so no process number, which the
// system hands out again, ever stands for a live holder; and another start can look whether it
// is held without taking it, so that a look never makes a start that comes at that moment take
// the place for held. The holder removes the file as it lets go; a start that locked a file
// removed meanwhile tries again with the one that bears the name.

#include <string>

class CInstanceLock {
public:
    enum class State {
        Free,    // nobody holds it
        Held,    // another process holds it
        Unknown, // no lock file can be made or read: nothing tells of another process
    };

    explicit CInstanceLock(std::string path);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock: Free when this object now holds it (or held it already), Held when
    // another process does, Unknown when no lock file can be made.
    State Take();
    // Whether another process holds it, without taking it.
    State Look() const;
    // Removes the file (when the name still holds it) and lets the lock go; nothing when not
    // held.
    void Release();
    // The name still holds the file this object holds locked.
    bool StillNamed() const;
    // A holder whose file lost its name makes a new one there and holds it instead; false when
    // the name holds another process's file, or none can be made.
    bool Restore();
    bool Holds() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};
