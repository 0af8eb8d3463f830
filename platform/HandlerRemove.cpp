/*
 * Empties one folder through a single open descriptor, reading its entries with the raw system
 * call into a stack buffer, then removes the folder by name. Failures are passed over silently.
 */
#include "platform/HandlerRemove.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Passes repeat until one finds nothing left, since removing entries while the folder is read
// may hide others from that reading.
void RemoveFolderInHandler(const char* folder) {
    // With O_NOFOLLOW a link at this name fails to open, so nothing behind it is removed.
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    alignas(8) char entries[4096];
    // Only a successful unlink asks for another pass; a subfolder, which cannot be unlinked,
    // therefore cannot keep the loop going.
    for (bool removed = true; removed;) {
        removed = false;
        ::lseek(fd, 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                const char* name = entry->d_name;
                const bool dots =
                    name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
                if (!dots && ::unlinkat(fd, name, 0) == 0)
                    removed = true;
                at += entry->d_reclen;
            }
        }
    }
    ::close(fd);
    ::rmdir(folder);
}
