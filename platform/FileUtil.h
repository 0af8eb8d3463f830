#pragma once
// Low-level file helpers for the places that must know a write reached the file whole.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Writes every byte, retrying interrupted and partial writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
// Opens an existing file for reading, refusing anything that is not a regular file without
// ever blocking on it (a FIFO with no writer, a terminal): -1 with errno set, EISDIR for a
// folder and EINVAL for any other kind that is not a regular file. The descriptor returned
// blocks as usual and closes on exec; it also writes when forWriting (nothing is created or
// truncated).
int OpenRegularFile(const std::string& path, bool forWriting = false);
// The whole of a regular file, or nullopt with errno set (as OpenRegularFile sets it, or the
// read's own error): a read that fails is never taken for the end of the file.
std::optional<std::string> ReadRegularFile(const std::string& path);
// Why a file could not be opened or read, in words for a message: "Is a folder", "Not a
// regular file" or the system's text of the error.
std::string FileErrorText(int error);

// Reads up to size bytes, retrying interrupted and partial reads; the number read, short only
// at end of file or on a failure.
size_t ReadAll(int fd, void* data, size_t size);

// Makes a file's contents survive a power cut: false with errno set when they could not be
// written to the disk.
bool SyncFile(const std::string& path);
// Makes a change of names in the folder of the path (a rename, a new link) survive a power cut.
// Best effort: a file system that cannot sync a folder has still made the change.
void SyncFolderOf(const std::string& path);
// Copies a regular file to a new file (which must not exist yet), with its permissions, and
// syncs the copy; false with errno set when anything failed, and no copy is left.
bool CopyRegularFile(const std::string& from, const std::string& to);

struct ReplaceOptions {
    // The permissions of a file made new; without them, what the process's mask allows.
    std::optional<mode_t> newFileMode;
    // Called once the new contents are on disk, before they replace the old; false stops
    // there, as a crash would (tests).
    std::function<bool()> beforeRename;
};

// Gives the file these contents through a temporary file of its own, with a name no other
// writer uses, in the same folder, renamed over the file; so a failure at any point, or
// another process writing the same file at the same time, leaves a whole file. An existing
// file keeps its permissions. False with errno set when anything failed; the temporary file
// is then removed.
bool WriteFileReplacing(const std::string& path, std::string_view data,
                        const ReplaceOptions& options = {});
