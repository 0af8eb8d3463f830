#include "platform/ReadVersion.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

void CReadVersion::Start(const FileIdentity& opened) {
    m_identity = opened;
    m_reads.clear();
}

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
// Words taken side by side, each lane every eighth word: the lanes' multiplications do not
// wait for one another.
constexpr size_t kLanes = 8;

uint64_t RotateLeft(uint64_t value, int bits) { return value << bits | value >> (64 - bits); }

} // namespace

// A word changed changes its lane, and a lane or a last byte changed changes the fold: each step
// is one to one in what it takes (an odd multiplier, a rotation), so two files differing in
// one place never hash alike, and differing in more places only by a chance of one in 2^64.
uint64_t CReadVersion::Hash(const void* bytes, size_t size) {
    const auto* data = static_cast<const unsigned char*>(bytes);
    uint64_t lanes[kLanes];
    for (size_t k = 0; k < kLanes; ++k)
        lanes[k] = kPrime2 * (k + 1);
    size_t done = 0;
    for (; size - done >= sizeof lanes; done += sizeof lanes) {
        uint64_t words[kLanes];
        std::memcpy(words, data + done, sizeof words);
        for (size_t k = 0; k < kLanes; ++k)
            lanes[k] = (lanes[k] + words[k]) * kPrime1;
    }
    uint64_t hash = size * kPrime2;
    for (const uint64_t lane : lanes)
        hash = RotateLeft(hash ^ lane, 27) * kPrime1;
    for (; done < size; ++done)
        hash = RotateLeft(hash ^ data[done], 11) * kPrime2;
    return hash;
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
