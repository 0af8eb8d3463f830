/*
 * Owns a temporary file, filled with zeros and synced, until a writer takes it or it is removed.
 * Make creates it and records the target it is for; TakeFor hands over descriptor and name
 * together; Release deletes whatever was not taken. A descriptor of -1 means there is no room.
 */
#include "platform/ReplacementRoom.h"

#include "platform/FileUtil.h"

#include <cerrno>
#include <unistd.h>
#include <utility>
#include <vector>

// The source is left with -1, so its destructor does not unlink the file that moved here.
CReplacementRoom::CReplacementRoom(CReplacementRoom&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_name(std::move(other.m_name)),
      m_target(std::move(other.m_target)) {}

CReplacementRoom& CReplacementRoom::operator=(CReplacementRoom&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_name = std::move(other.m_name);
        m_target = std::move(other.m_target);
    }
    return *this;
}

bool CReplacementRoom::Make(const std::string& path, size_t bytes) {
    // Any earlier room goes first, even if making the new one then fails.
    Release();
    const std::optional<std::string> target = ReplaceTarget(path);
    if (!target)
        return false;
    std::string name;
    const int fd = MakeReplacementFile(*target, name);
    if (fd < 0)
        return false;
    // Bytes written and synced take the disk's blocks now (a file made long by truncation
    // would only promise them).
    const std::vector<char> zeros(bytes, '\0');
    if (!WriteAll(fd, zeros.data(), zeros.size()) || ::fsync(fd) != 0) {
        // unlink and close may overwrite errno, which the caller reads.
        const int error = errno;
        ::unlink(name.c_str());
        ::close(fd);
        errno = error;
        return false;
    }
    m_fd = fd;
    m_name = std::move(name);
    m_target = *target;
    return true;
}

void CReplacementRoom::Release() {
    if (m_fd < 0)
        return;
    ::unlink(m_name.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_name.clear();
    m_target.clear();
}

int CReplacementRoom::TakeFor(const std::string& target, std::string& name) {
    // A mismatch keeps the room for its own target.
    if (m_fd < 0 || target != m_target)
        return -1;
    if (!NameHolds(m_name, m_fd)) {
        // Its name is no longer the room's: left to whoever has it now.
        ::close(std::exchange(m_fd, -1));
        m_name.clear();
        m_target.clear();
        return -1;
    }
    name = std::move(m_name);
    m_name.clear();
    m_target.clear();
    return std::exchange(m_fd, -1);
}
