#pragma once
// Failures of the file system made on purpose for a test, undone when the object goes:
// a full disk (a file size limit; a disk that really fills up is ScopedSmallFileSystem.h),
// folders that are read-only even for root, reads that fail or end early, and a file written
// again while it is read.

#include "platform/FileUtil.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

// Files may grow to this many bytes while the object lives: writes beyond fail, as on a
// full disk.
class CScopedFileSizeLimit {
public:
    explicit CScopedFileSizeLimit(rlim_t bytes) {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    CScopedFileSizeLimit(const CScopedFileSizeLimit&) = delete;
    CScopedFileSizeLimit& operator=(const CScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

// Root writes into read-only folders; without this capability it is held back like anyone.
// With reads too, root is also held back from reading a file it may not read.
class CScopedNoDacOverride {
public:
    explicit CScopedNoDacOverride(bool reads = false) {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        if (reads)
            reduced[0].effective &= ~(1u << CAP_DAC_READ_SEARCH);
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~CScopedNoDacOverride() {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    CScopedNoDacOverride(const CScopedNoDacOverride&) = delete;
    CScopedNoDacOverride& operator=(const CScopedNoDacOverride&) = delete;
    // The process is held back now: it is not root, or root without the capability.
    bool HoldsBack() const { return ::geteuid() != 0 || m_active; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_active = false;
};

// Writes the file again in place (the same file, as an editor that saves over it does), a tick
// of the file system's clock after its last write: a rewrite within that tick would leave its
// times as they were, and a real rewrite takes longer.
inline void RewriteInPlace(const std::string& path, const std::string& contents) {
    struct stat before {};
    ::stat(path.c_str(), &before);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(contents.data(), 1, contents.size(), file);
            std::fclose(file);
        }
        struct stat after {};
        ::stat(path.c_str(), &after);
        if (after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
            after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
            return;
        ::usleep(1000);
    }
}

// Writes the file again in place as RewriteInPlace does, then hides it from a look at its
// times and names alone: its modification time set back to what it was, and a second name
// given to it (its change time alone moves, as a save that keeps a backup moves it).
inline void RewriteInPlaceHidden(const std::string& path, const std::string& contents) {
    struct stat before {};
    ::stat(path.c_str(), &before);
    RewriteInPlace(path, contents);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    ::link(path.c_str(), (path + ".second").c_str());
}

// While the object lives, the first read at or past byte `at` of the program's file whose path
// ends with the name (as CScopedFailingReads names it) finds the file written again, at its
// size, with other contents: another program saved over it while it was read.
class CScopedRewriteWhileRead {
public:
    CScopedRewriteWhileRead(std::string name, off_t at, std::string contents) {
        SetFileReadHook([name = std::move(name), at, contents = std::move(contents),
                         done = false](int fd, void* data, size_t size) mutable -> ssize_t {
            const off_t offset = ::lseek(fd, 0, SEEK_CUR);
            std::string path;
            if (!done && offset >= at && Opened(fd, path) && path.size() >= name.size() &&
                path.compare(path.size() - name.size(), name.size(), name) == 0) {
                done = true;
                RewriteInPlace(path, contents);
            }
            return ::read(fd, data, size);
        });
    }
    ~CScopedRewriteWhileRead() { SetFileReadHook({}); }
    CScopedRewriteWhileRead(const CScopedRewriteWhileRead&) = delete;
    CScopedRewriteWhileRead& operator=(const CScopedRewriteWhileRead&) = delete;

private:
    static bool Opened(int fd, std::string& path) {
        char text[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), text, sizeof text - 1);
        if (n < 0)
            return false;
        path.assign(text, static_cast<size_t>(n));
        return true;
    }
};

// While the object lives, the reads of the program's files (the settings, scripts, serial-number
// and data files; not object files, whose reads have their own hook) whose path ends with the
// name fail from byte `at` on: they meet the end there, as on a network file system whose
// cached size runs ahead of its data, or fail with the error given.
class CScopedFailingReads {
public:
    CScopedFailingReads(std::string name, off_t at, int error = 0) {
        SetFileReadHook(
            [name = std::move(name), at, error](int fd, void* data, size_t size) -> ssize_t {
                const off_t offset = ::lseek(fd, 0, SEEK_CUR);
                if (!Names(fd, name) || offset < 0)
                    return ::read(fd, data, size);
                if (offset >= at) {
                    errno = error;
                    return error != 0 ? -1 : 0;
                }
                return ::read(fd, data, std::min<size_t>(size, static_cast<size_t>(at - offset)));
            });
    }
    ~CScopedFailingReads() { SetFileReadHook({}); }
    CScopedFailingReads(const CScopedFailingReads&) = delete;
    CScopedFailingReads& operator=(const CScopedFailingReads&) = delete;

private:
    // The descriptor is open on a file whose path ends with the name.
    static bool Names(int fd, const std::string& name) {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
        if (n < 0)
            return false;
        const std::string opened(path, static_cast<size_t>(n));
        return opened.size() >= name.size() &&
               opened.compare(opened.size() - name.size(), name.size(), name) == 0;
    }
};
