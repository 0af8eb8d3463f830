#pragma once
// What a reader has read of one version of a file, so that a file whose change time alone
// moved while it was read is judged by its bytes. A file gains or loses names as it is saved
// over (a save that keeps a backup gives the old file a second name, then renames the new one
// over its first), which moves only its change time: its reader read it whole. A write moves
// the change time too, and may set the modification time back: the bytes then differ from
// those read.

#include "platform/FileUtil.h"

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <vector>

class CReadVersion {
public:
    // The file as it was opened: every byte read from here on must come from this version.
    void Start(const FileIdentity& opened);
    // size bytes were read at the file's offset at.
    void Took(off_t at, const void* bytes, size_t size);
    // 0 while the file at fd still holds every byte read from it; kFileChanged when another
    // program changed it; errno when that could not be told. A file that is another, of
    // another size or modification time has changed; one whose change time alone moved is
    // read again where it was read and compared.
    int Check(int fd);

private:
    struct Read {
        off_t at;
        size_t size;
        uint64_t hash;
    };
    // Every read is hashed as it comes, so the hash must cost little beside the read itself; it
    // tells a changed file from the one read, and is no guard against bytes made to collide.
    static uint64_t Hash(const void* bytes, size_t size);
    // The bytes read are still the file's: false with errno set (kFileChanged for bytes that
    // differ).
    bool ReadsHold(int fd) const;

    FileIdentity m_identity;
    std::vector<Read> m_reads;
};
