#pragma once
// An exclusive lock of a file that is shared between processes (two stations on a network
// folder, two users of one PC) and rewritten by replacing it (WriteFileReplacing renames a new
// file over it). Whoever holds the lock reads the file and may replace it; the next holder
// then reads what the last one left, never a copy read before.
//
// The lock is flock() on the file the path names when the lock is had: a holder that waited
// on a file replaced meanwhile takes the new one instead. It is released by Unlock, by the
// destructor and by the end of the process, also a killed one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CFileLock {
public:
    CFileLock() = default;
    ~CFileLock() { Unlock(); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // One try, without waiting: true once the file the path names is locked. False with errno
    // set: EWOULDBLOCK while another holder has it; EISDIR for a folder, EINVAL for anything
    // else that is not a regular file, kFileHasOtherNames for a file with other names (hard
    // links), EACCES for one the user may not write, or the error of the open or the lock.
    // Only a file its holder may replace is locked: a file of one name that the user may write.
    bool TryLock(const std::string& path);
    // How a wait for the lock stands, on the program's clock: how long it has lasted, and how
    // long the file has stayed held as it is (a holder that renamed a new copy over it, or
    // changed it, has got on with its work: the count starts again).
    struct Wait {
        uint64_t waitedMs = 0;
        uint64_t heldMs = 0;
    };
    // Tries until the lock is had or the file has stayed held, unchanged, for stuckMs: a
    // holder that keeps it that long without a change is stuck, while stations that each take
    // their turn and replace the file are not. between is called after every try that found
    // the file held (to keep a window alive, to say that the wait lasts; false from it stops
    // the wait). False with errno set as TryLock sets it: EWOULDBLOCK when the wait ran out or
    // was stopped.
    bool Lock(const std::string& path, uint32_t stuckMs,
              const std::function<bool(const Wait&)>& between = {});
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }
    // The whole of the locked file as it is now; nullopt with errno set when a read fails.
    std::optional<std::string> Read() const;

    // How long Lock sleeps between tries.
    static constexpr uint32_t kRetryMs = 2;

private:
    int m_fd = -1;
};
