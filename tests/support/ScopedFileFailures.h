#pragma once
// Failures of the file system made on purpose for a test, undone when the object goes:
// a full disk, and folders that are read-only even for root.

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>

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
