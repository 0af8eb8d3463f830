#pragma once
// Low-level file helpers for the places that must know a write reached the file whole.

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Writes every byte, retrying interrupted and partial writes; false on any failure.
bool WriteAll(int fd, const void* data, size_t size);
// What tells one version of a file from the next, as far as the file system tells it: the
// file itself, its size, and its modification and change times. (On a file system that keeps
// whole seconds, a rewrite at the same size within the same second is not told.)
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0; // nanoseconds
    int64_t changed = 0;  // nanoseconds
    nlink_t links = 0;    // its names
};
// Opens an existing file for reading, refusing anything that is not a regular file without
// ever blocking on it (a FIFO with no writer, a terminal): -1 with errno set, EISDIR for a
// folder and EINVAL for any other kind that is not a regular file. The descriptor returned
// blocks as usual and closes on exec; it also writes when forWriting (nothing is created or
// truncated). With identity given, the file's identity as it was opened goes there, from the
// same look that found its kind: an open never succeeds without it.
int OpenRegularFile(const std::string& path, bool forWriting = false,
                    FileIdentity* identity = nullptr);
// errno of a read that met the end of a regular file before the size the file has (a network
// file system whose cached size runs ahead of what it delivers, a file cut short under its
// reader): a failed read, never the end of the file.
inline constexpr int kFileEndedEarly = ENODATA;
// errno of a read of a file that changed between its open and its last read (ReadWholeFile,
// CopyRegularFile, the object reader): the bytes may come from two versions of the file.
inline constexpr int kFileChanged = ESTALE;
// The name itself (not a link there) holds the open file: nobody renamed another file or put
// a link at it since.
bool NameHolds(const std::string& name, int fd);
// The identity of an open file; nullopt with errno set when it cannot be had.
std::optional<FileIdentity> IdentityOf(int fd);
// The identity of the file a name leads to now (through links); nullopt when there is none.
std::optional<FileIdentity> IdentityAt(const std::string& path);
// One version of one file: the same file, its size and its times unmoved (its names may
// differ).
bool SameVersion(const FileIdentity& a, const FileIdentity& b);
// How a read reaches a file: the system's read at the descriptor's offset, or a test's.
using RawRead = std::function<ssize_t(int fd, void* data, size_t size)>;
// The one read of every reader of a file: up to size bytes at the descriptor's offset,
// retrying interrupted reads, through raw when given (else the test hook, else the system's
// read). The number read; 0 only at the end of the file, where a regular file's offset has
// reached its size; -1 with errno set when the read failed, kFileEndedEarly when it met the
// end before the size.
ssize_t ReadFileBytes(int fd, void* data, size_t size, const RawRead& raw = {});
// Tests: the read ReadFileBytes makes when its caller gives none (an empty one restores the
// system's read), so that a read can fail or end at a chosen place.
void SetFileReadHook(RawRead read);
// The whole of a regular file, or nullopt with errno set (as OpenRegularFile sets it, or the
// read's own error): a read that fails or ends before the file's size is never taken for the
// end of the file.
std::optional<std::string> ReadRegularFile(const std::string& path);
// The one read of a whole file: the open regular file from its start to its end, each block
// handed to take as it comes; false with errno set when a read failed or ended before the
// file's size, when take said false, or kFileChanged when another program changed the file
// while it was read (CReadVersion): a file saved over, its old version renamed, is read
// whole.
bool ReadFileInBlocks(int fd, const std::function<bool(const char*, size_t)>& take);
// The whole of an open regular file, from its start (the descriptor's offset ends at the end);
// nullopt with errno set as ReadFileBytes sets it, or kFileChanged when the file's identity
// after the last read is not what it was before the first.
std::optional<std::string> ReadWholeFile(int fd);
// Why a file could not be opened, read or written, in words for a message: "Is a folder",
// "Not a regular file", that a link leads to no file, that it has other names, that it ended
// before its size, or the system's text of the error.
std::string FileErrorText(int error);

// errno of a file that is not written because its name is a symbolic link that leads to no
// file: the link is not replaced by a file, nor a file made where it points. (No call made
// here gives this code otherwise.)
inline constexpr int kLinkLeadsNowhere = ENOLINK;
// errno of a file that is not replaced because it has other names (hard links): a new file
// renamed over one of them would leave the others on the old file, two files from then on.
inline constexpr int kFileHasOtherNames = EMLINK;
// A file that is rewritten by renaming a new one over it stays one file, with the rights it
// has, only when it has no other name and the user may write it. True for such a file (and for
// a name where no file is yet, which may be made); false with errno set otherwise
// (kFileHasOtherNames, EACCES, EROFS, or the error of looking at it).
bool MayReplace(const std::string& target);
// The same of an open file, for a descriptor opened to write it (which proves the right to).
bool MayReplace(int fd);
// Where a file written in place of the one a path names goes: the path itself unless it is a
// symbolic link, else the file the link leads to, through further links (a relative one read
// from the folder it stands in). Writing there keeps the link a link, so everyone who follows
// it sees the one file. nullopt with errno set: kLinkLeadsNowhere for a link to a file that
// does not exist, ELOOP for links that lead round in a circle.
std::optional<std::string> ReplaceTarget(const std::string& path);

