#include "platform/ReadVersion.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unistd.h>

void CReadVersion::Start(const FileIdentity& opened) {
    m_identity = opened;
    m_reads.clear();
}

size_t CReadVersion::Hash(const void* bytes, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), size));
}

void CReadVersion::Took(off_t at, const void* bytes, size_t size) {
    if (size > 0)
        m_reads.push_back({at, size, Hash(bytes, size)});
}

bool CReadVersion::ReadsHold(int fd) const {
    std::vector<char> again;
    for (const Read& read : m_reads) {
        again.resize(read.size);
        for (size_t got = 0; got < read.size;) {
            const ssize_t n =
                ::pread(fd, again.data() + got, read.size - got, read.at + static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0) {
                errno = kFileChanged;
                return false;
            }
            got += static_cast<size_t>(n);
        }
        if (Hash(again.data(), read.size) != read.hash) {
            errno = kFileChanged;
            return false;
        }
    }
    return true;
}

int CReadVersion::Check(int fd) {
    const std::optional<FileIdentity> now = IdentityOf(fd);
    if (!now)
        return errno;
    const FileIdentity& was = m_identity;
    if (now->device != was.device || now->inode != was.inode || now->size != was.size ||
        now->modified != was.modified)
        return kFileChanged;
    if (now->changed == was.changed)
        return 0;
    if (!ReadsHold(fd))
        return errno;
    // Judged as it stood before the bytes were read again: a change since is seen next time.
    m_identity = *now;
    return 0;
}
