#pragma once
// Room on the disk made beforehand for the new copy of a file that WriteFileReplacing writes
// later: its temporary file, made beside the file and as large as the new copy may be, written
// through to the disk. A write given the room writes over those bytes, so it does not fail for
// want of space however full the disk has become meanwhile; it is made before a step that
// cannot be undone (a device programmed) whose record must then be written. A room not used is
// removed when it goes; a killed holder's is cleared as any abandoned temporary file is
// (RemoveAbandonedReplacements), never while its holder lives.

#include <cstddef>
#include <string>

class CReplacementRoom {
public:
    CReplacementRoom() = default;
    ~CReplacementRoom() { Release(); }
    CReplacementRoom(CReplacementRoom&& other) noexcept;
    CReplacementRoom& operator=(CReplacementRoom&& other) noexcept;
    CReplacementRoom(const CReplacementRoom&) = delete;
    CReplacementRoom& operator=(const CReplacementRoom&) = delete;

    // Room for a new copy of up to bytes bytes of the file at path (the file a symbolic link
    // there leads to). False with errno set: ENOSPC (or EDQUOT) when the disk has no room for
    // it, or why the temporary file could not be made or written.
    bool Make(const std::string& path, size_t bytes);
    bool IsMade() const { return m_fd >= 0; }
    // Removes the room.
    void Release();
    // Hands the room to a writer of target (a path after ReplaceTarget): its descriptor, open
    // to write, and its name; the room is the writer's from then on. -1 when the room was made
    // for another file or is no longer at its name (another program removed it).
    int TakeFor(const std::string& target, std::string& name);

private:
    int m_fd = -1;
    std::string m_name;
    std::string m_target;
};
