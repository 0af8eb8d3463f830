#include "tests/support/ScopedSmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

CScopedSmallFileSystem::CScopedSmallFileSystem(std::string folder, size_t bytes)
    : m_folder(std::move(folder)) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    m_mounted =
        ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

CScopedSmallFileSystem::~CScopedSmallFileSystem() {
    if (m_mounted)
        ::umount2(m_folder.c_str(), MNT_DETACH);
}

void CScopedSmallFileSystem::Fill() const {
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // What is left of a block may still take a little.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::fsync(fd);
    ::close(fd);
}

void CScopedSmallFileSystem::Leave(size_t bytes) const {
    struct stat info {};
    if (::stat(Filler().c_str(), &info) != 0)
        return;
    const off_t size =
        info.st_size > static_cast<off_t>(bytes) ? info.st_size - static_cast<off_t>(bytes) : 0;
    ::truncate(Filler().c_str(), size);
}

void CScopedSmallFileSystem::Free() const { ::unlink(Filler().c_str()); }