// Reads exactly size bytes at the descriptor's offset through ReadFileBytes; false with errno
// set when a read failed or the file ended first (kFileEndedEarly).
bool ReadExactly(int fd, void* data, size_t size);

// Makes a file's contents survive a power cut: false with errno set when they could not be
// written to the disk.
bool SyncFile(const std::string& path);
// Makes a change of names in the folder of the path (a rename, a new link) survive a power cut.
// Best effort: a file system that cannot sync a folder has still made the change.
void SyncFolderOf(const std::string& path);
// Copies a regular file to a new file (which must not exist yet), with its permissions, and
// syncs the copy; false with errno set when anything failed (a read as ReadWholeFile fails,
// kFileChanged among them), and no copy is left.
bool CopyRegularFile(const std::string& from, const std::string& to);

class CReplacementRoom;

// The mode a new file gets: read and write for everyone the process's mask allows.
mode_t NewFileMode();

struct ReplaceOptions {
    // The permissions of a file made new; without them, what the process's mask allows.
    std::optional<mode_t> newFileMode;
    // Called once the new contents are on disk, before they replace the old; false stops
    // there, as a crash would (tests).
    std::function<bool()> beforeRename;
    // Room made beforehand for the new copy (platform/ReplacementRoom.h): written into, so
    // the write does not need more of the disk. Used up by the write, whatever its end; a
    // room made for another file is passed over.
    CReplacementRoom* room = nullptr;
    // A file with other names (hard links) takes the new contents under this name alone, the
    // other names keeping the old file (a file the user saves under a name), where otherwise
    // it would be refused.
    bool thisNameOnly = false;
};

// Gives the file these contents through a temporary file of its own, with a name no other
// writer uses, in the same folder, renamed over the file; so a failure at any point, or
// another process writing the same file at the same time, leaves a whole file. A symbolic link
// at the path is written through (ReplaceTarget): the file it leads to is replaced, the link
// stays. An existing file keeps its permissions. A file that may not be replaced (MayReplace)
// is left as it is. False with errno set when anything failed (kLinkLeadsNowhere for a link to
// no file, kFileHasOtherNames, EACCES); the temporary file is then removed.
bool WriteFileReplacing(const std::string& path, std::string_view data,
                        const ReplaceOptions& options = {});
// WriteFileReplacing of contents that write gives, through the descriptor of the new copy
// from its start (a large file that is never all in memory): false from write stops, with its
// errno, and leaves the old file as it was.
bool WriteFileReplacingWith(const std::string& path, const std::function<bool(int fd)>& write,
                            const ReplaceOptions& options = {});
// What WriteFileReplacing needs of the path and of the folder its new copy goes into, asked
// before work that must not start when the write would fail: false with errno set as that
// write would set it (EACCES for a folder the user may not write).
bool MayWriteReplacing(const std::string& path);

// What a save needs of the path, asked before work whose result it keeps (a device read into
// a file): a regular file there or none, that the user may write, in a folder that exists and
// where the new copy can be made. False with errno set (ENOENT for a folder that is not there,
// EISDIR, EACCES).
bool MaySaveAs(const std::string& path);
// The temporary file of WriteFileReplacing is named after the file it replaces and the process
// that writes it: ".<name>.qel-tmp-<process id>-" and six letters and digits, hidden, in the
// file's folder. The writer's process id when name (a name in the file's folder) is one of the
// file's, else 0.
pid_t ReplacingWriterOf(const std::string& name, const std::string& fileName);
// Makes a new temporary file for a new copy of target (a file's path after ReplaceTarget),
// named as above, and locks it (flock) for as long as the descriptor is open, so that no
// other program, on this machine or another that shares the folder, takes it for abandoned;
// a writer keeps the descriptor open until the file is renamed or removed.
// The descriptor, its name in name; -1 with errno set.
int MakeReplacementFile(const std::string& target, std::string& name);
// Removes the temporary files that writers of the file at path (after ReplaceTarget) left when
// they were killed, and only those: names ReplacingWriterOf owns, regular files of this user,
// whose writer process has ended here and whose lock nobody holds (a writer on another
// machine sharing the folder holds it), however lately they were written. The number removed.
// A user's file never has such a name, so no name a user chose is ever touched.
int RemoveAbandonedReplacements(const std::string& path);
// Test hook: called with the path replaced (the link's target) right after each rename of
// WriteFileReplacing, the moment a kill hurts a caller that had more to record.
void SetReplacedHook(std::function<void(const std::string& path)> hook);
